#pragma once
// A chest a kill leaves on the battle map: it holds one award drawn from the
// chest table and gives it when clicked ("open"). A gear award finds no room
// in a full inventory: the player is asked to make room and the award is lost.
#include <functional>
#include <string>

#include "campaign/awards/ChestTable.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/MenuExt.h"

class ChestIcon : public MenuExt {
public:
    static constexpr const char* kLayout = "ini/layers/chest_icon.xml";
    static constexpr float kMargin = 100;

    // At `position` (map coordinates), kept inside a map of `mapSize`; null when the layout is missing.
    static ChestIcon* create(const engine::Vec2& position, const engine::Size& mapSize);
    // Where a chest dropped at `position` stands.
    static engine::Vec2 placement(const engine::Vec2& position, const engine::Size& mapSize);
    // The table chests draw from (read once).
    static const ChestTable& table();
    // Draws with the game's random numbers unless a test sets others (null restores them).
    static void setRandom(std::function<int()> random);

    QuestAward* award() const { return award_.get(); }
    // Gives the award (or asks for room), forgets it and plays "open".
    void open();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    ChestIcon() = default;
    bool initWith(const engine::Vec2& position, const engine::Size& mapSize);

private:
    engine::IntrusivePtr<QuestAward> award_;
};
