/*
 * Lays short-lived patches on the routes around a shooter and groups them by shooter. freezeAround
 * either renews an existing group or builds one patch for each point that patchPoints returns.
 * start loads a patch's look, sets its lifetime and adds it to the shared registry; place attaches
 * it and runs "oncreate". Each frame, update ages the patch, fades it over its last second once
 * past kFadeStart and removes it at the end. leaveGroup runs on exit, on destruction and on
 * expiry; it drops the patch from its group, and drops the group once it is empty.
 */
#include "battlescene/effects/ShootsEffectsIce.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/units/Unit.h"
#include "battlescene/effects/EffectRandom.h"
#include "engine/Scheduler.h"
#include "ml/xml/Macros.h"

namespace battlescene {

namespace {
// Projects p onto ab and clamps t to [0,1], so a point beyond either end measures to that end; a
// zero-length segment measures to a. Example: p (5,5), a (0,0), b (10,0) give t 0.5 and a distance
// of 5.
float distanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float lengthSquared = ab.lengthSquared();
    const float t = lengthSquared > 0 ? std::clamp((p - a).dot(ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + ab * t);
}

bool nearGroundRoute(const engine::Vec2& point, const std::vector<battle::Route>& routes, float distance) {
    for (const battle::Route& route : routes) {
        // Only earth and sea routes count; routes on other layers get no patches.
        if (route.layer != Unit::kEarth && route.layer != Unit::kSea) continue;
        const battle::RoutePoints& line = route.main;
        // A one-point route has no segment, so it is tested as a single point; an empty route
        // matches nothing.
        if (line.size() == 1 && point.distance(line[0].currentPosition()) < distance) return true;
        for (size_t i = 1; i < line.size(); ++i)
            if (distanceToSegment(point, line[i - 1].currentPosition(), line[i].currentPosition()) < distance)
                return true;
    }
    return false;
}
} // namespace

ShootsEffectsIce::Registry& ShootsEffectsIce::registry() {
    static Registry owners;
    return owners;
}

std::vector<engine::Vec2> ShootsEffectsIce::patchPoints(const engine::Vec2& centre, float radius,
                                                        const std::vector<battle::Route>& routes) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    std::vector<engine::Vec2> points;
    // The random start shifts the rings from shot to shot. Example: with radius 200 and a start of
    // 30, the rings lie at 30 (2 points) and 120 (8 points), and 210 stops the loop.
    for (float r = effectRandomBelow(0, kRingStep); r < radius; r += kRingStep) {
        const int count = static_cast<int>(r * kTwoPi / kRingStep);
        // Rings under about 28.6 units hold fewer than two points and are skipped, so the centre
        // never gets a patch.
        if (count <= 1) continue;
        // Each ring gets its own random phase, so patches on neighbouring rings do not line up.
        const float phase = effectRandomBelow(0, kTwoPi);
        for (int i = 0; i < count; ++i) {
            const float a = phase + kTwoPi * static_cast<float>(i) / static_cast<float>(count);
            // The ground is seen at a slant: rings are flattened like the range circle.
            const engine::Vec2 point = centre + engine::Vec2(r * std::cos(a), r * std::sin(a) / 1.5f);
            if (nearGroundRoute(point, routes, kRouteDistance)) points.push_back(point);
        }
    }
    return points;
}

void ShootsEffectsIce::freezeAround(Unit* shooter, engine::Node* objects, const std::vector<battle::Route>& routes) {
    if (!shooter || !objects) return;
    const float lifetime = lifetimeFor(shooter);
    // An existing group only has its clocks reset: no new patches are laid, even if the shooter's
    // position or radius changed.
    if (renew(shooter, lifetime)) return;
    // A shooter with no route in reach gets no patches and no registry entry, so its next shot
    // tries again.
    for (const engine::Vec2& point : patchPoints(shooter->getPosition(), shooter->radius(), routes)) {
        auto* patch = new ShootsEffectsIce();
        patch->autorelease();
        patch->start(shooter, point, lifetime);
        place(patch, objects);
    }
}

