/*
 * Puts one flame loop on a burning unit, reusing the spark effect's registration, following and
 * teardown with its own map and its own end test. create places the flames at the unit's fire
 * anchor, or at its "bodycenter" parameter when that anchor is the origin. It then scales them by
 * the unit's "bodysize" width.
 */
#include "battlescene/effects/ShootsEffectsFire.h"

#include "battle/units/Unit.h"
#include "battlescene/effects/FrameAnimation.h"
#include "ml/xml/Values.h"

namespace battlescene {

namespace {
ShootsEffectsElectro::Registry& fireRegistry() {
    static ShootsEffectsElectro::Registry registry;
    return registry;
}

constexpr float kFlameLoop = 0.6f;
// The flame frames are drawn for a body about this wide.
constexpr float kFlameBodyWidth = 40;

// present tells a missing key apart from a stored zero point.
engine::Vec2 pointParam(const Unit* unit, const char* key, bool& present) {
    const auto& params = unit->getParamCollection();
    auto found = params.find(key);
    present = found != params.end();
    return present ? xmlvalues::toPoint(found->second) : engine::Vec2();
}
} // namespace

ShootsEffectsFire* ShootsEffectsFire::create(Unit* target) {
    if (!target || on(target)) return nullptr;
    auto* effect = new ShootsEffectsFire();
    effect->autorelease();
    effect->start(target, fireRegistry());
    const Unit::EffectAnchors& anchors = target->effectAnchors();
    bool hasCenter = false, hasSize = false;
    const engine::Vec2 bodyCenter = pointParam(target, "bodycenter", hasCenter);
    const engine::Vec2 bodySize = pointParam(target, "bodysize", hasSize);
    // The anchor wins; the body's centre stands in for a unit that gives none.
    effect->offset_ = (anchors.firePos.x == 0 && anchors.firePos.y == 0 && hasCenter) ? bodyCenter : anchors.firePos;
    float scale = anchors.fireScale;
    // Example: a fireScale of 1 and a bodysize width of 60 give 1.5; a missing or non-positive
    // width keeps fireScale.
    if (hasSize && bodySize.x > 0) scale *= bodySize.x / kFlameBodyWidth;
    effect->setScale(scale);
    effect->setAppearance("fire");
    effect->follow();
    return effect;
}

ShootsEffectsFire* ShootsEffectsFire::on(const Unit* target) {
    auto found = fireRegistry().find(target);
    // The cast holds because only create adds to this map, and it adds only ShootsEffectsFire
    // objects.
    return found != fireRegistry().end() ? static_cast<ShootsEffectsFire*>(found->second) : nullptr;
}

void ShootsEffectsFire::setAppearance(const std::string&) {
    // The anchor sits low on the sprite, so the flames rise from the offset point instead of
    // centring on it.
    setAnchorPoint({0.5f, 0.2f});
    loop(numberedFrames("effects::flame_", 1, 12, 4, ".png"), kFlameLoop);
}

bool ShootsEffectsFire::isFinished() const {
    const EffectRecord& effects = target_->effects();
    return !target_->isRunning() || target_->health() <= 0 || effects.fireResist > 1.01f || effects.fire <= 0.001f;
}

} // namespace battlescene
