/*
 * Runs the opening camera swing. A temporary node is moved by engine actions from one end of the
 * map to the other, and follow(), called every frame, copies the node's position into the
 * scroller. The last action hands control to `arrived`.
 */
#include "battlescene/BattleCamera.h"

#include "battlescene/GameLayer.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

using engine::Vec2;

namespace battlescene {

void BattleCamera::startOpeningMove(const Vec2& routeStart, std::function<void()> arrived) {
    Scroller* scroller = layer_.scroller();
    const float s = scroller->getTargetScale();
    const float visibleHeight = scroller->getViewSize().height;
    const float low = visibleHeight - layer_.mapSize().height * s;
    // The route start's y, divided by the scale, picks the starting end. Example: view 768, map
    // 1536, scale 1 gives low = -768; a start at y 1200 (above 384) begins at -768 and ends at 0.
    const Vec2 from(0, routeStart.y / s > visibleHeight / 2 ? low : 0);
    const Vec2 to(0, from.y < 0 ? 0 : low);
    scroller->scrollTo(from, s);
    move_ = engine::Node::create();
    move_->setPosition(from);
    layer_.addChild(move_.get());
    move_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kOpeningMovePause), engine::EaseInOut::create(engine::MoveTo::create(kOpeningMoveTime, to), 2),
        engine::CallFunc::create([this, arrived = std::move(arrived)] {
            // One last follow puts the view exactly on `to` before the node is dropped.
            follow();
            move_ = nullptr;  // the stand-in leaves the tree next
            if (arrived) arrived();
        }),
        engine::RemoveSelf::create()));
}

void BattleCamera::follow() {
    if (move_) layer_.scroller()->scrollTo(move_->getPosition(), layer_.scroller()->getTargetScale());
}

} // namespace battlescene
