/*
 * Decides each step which creeps to take off. While waves are out a progress timer runs, and at
 * kLastEnemiesSeconds every living creep is returned at once and all tracking resets. Otherwise,
 * once at least a battle second has gathered, each living creep is compared with the spot
 * remembered for it, and those still within kStillDistance after kStillSeconds are returned.
 */
#include "battle/board/StuckCreepGuard.h"

#include "battle/units/Unit.h"

namespace battle {

StuckCreepGuard::Verdict StuckCreepGuard::update(float dt, const std::vector<engine::IntrusivePtr<Unit>>& units,
                                                 bool wavesOut) {
    Verdict verdict;
    auto& out = verdict.creeps;
    auto isCreep = [](const engine::IntrusivePtr<Unit>& u) { return u->kind() == Unit::kCreep && u->health() > 0; };

    sinceProgress_ = wavesOut ? sinceProgress_ + dt : 0;
    if (sinceProgress_ >= kLastEnemiesSeconds) {
        for (const auto& unit : units)
            if (isCreep(unit)) out.push_back(unit);
        verdict.lastEnemies = true;
        sinceProgress_ = 0;
        still_.clear();
        return verdict;
    }

    sinceLook_ += dt;
    if (sinceLook_ < 1) return verdict;
    const float elapsed = sinceLook_;
    sinceLook_ = 0;
    std::unordered_map<const Unit*, Still> seen;
    seen.reserve(still_.size());
    for (const auto& unit : units) {
        if (!isCreep(unit)) continue;
        const engine::Vec2 at = unit->getPosition();
        Still record{unit, at, 0};
        auto found = still_.find(unit.get());
        // The first spot is kept rather than the latest, so a slow drift counts as moving only
        // once it totals kStillDistance from that spot.
        if (found != still_.end() && found->second.at.distance(at) < kStillDistance)
            record = {unit, found->second.at, found->second.seconds + elapsed};
        if (record.seconds >= kStillSeconds) out.push_back(unit);
        else seen.emplace(unit.get(), std::move(record));
    }
    // Creeps that moved restart at 0, and dead, removed or just returned ones are dropped from the
    // map.
    still_ = std::move(seen);
    return verdict;
}

void StuckCreepGuard::clear() {
    still_.clear();
    sinceLook_ = sinceProgress_ = 0;
}

} // namespace battle
