#pragma once
// The icon that announces a unit met for the first time: it shows the unit's
// picture, flies from the unit to a slot at the right edge of the screen, the
// newest below the older ones, and a click on it opens the unit's card.
#include <string>

#include "engine/Menu.h"
#include "ml/xml/NodeExt.h"

class UnitInfo : public engine::Menu, public NodeExt {
public:
    static constexpr const char* kIconPath = "ini/unitinfo/unitinfoicon.xml";

    // `unitName` names the card "ini/unitinfo/<unitName>.xml"; `slotIndex` the place in the stack.
    static UnitInfo* create(const std::string& unitName, int slotIndex, bool tower = false);
    engine::Node* as_node_pointer() override { return this; }

    // The screen point of the n-th icon from the top.
    static engine::Vec2 slot(int index);
    // The image shown on the icon of `unitName`.
    static std::string picture(const std::string& unitName, bool tower);
    const std::string& cardPath() const { return cardPath_; }
    void showInfo();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    UnitInfo() = default;
    bool initWith(const std::string& unitName, int slotIndex, bool tower);

private:
    // Room kept free above the speed buttons and below the pause button (icon centres).
    static constexpr float kClearBottom = 120;
    static constexpr float kClearTop = 124;
    static constexpr float kSpacing = 75;
    std::string cardPath_;
};
