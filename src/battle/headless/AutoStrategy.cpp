/*
 * Carries out the automatic player's step: it tops up gold before the first wave, calls waiting
 * waves early, then either builds one tower or upgrades one. The chosen kind, the last two kinds
 * built and two tower lists persist between steps; an upgraded tower moves from the to-upgrade
 * list to the upgraded list, and the lists swap when the first empties.
 */
#include "battle/headless/AutoStrategy.h"

#include <algorithm>
#include <limits>

#include "battle/common/BattleRandom.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/units/Unit.h"
#include "engine/Node.h"

namespace battle {

AutoStrategy::AutoStrategy(std::function<int()> random) : random_(std::move(random)) {}

// Without an injected source, draws come from the battle's shared generator.
int AutoStrategy::draw() const { return random_ ? random_() : randomInt(); }

void AutoStrategy::reset() {
    chosen_.clear();
    last_.clear();
    previous_.clear();
    toUpgrade_.clear();
    upgraded_.clear();
}

void AutoStrategy::step(Battle& battle) {
    // Each step before the first wave adds half the current gold, so 200 grows to 300, then 450.
    if (!battle.battleStarted()) battle.addGold(battle.gold() / 2);

    float elapsed = 0, duration = 0;
    // Once the battle has started, a waiting wave is called only after 40% of its countdown, e.g.
    // past 8 s of a 20 s countdown.
    if (battle.waveWaiting(elapsed, duration) && (!battle.battleStarted() || elapsed > duration * kEarlyCallShare))
        battle.callWave();

    const std::vector<engine::Node*> places = battle.freePlaces();
    if (!places.empty()) buildOne(battle, places);
    else if (!toUpgrade_.empty()) upgradeOne(battle);
}

// Drawing only among the kinds that may be taken gives each the chance a
// redraw-until-accepted would; with two kinds or fewer on offer the last two
// cannot both be avoided, so the rule then only avoids the last one.
std::string AutoStrategy::chooseTower(const std::vector<std::string>& offered) const {
    auto without = [&](std::initializer_list<const std::string*> avoid) {
        std::vector<std::string> out;
        for (const auto& name : offered)
            if (std::none_of(avoid.begin(), avoid.end(), [&](const std::string* a) { return *a == name; }))
                out.push_back(name);
        return out;
    };
    std::vector<std::string> candidates = without({&last_, &previous_});
    if (candidates.empty()) candidates = without({&last_});
    if (candidates.empty()) candidates = offered;
    if (candidates.empty()) return "";
    // The draw picks by remainder: a draw of 7 among 3 candidates takes index 1.
    return candidates[static_cast<size_t>(draw()) % candidates.size()];
}

void AutoStrategy::buildOne(Battle& battle, const std::vector<engine::Node*>& places) {
    // A chosen kind stays chosen across steps until built, so an unaffordable kind waits for gold
    // instead of being redrawn.
    if (chosen_.empty()) chosen_ = chooseTower(battle.towersOffered());
    if (chosen_.empty() || battle.gold() < mlTowersInfo::shared().cost(chosen_, 1)) return;

    engine::Node* place = nullptr;
    const std::vector<engine::Vec2> bases = battle.basePoints();
    if (!bases.empty()) {
        const engine::Vec2 base = bases[static_cast<size_t>(draw()) % bases.size()];
        float best = std::numeric_limits<float>::max();
        for (engine::Node* candidate : places) {
            const float d = candidate->getPosition().distance(base);
            // Strict less-than keeps the first of equally close places.
            if (d < best) best = d, place = candidate;
        }
    } else {
        place = places[static_cast<size_t>(draw()) % places.size()];
    }
    if (Unit* tower = battle.build(place, chosen_)) toUpgrade_.emplace_back(tower);
    // The last two kinds advance even when build returned null.
    previous_ = last_;
    last_ = chosen_;
    chosen_.clear();
}

void AutoStrategy::upgradeOne(Battle& battle) {
    const size_t index = static_cast<size_t>(draw()) % toUpgrade_.size();
    Unit* tower = toUpgrade_[index].get();
    if (tower->level() < tower->maxLevel() &&
        battle.gold() >= mlTowersInfo::shared().cost(tower->typeName(), tower->level() + 1)) {
        if (Unit* next = battle.upgrade(tower)) {
            upgraded_.emplace_back(next);
            toUpgrade_.erase(toUpgrade_.begin() + static_cast<long>(index));
        }
    }
    // Once every tower of the round is upgraded, the upgraded ones become the next round.
    if (toUpgrade_.empty()) {
        toUpgrade_.swap(upgraded_);
        upgraded_.clear();
    }
}

} // namespace battle
