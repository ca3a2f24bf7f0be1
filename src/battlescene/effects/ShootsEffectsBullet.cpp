/*
 * Plays a splash animation once near a hit point, then removes itself. create builds, autoreleases
 * and starts the sprite. start jitters the position, turns the numbered splash frames into one
 * animation over kDuration and queues its removal after the animation ends.
 */
#include "battlescene/effects/ShootsEffectsBullet.h"

#include "battlescene/effects/EffectRandom.h"
#include "battlescene/effects/FrameAnimation.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

namespace battlescene {

ShootsEffectsBullet* ShootsEffectsBullet::create(const engine::Vec2& targetPosition) {
    auto* effect = new ShootsEffectsBullet();
    effect->autorelease();
    effect->start(targetPosition);
    return effect;
}

void ShootsEffectsBullet::start(const engine::Vec2& targetPosition) {
    initWithTexture(nullptr, engine::Rect(), false);
    // Splashes of one volley should not sit on top of each other.
    const float dx = effectRandom(-25, 25), dy = effectRandom(-12, 12) / 1.5f;
    // With dy drawn from ±12 and divided by 1.5, the vertical jitter is at most 8, a third of the
    // 25 allowed sideways.
    setPosition(targetPosition + engine::Vec2(dx, dy));
    engine::Animation* animation =
        createFrameAnimation(numberedFrames("splash::splash1_", 1, 11, 4, ".png"), kDuration);
    // Without frames the sprite stays empty but still removes itself after kDuration, so the
    // lifetime is the same either way.
    if (animation) {
        setSpriteFrame(animation->getFrames().front().getSpriteFrame());
        runAction(engine::Sequence::create(engine::Animate::create(animation), engine::RemoveSelf::create()));
    } else {
        runAction(engine::Sequence::create(engine::DelayTime::create(kDuration), engine::RemoveSelf::create()));
    }
}

} // namespace battlescene
