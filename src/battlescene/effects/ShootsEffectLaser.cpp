/*
 * Draws a laser shot as the square image stretched into a red bar 2 units high from the shooter to
 * the target, which fades in, fades out and removes itself.
 */
#include "battlescene/effects/ShootsEffectLaser.h"

#include <cmath>
#include <numbers>

#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"

namespace battlescene {

namespace {
const char* const kBeamImage = "images/square.png";
}

ShootsEffectLaser* ShootsEffectLaser::create(const engine::Vec2& from, const engine::Vec2& to) {
    auto* effect = new ShootsEffectLaser();
    effect->autorelease();
    return effect->start(from, to) ? effect : nullptr;
}

bool ShootsEffectLaser::start(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Texture* texture = engine::Director::getInstance()->getTextureCache()->addImage(kBeamImage);
    if (!texture) return false;
    const engine::Size size = texture->getContentSize();
    // A texture with zero size would divide by zero in the scales below.
    if (size.width <= 0 || size.height <= 0) return false;
    initWithTexture(texture, engine::Rect(0, 0, size.width, size.height), false);

    const engine::Vec2 d = to - from;
    setAnchorPoint({0, 0.5f});
    setPosition(from);
    // With the anchor at the left middle, scaling x to the distance makes the bar end at `to`: a
    // 100-unit shot on an image 4 wide scales by 25.
    setScaleX(d.length() / size.width);
    setScaleY(2 / size.height);
    setRotation(-std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>);
    setColor({255, 0, 0});
    setOpacity(0);
    runAction(engine::Sequence::create(engine::FadeTo::create(kFade, kPeakOpacity), engine::FadeTo::create(kFade, 0),
                                       engine::RemoveSelf::create()));
    return true;
}

} // namespace battlescene
