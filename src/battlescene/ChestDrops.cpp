/*
 * Picks the kills that drop chests. start draws ascending kill thresholds. onUnitKilled counts
 * creep kills; each time the count reaches the front threshold, it removes that threshold and puts
 * one chest at the creep's position on the scroller. The chest comes from the installed maker if
 * one is set, otherwise from a named plain node with a chest sprite.
 */
#include "battlescene/ChestDrops.h"

#include <algorithm>

#include "battle/common/BattleRandom.h"
#include "battle/units/Unit.h"
#include "battlescene/GameLayer.h"
#include "battlescene/hud/SceneImages.h"
#include "engine/Sprite.h"

namespace battlescene {
namespace {
ChestDrops::ChestMaker& chestMaker() {
    // One maker for all instances; empty until setChestMaker.
    static ChestDrops::ChestMaker maker;
    return maker;
}

engine::Node* plainMark(const engine::Vec2& position) {
    engine::Node* chest = engine::Node::create();
    chest->setName("chest");
    chest->setPosition(position);
    if (engine::Sprite* picture = createSceneSprite("chest.png")) chest->addChild(picture);
    return chest;
}
}

void ChestDrops::setChestMaker(ChestMaker maker) { chestMaker() = std::move(maker); }

void ChestDrops::start(int creepTotal) {
    killedCreeps_ = 0;
    chests_.clear();
    thresholds_ = drawThresholds(creepTotal, [] { return battle::randomInt(); });
}

std::vector<int> ChestDrops::drawThresholds(int creepTotal, const std::function<int()>& random) {
    std::vector<int> thresholds;
    // An even draw gives one chest, an odd draw gives two.
    const int chests = random() % 2 == 0 ? 1 : 2;
    int lo = static_cast<int>(static_cast<float>(creepTotal) * 0.25f);
    int hi = static_cast<int>(static_cast<float>(creepTotal) * 0.75f);
    for (int i = 0; i < chests; ++i) {
        const int span = hi - lo;
        const int value = span > 0 ? lo + random() % (span + 1) : lo;
        // Example: 40 creeps give the range 10..30. A first draw of 14 lies in the lower half, so
        // lo becomes 14 and the second draw is at least 14. A draw in the upper half lowers hi
        // instead. Equal values are possible, and with very few creeps both ends are 0.
        if (span > 0 && static_cast<float>(value - lo) / static_cast<float>(span) < 0.5f) lo = value;
        else hi = value;
        thresholds.push_back(value);
    }
    std::sort(thresholds.begin(), thresholds.end());
    return thresholds;
}

void ChestDrops::onUnitKilled(Unit* unit) {
    // Kills that are null or not creeps are not counted, and neither is anything on level 0.
    if (!unit || unit->kind() != Unit::kCreep || layer_.board().levelIndex() == 0) return;
    ++killedCreeps_;
    // At most one threshold is spent per kill. Two equal thresholds drop chests on consecutive
    // kills.
    if (thresholds_.empty() || killedCreeps_ < thresholds_.front()) return;
    thresholds_.erase(thresholds_.begin());
    engine::Node* chest = chestMaker() ? chestMaker()(unit->getPosition(), layer_.mapSize()) : plainMark(unit->getPosition());
    // A null chest from the maker still uses up its threshold.
    if (!chest) return;
    chests_.emplace_back(chest);
    // Placed on the scroller, so the chest moves with the map.
    layer_.scroller()->addChild(chest, 2);
}

} // namespace battlescene
