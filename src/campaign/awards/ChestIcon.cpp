/*
 * Makes the chest a kill drops. create draws one award from the chest table, which is read once
 * and shared by every chest. It then picks the chest's place inside the map and loads the layout
 * with macros that describe the award and the place. open gives the award once, or asks for room
 * when the award is gear and the inventory is full, then forgets it either way and plays "open".
 * Draws use battle::randomInt unless setRandom installed another source.
 */
#include "campaign/awards/ChestIcon.h"

#include <algorithm>
#include <map>

#include "battle/common/BattleRandom.h"
#include "battle/economy/ScoreCounter.h"
#include "campaign/awards/InventoryRoom.h"
#include "campaign/gear/InventoryGear.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

namespace {
std::function<int()>& randomSource() {
    static std::function<int()> random;
    return random;
}
// An empty source falls back to the battle's random numbers; setRandom(nullptr) empties it.
int drawRandom() { return randomSource() ? randomSource()() : battle::randomInt(); }

// The icon's macros: what the chest holds.
std::map<std::string, std::string> awardMacros(const QuestAward* award) {
    // Every macro the layout names has a value (the hidden parts too, so their pictures resolve).
    std::map<std::string, std::string> macros{{"awardtype_gear", "no"}, {"awardtype_scores", "no"}, {"gear_name", "power"},
                                              {"gear_level", ""}, {"money_count", ""}, {"money_type", ""}};
    // Without an award every part stays "no" with the default values.
    if (!award) return macros;
    if (const auto* gear = dynamic_cast<const QuestAwardGear*>(award)) {
        macros["awardtype_gear"] = "yes";
        macros["gear_name"] = gear->name();
        macros["gear_level"] = std::to_string(gear->level());
        return macros;
    }
    macros["awardtype_scores"] = "yes";
    macros["money_count"] = std::to_string(award->amount());
    const int currency = award->currency();
    // Gold shows "&", campaign currency "@" and any other currency a backslash in money_type.
    macros["money_type"] = currency == ScoreCounter::kGold ? "&" : currency == ScoreCounter::kCampaign ? "@" : "\\";
    return macros;
}
}

const ChestTable& ChestIcon::table() {
    static ChestTable chests;
    // The comma expression runs load only on the first call, as part of the static's thread-safe
    // initialisation.
    static const bool loaded = (chests.load(), true);
    (void)loaded;
    return chests;
}

void ChestIcon::setRandom(std::function<int()> random) { randomSource() = std::move(random); }

engine::Vec2 ChestIcon::placement(const engine::Vec2& position, const engine::Size& mapSize) {
    // A map narrower than the margins keeps the chest at the lower margin rather than past the far edge.
    const float x = std::clamp(position.x, kMargin, std::max(kMargin, mapSize.width - kMargin));
    // The drop point is first moved down 50: y 120 becomes 70, which is clamped to 100.
    const float y = std::clamp(position.y - 50, kMargin, std::max(kMargin, mapSize.height - kMargin));
    return {x, y};
}

ChestIcon* ChestIcon::create(const engine::Vec2& position, const engine::Size& mapSize) {
    auto* chest = new ChestIcon();
    if (!chest->initWith(position, mapSize)) {
        delete chest;
        return nullptr;
    }
    chest->autorelease();
    return chest;
}

bool ChestIcon::initWith(const engine::Vec2& position, const engine::Size& mapSize) {
    if (!initWithArray({})) return false;
    if (!descriptionExists(kLayout)) {
        engine::log(std::string("chest: layout not found [") + kLayout + "]");
        return false;
    }
    setName("chest");
    // The node stays at the origin; the chest's place reaches the layout only through to_pos_x and
    // to_pos_y.
    setPosition(0, 0);
    award_ = table().drawAward(drawRandom);
    const engine::Vec2 at = placement(position, mapSize);
    std::map<std::string, std::string> macros = awardMacros(award_.get());
    macros["to_pos_x"] = std::to_string(at.x);
    macros["to_pos_y"] = std::to_string(at.y);
    for (auto& [name, value] : macros) xmlLoader::macros::set(name, value);
    load(kLayout);
    for (auto& [name, value] : macros) xmlLoader::macros::erase(name);
    runEvent("appearance");
    return true;
}

void ChestIcon::open() {
    if (award_) {
        const auto* gear = dynamic_cast<const QuestAwardGear*>(award_.get());
        // A full inventory takes no gear from a chest, even an item that would stack.
        if (gear && InventoryGear::shared().usedSlots() >= InventoryGear::shared().capacity()) awards::askForRoom();
        else award_->give();
        // The award is cleared either way, so a second open gives nothing and only replays "open";
        // gear refused for lack of room is not kept.
        award_ = nullptr;
    }
    runEvent("open");
}

MenuCallback ChestIcon::get_callback_by_description(const std::string& text) {
    // open is bound through whileAlive with the chest's life token, like the page's scroll
    // buttons.
    if (text == "open") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { open(); });
    return MenuExt::get_callback_by_description(text);
}
