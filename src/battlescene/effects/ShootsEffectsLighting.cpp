/*
 * Draws a short-lived arc from a point on the shooter to its target and stretches it again every
 * frame while both move. start picks the long or short frame set from the target's distance
 * relative to the shooter's radius. It anchors the sprite at its left middle, so rotation and x
 * scale grow the arc out from the shooter, and first aims it at the target's head point. update
 * counts down kLifetime and removes the arc early when the target leaves or dies.
 */
#include "battlescene/effects/ShootsEffectsLighting.h"

#include <cmath>
#include <numbers>

#include "battle/units/Unit.h"
#include "battlescene/effects/FrameAnimation.h"
#include "engine/ActionsInterval.h"
#include "engine/Scheduler.h"
#include "ml/xml/Values.h"

namespace battlescene {

ShootsEffectsLighting* ShootsEffectsLighting::create(Unit* shooter, Unit* target, const engine::Vec2& offset) {
    // Both units are required; without one, nothing is created.
    if (!shooter || !target) return nullptr;
    auto* effect = new ShootsEffectsLighting();
    effect->autorelease();
    effect->start(shooter, target, offset);
    return effect;
}

void ShootsEffectsLighting::start(Unit* shooter, Unit* target, const engine::Vec2& offset) {
    initWithTexture(nullptr, engine::Rect(), false);
    shooter_ = shooter;
    target_ = target;
    offset_ = offset;
    setAnchorPoint({0, 0.5f});
    setLocalZOrder(kZOrder);
    setBlendMode(engine::BlendMode::Additive);

    const auto& params = target->getParamCollection();
    const auto head = params.find("head");
    // The "head" parameter moves the first aim point; without it the arc ends at the unit's
    // position.
    const engine::Vec2 end = target->getPosition() + (head != params.end() ? xmlvalues::toPoint(head->second)
                                                                             : engine::Vec2());
    // A near target gets the short arc, whose frames are drawn for short distances.
    const float distance = target->getPosition().distance(shooter->getPosition());
    // Example: a radius of 200 and a distance of 150 give 0.75, so the long frames; a distance of
    // 80 gives 0.4, so the short ones. A zero radius always gets the short arc.
    const bool far = shooter->radius() > 0 && distance / shooter->radius() > 0.5f;
    const std::vector<std::string> frames = far ? numberedFrames("tesla_lighting::", 1, 12, 1, ".png", {8})
                                                : numberedFrames("tesla_lighting::s", 1, 5, 1, ".png");
    // One loop of frames spans kLifetime; without frames the sprite stays empty but still counts
    // down and is removed.
    if (engine::Animation* animation = createFrameAnimation(frames, kLifetime)) {
        setSpriteFrame(animation->getFrames().front().getSpriteFrame());
        runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    setPosition(shooter->getPosition() + offset_);
    stretchTo(end);
}

void ShootsEffectsLighting::stretchTo(const engine::Vec2& end) {
    const engine::Vec2 d = end - getPosition();
    // The angle is negated before it is set: a target straight above gives atan2 90 degrees and a
    // rotation of -90.
    setRotation(-std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>);
    const float width = getContentSize().width;
    const float length = d.length();
    // An empty sprite or a zero-length arc keeps its previous scale, which also avoids dividing by
    // zero.
    if (width <= 0 || length <= 0) return;
    // Thinner as it grows longer, so the arc keeps its weight.
    setScaleX(length / width);
    // Example: a 100-wide frame stretched over 200 units gets an x scale of 2 and a y scale of
    // 0.5.
    setScaleY(width / length);
}

void ShootsEffectsLighting::update(float dt) {
    timeLeft_ -= dt;
    // Only the target's state ends the arc early; the shooter is not checked.
    if (timeLeft_ <= 0 || !target_->isRunning() || target_->health() <= 0) {
        unscheduleUpdate();
        removeFromParent();
        return;
    }
    setPosition(shooter_->getPosition() + offset_);
    // Later frames aim at the target's position, not at the head point used in start.
    stretchTo(target_->getPosition());
}

// Scheduled on entry: an effect that never joins the board never runs.
void ShootsEffectsLighting::onEnter() {
    // The hasUpdate check keeps an arc that enters again from being scheduled twice.
    if (!getScheduler()->hasUpdate(this)) scheduleUpdate();
    engine::Sprite::onEnter();
}

} // namespace battlescene
