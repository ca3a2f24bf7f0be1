#pragma once
// Chests dropped by kills: at the level's start one or two kill counts are
// drawn in the middle half of its creeps; the kill that reaches one leaves a
// chest on the map where the creep fell. Level 0 drops none. The campaign
// makes the chest (its award and its look); without it a plain mark shows.
#include <functional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class GameLayer;
class Unit;

namespace battlescene {

class ChestDrops {
public:
    explicit ChestDrops(GameLayer& layer) : layer_(layer) {}

    // Draws the kill counts for a level of `creepTotal` enemies and starts counting.
    void start(int creepTotal);
    void onUnitKilled(Unit* unit);
    const std::vector<int>& thresholds() const { return thresholds_; }

    // One or two kill counts in the middle half of the level's creeps, ascending; `random` gives 0..32767.
    static std::vector<int> drawThresholds(int creepTotal, const std::function<int()>& random);

    // The chest a kill at `position` leaves on a map of `mapSize` (may be null).
    using ChestMaker = std::function<engine::Node*(const engine::Vec2& position, const engine::Size& mapSize)>;
    static void setChestMaker(ChestMaker maker);
    const std::vector<engine::IntrusivePtr<engine::Node>>& chests() const { return chests_; }

private:
    GameLayer& layer_;
    int killedCreeps_ = 0;
    std::vector<int> thresholds_;
    std::vector<engine::IntrusivePtr<engine::Node>> chests_;
};

} // namespace battlescene
