#include "battle/units/Targeting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "battle/units/BattleSeams.h"

namespace battle {
namespace {

constexpr float kMapMargin = 5;

bool layerAllowed(const Unit& shooter, int layer) {
    const auto& allowed = shooter.allowedLayers();
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), int(Unit::kAny)) != allowed.end() ||
           std::find(allowed.begin(), allowed.end(), layer) != allowed.end();
}

// What the target search reads of a unit, taken once per search.
struct Candidate {
    Unit* unit;
    float x, y;
    int side;
    bool open;  // alive and inside the map margin
};

// The open candidates bucketed by map square, so a shooter looks only at the
// squares its range touches instead of at the whole board.
class CandidateGrid {
public:
    CandidateGrid(const std::vector<Candidate>& candidates, const engine::Size& mapSize) {
        // Squares grow on a huge map so the grid stays small.
        width_ = std::max(kSquare, mapSize.width / kMostSquares);
        height_ = std::max(kSquare, mapSize.height / kMostSquares);
        columns_ = squaresFor(mapSize.width / width_);
        rows_ = squaresFor(mapSize.height / height_);
        starts_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
        for (const Candidate& c : candidates)
            if (c.open) ++starts_[square(c.x, c.y) + 1];
        for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
        entries_.resize(starts_.back());
        std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i].open) entries_[next[square(candidates[i].x, candidates[i].y)]++] = i;
    }

    // Calls `visit` with the index of every open candidate in the squares the box touches.
    template <class Visit>
    void forEachIn(float left, float bottom, float right, float top, Visit visit) const {
        if (right < left || top < bottom) return;
        const int c0 = column(left), c1 = column(right), r0 = row(bottom), r1 = row(top);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t s = static_cast<size_t>(r * columns_ + c);
                for (size_t i = starts_[s]; i < starts_[s + 1]; ++i) visit(entries_[i]);
            }
        }
    }

private:
    static constexpr float kSquare = 96;
    static constexpr float kMostSquares = 128;

    // Clamped first: a far-off or NaN coordinate lands in an edge square.
    int column(float x) const { return index(x / width_, columns_); }
    int row(float y) const { return index(y / height_, rows_); }
    static int squaresFor(float squares) {
        const float n = std::ceil(squares);
        if (!(n >= 1)) return 1;
        return n > kMostSquares ? int(kMostSquares) : static_cast<int>(n);
    }
    static int index(float at, int count) {
        if (!(at > 0)) return 0;
        return at >= float(count) ? count - 1 : static_cast<int>(at);
    }
    size_t square(float x, float y) const { return static_cast<size_t>(row(y) * columns_ + column(x)); }

    float width_ = kSquare, height_ = kSquare;
    int columns_ = 1, rows_ = 1;
    std::vector<size_t> starts_, entries_;
};

float normalisedDegrees(float degrees) {
    while (degrees < 0) degrees += 360;
    return degrees;
}

} // namespace

bool inRange(const Unit& shooter, const engine::Vec2& position) {
    const float dx = std::fabs(shooter.getPositionX() - position.x);
    const float dy = std::fabs(shooter.getPositionY() - position.y) * 1.5f;
    return shooter.radius() * shooter.radius() >= dx * dx + dy * dy;
}

bool canTarget(Unit* candidate, Unit* shooter, const engine::Size& mapSize) {
    if (!candidate || !shooter || candidate == shooter) return false;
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
    // One pass gathers what every shooter's scan reads first. The snapshot also
    // stands in for the list while shooters react to their new targets: a shot
    // can put a bullet on the board, and the list must not change under the loop.
    std::vector<Candidate> candidates;
    candidates.reserve(units.size());
    for (const auto& unit : units) {
        if (!unit) continue;
        const engine::Vec2& p = unit->getPosition();
        const bool open = unit->health() > 0 && p.x > kMapMargin && p.x < mapSize.width - kMapMargin &&
                          p.y > kMapMargin && p.y < mapSize.height - kMapMargin;
        candidates.push_back({unit.get(), p.x, p.y, unit->kind() >> 8, open});
    }
    const CandidateGrid grid(candidates, mapSize);

    std::vector<size_t> near;
    for (const Candidate& self : candidates) {
        Unit* shooter = self.unit;
        const size_t most = static_cast<size_t>(std::max(shooter->maxTargets(), 0));
        if (most == 0) continue;
        Unit::Targets targets;
        for (const auto& kept : shooter->targets())
            if (canTarget(kept.get(), shooter, mapSize)) targets.push_back(kept);
        if (targets.size() < most && shooter->kind() != Unit::kCreep) {
            // Everyone in reach, then in board order, which decides.
            const float radius = shooter->radius(), reach = radius * radius;
            const engine::Vec2& at = shooter->getPosition();
            const int side = shooter->kind() >> 8;
            near.clear();
            grid.forEachIn(at.x - std::fabs(radius), at.y - std::fabs(radius) / 1.5f, at.x + std::fabs(radius),
                           at.y + std::fabs(radius) / 1.5f, [&](size_t index) {
                               const Candidate& other = candidates[index];
                               if (other.side == side || other.unit == shooter) return;
                               const float dx = at.x - other.x, dy = (at.y - other.y) * 1.5f;
                               if (reach >= dx * dx + dy * dy) near.push_back(index);
                           });
            std::sort(near.begin(), near.end());
            for (size_t index : near) {
                if (targets.size() >= most) break;
                Unit* other = candidates[index].unit;
                if (std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.get() == other; }))
                    continue;
                if (canTarget(other, shooter, mapSize)) targets.emplace_back(other);
            }
        }
        shooter->setTargets(targets);
    }
}

void damageArea(Unit* attacker, const Unit::Targets& units, BattleField* field) {
    if (!attacker) return;
    engine::IntrusivePtr<Unit> hold(attacker);
    // A hit may kill, and a death may bring units or take them away: the list may
    // be the board's own, so those hit are picked first and struck after.
    Unit::Targets hit;
    for (const auto& unit : units) {
        if (!unit || Unit::sameSide(unit->kind(), attacker->kind())) continue;
        if (!layerAllowed(*attacker, unit->layer())) continue;
        if (!inRange(*attacker, unit->getPosition())) continue;
        if (attacker->damageBySector() && !isInSector(unit.get(), attacker)) continue;
        hit.push_back(unit);
    }
    for (const auto& unit : hit) {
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
    const float angle = normalisedDegrees(-std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>);
    const float facing = normalisedDegrees(float(attacker->facingAngle()));
    return attacker->sectorAngle() >= std::fabs(facing - angle);
}

} // namespace battle