bool ShootsEffectsIce::renew(const Unit* shooter, float lifetime) {
    auto found = registry().find(shooter);
    if (found == registry().end()) return false;
    // Every patch restarts at age 0, so the whole group expires together.
    for (ShootsEffectsIce* patch : found->second.patches) patch->restart(lifetime);
    return true;
}

// Example: a velocityTime of 3 gives patches that last 6 seconds.
float ShootsEffectsIce::lifetimeFor(const Unit* shooter) { return 2 * shooter->effects().velocityTime; }

std::vector<ShootsEffectsIce*> ShootsEffectsIce::patchesOf(const Unit* shooter) {
    auto found = registry().find(shooter);
    // Returns a copy, so patches removed later do not change the caller's vector.
    return found != registry().end() ? found->second.patches : Group();
}

ShootsEffectsIce::~ShootsEffectsIce() { leaveGroup(); }

std::string ShootsEffectsIce::descriptionPath() const { return "ini/units/towers/freeze_effect.xml"; }

void ShootsEffectsIce::start(Unit* shooter, const engine::Vec2& position, float lifetime) {
    initWithTexture(nullptr, engine::Rect(), false);
    // The description picks one of its looks by ##index##.
    const bool hadIndex = xmlLoader::macros::has("index");
    const std::string previous = xmlLoader::macros::get("index");
    xmlLoader::macros::set("index", std::to_string(effectRandomInt(1, 3)));
    load(descriptionPath());
    if (hadIndex) xmlLoader::macros::set("index", previous);
    else xmlLoader::macros::erase("index");

    setPosition(position);
    setLocalZOrder(kZOrder);
    restart(lifetime);
    // operator[] creates the shooter's entry with its first patch; later patches append to it.
    Owner& owner = registry()[shooter];
    owner.shooter = shooter;
    owner.patches.push_back(this);
    // owner_ marks group membership for leaveGroup.
    owner_ = shooter;
}

void ShootsEffectsIce::place(ShootsEffectsIce* patch, engine::Node* objects) {
    objects->addChild(patch, patch->getLocalZOrder());
    patch->runEvent("oncreate");
}

void ShootsEffectsIce::restart(float lifetime) {
    age_ = 0;
    lifetime_ = lifetime;
}

void ShootsEffectsIce::update(float dt) {
    age_ += dt;
    // Example: with a lifetime of 6 the patch starts fading at age 5 and is removed once its age
    // passes 6.
    if (age_ > lifetime_) {
        unscheduleUpdate();
        leaveGroup();
        removeFromParent();
        return;
    }
    if (age_ > kFadeStart) {
        // Opacity falls from 200 to 0 over the last second. Example: lifetime 6 and age 5.5 give a
        // rate of 0.5 and an opacity of 100. With a lifetime under kFadeStart + 1, the fade starts
        // below 200.
        const float rate = std::clamp(lifetime_ - age_, 0.0f, 1.0f);
        setOpacity(static_cast<uint8_t>(rate * 200));
    }
}

void ShootsEffectsIce::onExit() {
    leaveGroup();
    engine::Sprite::onExit();
}

void ShootsEffectsIce::leaveGroup() {
    if (!owner_) return;
    auto found = registry().find(owner_);
    // Cleared before the lookup, so the calls from expiry, onExit and the destructor take effect
    // once.
    owner_ = nullptr;
    if (found == registry().end()) return;
    Group& patches = found->second.patches;
    patches.erase(std::remove(patches.begin(), patches.end(), this), patches.end());
    // Erasing an empty group drops the shooter reference and lets the next shot lay fresh patches.
    if (patches.empty()) registry().erase(found);
}

// Scheduled on entry: an effect that never joins the board never runs.
void ShootsEffectsIce::onEnter() {
    // The hasUpdate check keeps a patch that enters again from being scheduled twice.
    if (!getScheduler()->hasUpdate(this)) scheduleUpdate();
    engine::Sprite::onEnter();
}

} // namespace battlescene
