/*
 * Places a flame groove at a muzzle, pointing toward a target, and removes the whole burst
 * kAfterglow after its duration. The groove is a child at the node's origin, so it moves with the
 * node.
 */
#include "battlescene/effects/ShootsEffectsWildFire.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battlescene/effects/ParticleFires.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

namespace battlescene {

namespace {
// The groove reaches out quickly; the burst is short.
constexpr float kSpread = 0.3f;
// The last flames die down before the burst goes.
constexpr float kAfterglow = 1;
} // namespace

ShootsEffectsWildFire* ShootsEffectsWildFire::create(const engine::Vec2& from, const engine::Vec2& toward,
                                                     float duration) {
    auto* burst = new ShootsEffectsWildFire();
    burst->autorelease();
    burst->start(from, toward, duration);
    return burst;
}

void ShootsEffectsWildFire::start(const engine::Vec2& from, const engine::Vec2& toward, float duration) {
    // A negative duration becomes 0, which leaves no burn time and only the afterglow.
    duration = std::max(0.0f, duration);
    setPosition(from);
    const engine::Vec2 d = toward - from;
    const float angle = std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>;
    // Example: a duration of 2 gives a spread of 0.3 and 1.7 of burn; a duration of 0.1 goes
    // entirely to spread.
    const float spread = std::min(kSpread, duration);
    if (FireGroove* groove = FireGroove::create(angle, spread, duration - spread)) {
        groove->setPosition({0, 0});
        groove->setGlobalZOrder(1);
        addChild(groove, kGrooveZ);
    }
    // Example: a duration of 2 removes the node after 3 seconds.
    runAction(engine::Sequence::create(engine::DelayTime::create(duration + kAfterglow), engine::RemoveSelf::create()));
}

} // namespace battlescene
