/*
 * Keeps one range-circle sprite in the current battle layer's slot. The sprite is created on the
 * first show and moved to each new position by detaching it and adding it again to the layer's
 * objects, below them at z -998. Without a running battle layer, every call does nothing or
 * answers false.
 */
#include "battlescene/map/RangeCircle.h"

#include "battlescene/GameLayer.h"
#include "battlescene/hud/SceneImages.h"
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"

namespace battlescene {
namespace {

constexpr int kCircleZ = -998;

// Kept by the battle layer, so it goes with the battle.
engine::IntrusivePtr<engine::Sprite>* circleSlot() {
    GameLayer* layer = GameLayer::current();
    return layer ? &layer->rangeCircle() : nullptr;
}

} // namespace

void showRangeCircle(const engine::Vec2& position, float radius) {
    GameLayer* layer = GameLayer::current();
    if (!layer) return;
    auto& sprite = layer->rangeCircle();
    if (!sprite) sprite = createSceneSprite("circle.png");
    if (!sprite) return;
    const engine::Size size = sprite->getContentSize();
    // Half the image width becomes the radius, and the height is flattened by a further 1.5. A
    // 200-pixel-wide square image with radius 150 scales by 1.5 across and 1.0 down.
    if (size.width > 0 && size.height > 0)
        sprite->setScale(radius / (size.width / 2), radius / (size.height / 2) / 1.5f);
    sprite->setPosition(position);
    // Detached without cleanup so its actions survive; this also moves a circle that is already
    // shown.
    sprite->removeFromParentAndCleanup(false);
    layer->objects()->addChild(sprite.get(), kCircleZ);
}

void hideRangeCircle() {
    auto* slot = circleSlot();
    if (slot && *slot && (*slot)->getParent()) (*slot)->removeFromParentAndCleanup(false);
}

bool isRangeCircleShown() {
    auto* slot = circleSlot();
    return slot && *slot && (*slot)->getParent();
}

} // namespace battlescene
