#pragma once
// The icon that announces a unit met for the first time: it flies from the
// unit to a slot at the right edge of the screen, the newest below the older
// ones, and a click on it opens the unit's card.
#include <string>

#include "engine/Menu.h"
#include "ml/xml/NodeExt.h"

class UnitInfo : public engine::Menu, public NodeExt {
public:
    static constexpr const char* kIconPath = "ini/unitinfo/unitinfoicon.xml";

    // `unitName` names the card "ini/unitinfo/<unitName>.xml"; `slotIndex` the place in the stack.
    static UnitInfo* create(const std::string& unitName, int slotIndex);
    engine::Node* as_node_pointer() override { return this; }

    // The screen point of the n-th icon from the top.
    static engine::Vec2 slot(int index);
    const std::string& cardPath() const { return cardPath_; }
    void showInfo();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    UnitInfo() = default;
    bool initWith(const std::string& unitName, int slotIndex);

private:
    std::string cardPath_;
};
