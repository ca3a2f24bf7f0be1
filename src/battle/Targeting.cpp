/*
 * Decides which units a shooter may aim at and deals area damage. canTarget is the full test:
 * distinct live units of other sides, inside a 5-unit margin of the map, accepted by the shooter,
 * in its elliptical range and on an allowed layer. assignTargets first keeps each shooter's
 * current targets that still pass that test, then fills from board order up to maxTargets.
 * damageArea hits every other-side unit in range and on an allowed layer, and only those within
 * its facing sector when the attacker damages by sector.
 */
#include "battle/Targeting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/BattleSeams.h"

namespace battle {
namespace {

constexpr float kMapMargin = 5;

// An empty list, or one holding kAny, allows every layer.
bool layerAllowed(const Unit& shooter, int layer) {
    const auto& allowed = shooter.allowedLayers();
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), int(Unit::kAny)) != allowed.end() ||
           std::find(allowed.begin(), allowed.end(), layer) != allowed.end();
}

// Only lifts negative angles: -90 becomes 270, while values of 360 or more stay as they are.
float normalisedDegrees(float degrees) {
    while (degrees < 0) degrees += 360;
    return degrees;
}

} // namespace

bool inRange(const Unit& shooter, const engine::Vec2& position) {
    const float dx = std::fabs(shooter.getPositionX() - position.x);
    // Vertical distance counts 1.5 times, so a radius of 90 reaches 90 across but only 60 up or
    // down.
    const float dy = std::fabs(shooter.getPositionY() - position.y) * 1.5f;
    return shooter.radius() * shooter.radius() >= dx * dx + dy * dy;
}

bool canTarget(Unit* candidate, Unit* shooter, const engine::Size& mapSize) {
    if (!candidate || !shooter || candidate == shooter) return false;
    // A creep never passes as a shooter here, and a dead candidate is refused.
    if (shooter->kind() == Unit::kCreep || candidate->health() <= 0) return false;
    if (Unit::sameSide(candidate->kind(), shooter->kind())) return false;
    const engine::Vec2& p = candidate->getPosition();
    if (!(p.x > kMapMargin && p.x < mapSize.width - kMapMargin && p.y > kMapMargin &&
          p.y < mapSize.height - kMapMargin))
        return false;
    if (!shooter->acceptsTarget(candidate)) return false;
    if (!inRange(*shooter, p)) return false;
    return layerAllowed(*shooter, candidate->layer());
}

void assignTargets(const Unit::Targets& units, const engine::Size& mapSize) {
    // One pass gathers what every shooter's scan reads first, so the scans run
    // over a small array instead of the units themselves. It also stands in
    // for the list while shooters react to their new targets: a shot can put
    // a bullet on the board, and the list must not change under the loop.
    struct Candidate {
        Unit* unit;
        float x, y;
        int side;
        bool open;  // alive and inside the map margin
    };
    std::vector<Candidate> candidates;
    candidates.reserve(units.size());
    for (const auto& unit : units) {
        if (!unit) continue;
        const engine::Vec2& p = unit->getPosition();
        const bool open = unit->health() > 0 && p.x > kMapMargin && p.x < mapSize.width - kMapMargin &&
                          p.y > kMapMargin && p.y < mapSize.height - kMapMargin;
        // The side is kind() >> 8; the quick tests compare it, while canTarget still decides.
        candidates.push_back({unit.get(), p.x, p.y, unit->kind() >> 8, open});
    }

    for (const Candidate& self : candidates) {
        Unit* shooter = self.unit;
        // A negative maxTargets counts as zero, and such a shooter keeps its old targets
        // untouched.
        const size_t most = static_cast<size_t>(std::max(shooter->maxTargets(), 0));
        if (most == 0) continue;
        Unit::Targets targets;
        // Current targets that still pass come first, so a shooter keeps them rather than
        // switching to units earlier on the board.
        for (const auto& kept : shooter->targets())
            if (canTarget(kept.get(), shooter, mapSize)) targets.push_back(kept);
        if (shooter->kind() != Unit::kCreep) {
            const float reach = shooter->radius() * shooter->radius();
            const engine::Vec2& at = shooter->getPosition();
            const int side = shooter->kind() >> 8;
            // Board order decides; the quick tests only skip whom the full test would refuse.
            for (const Candidate& other : candidates) {
                if (targets.size() >= most) break;
                if (!other.open || other.side == side || other.unit == shooter) continue;
                const float dx = at.x - other.x, dy = (at.y - other.y) * 1.5f;
                // The same ellipse as inRange, computed on the gathered positions.
                if (reach < dx * dx + dy * dy) continue;
                // Keeps a unit from being listed twice when it was already a kept target.
                if (std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.get() == other.unit; }))
                    continue;
                if (canTarget(other.unit, shooter, mapSize)) targets.emplace_back(other.unit);
            }
        }
        // Set even when the list is empty, so the targets that failed the test are dropped.
        shooter->setTargets(targets);
    }
}

void damageArea(Unit* attacker, const Unit::Targets& units, BattleField* field) {
    if (!attacker) return;
    // Holds a reference to the attacker for the whole loop.
    engine::IntrusivePtr<Unit> hold(attacker);
    for (const auto& unit : units) {
        if (!unit || Unit::sameSide(unit->kind(), attacker->kind())) continue;
        if (!layerAllowed(*attacker, unit->layer())) continue;
        if (!inRange(*attacker, unit->getPosition())) continue;
        if (attacker->damageBySector() && !isInSector(unit.get(), attacker)) continue;
        unit->applyDamage(attacker, 1);
        if (unit->health() <= 0) {
            if (field)
                field->addKillScore((unit->effects().armor + unit->fullHealth()) / float(attacker->level() + 1));
            attacker->addKill();
        }
        if (field) field->createShotEffect(attacker, unit.get(), attacker->shotEffect());
    }
}

bool isInSector(const Unit* candidate, const Unit* attacker) {
    const engine::Vec2 d = candidate->getPosition() - attacker->getPosition();
    // The angle is negated and turned into degrees, then into 0 to 360: d = (0, 10) gives -90,
    // stored as 270.
    const float angle = normalisedDegrees(-std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>);
    const float facing = normalisedDegrees(float(attacker->facingAngle()));
    // The unit is inside when the difference from the facing is at most sectorAngle: facing 90,
    // angle 120 and a sector of 45 pass.
    return attacker->sectorAngle() >= std::fabs(facing - angle);
}

} // namespace battle
