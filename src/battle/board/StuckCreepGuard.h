#pragma once
// What keeps every battle ending, whatever the content does: a creep that has
// stood still for a long time cannot be stopping the level (no halt of a skill
// or a summoning lasts that long), and once the waves are all out the last
// enemies get a long while to be killed or get through. Either way the creeps
// are taken off as having got through, as an enemy that is not killed does.
//
// Looks once a battle second, so a crowded board pays nothing per step.
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

class Unit;

namespace battle {

class StuckCreepGuard {
public:
    // Battle seconds a creep may stand (within kStillDistance of one spot).
    static constexpr float kStillSeconds = 30;
    static constexpr float kStillDistance = 1;
    // Battle seconds after the last wave's spawning in which no creep was killed or got through.
    static constexpr float kLastEnemiesSeconds = 300;

    struct Verdict {
        std::vector<engine::IntrusivePtr<Unit>> creeps;
        // All that were left, the waves being out and nothing happening for too long.
        bool lastEnemies = false;
    };
    // The creeps of `units` to take off this step: those that stood too long
    // and, when `wavesOut` and nothing happened for too long, all that are left.
    Verdict update(float dt, const std::vector<engine::IntrusivePtr<Unit>>& units, bool wavesOut);
    // A creep was killed or reached its route's end: the last enemies are still being dealt with.
    void noteProgress() { sinceProgress_ = 0; }
    void clear();

private:
    struct Still {
        // Held so that a removed unit's address is not reused while it is remembered.
        engine::IntrusivePtr<Unit> unit;
        engine::Vec2 at;
        float seconds = 0;
    };
    std::unordered_map<const Unit*, Still> still_;
    float sinceLook_ = 0, sinceProgress_ = 0;
};

} // namespace battle
