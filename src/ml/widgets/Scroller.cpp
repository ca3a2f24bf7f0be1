/*
 * Pans and zooms a layer from touches and the mouse wheel by changing only targetPosition_ and
 * targetScale_; update() copies these targets onto the node every frame, and scrollTo applies them
 * at once. A small state machine (idle, one finger, two fingers) decides which touches drive the
 * gesture: one finger adds its delta to the position, and two fingers scale by the change in their
 * distance about their midpoint. Every input path ends in zoomTo, which clamps the scale and the
 * position. The listeners are created in init and registered in onEnter.
 */
#include "ml/widgets/Scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/EventDispatcher.h"

using engine::Touch;
using engine::Vec2;

namespace {
// A null touch never matches, so a released first_ or second_ cannot be found in a batch.
bool contains(const std::vector<Touch*>& touches, const Touch* touch) {
    return touch && std::find(touches.begin(), touches.end(), touch) != touches.end();
}
}

Scroller* Scroller::create() { return finishCreate(new Scroller()); }

bool Scroller::init() {
    if (!Layer::init()) return false;
    // The targets start from the node's current transform, so the first update() does not make it
    // jump.
    targetScale_ = getScale();
    targetPosition_ = getPosition();

    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<Touch*>& t, engine::Event*) { touchesBegan(t); };
    touchListener_->onTouchesMoved = [this](const std::vector<Touch*>& t, engine::Event*) { touchesMoved(t); };
    touchListener_->onTouchesEnded = [this](const std::vector<Touch*>& t, engine::Event*) { touchesEnded(t); };
    // A cancelled gesture is handled as an ended one, so the state machine cannot be left stuck in
    // a finger state.
    touchListener_->onTouchesCancelled = [this](const std::vector<Touch*>& t, engine::Event*) { touchesEnded(t); };
    mouseListener_ = engine::EventListenerMouse::create();
    mouseListener_->onMouseScroll = [this](engine::EventMouse* e) { mouseScrolled(e); };
    return true;
}

void Scroller::setViewSize(const engine::Size& size) {
    viewSize_ = size;
    setContentSize(size);
}

void Scroller::zoomTo(float scale, const Vec2& focus) {
    // The area always covers the view: the larger of the two fitting scales is the least.
    float least = 0;
    // The larger of the two ratios is the smallest scale that still covers the view, e.g. view
    // 1000x600 over area 2000x900 gives 0.5 and 0.667, so least is 0.667. A zero dimension is
    // skipped, and if both are zero, least stays 0.
    if (areaSize_.width > 0) least = std::max(least, viewSize_.width / areaSize_.width);
    if (areaSize_.height > 0) least = std::max(least, viewSize_.height / areaSize_.height);
    scale = std::min(std::max(scale, least), maxScale_);
    if (scale <= 0) return;

    // Keeps the focus point fixed on screen by scaling the focus-to-position offset by new/old
    // scale: position (0,0), focus (500,300), scale 1 to 2 gives (-500,-300). Content that sat
    // under the focus at 500/1 now sits at (500+500)/2, still 500. A zero old scale uses a ratio
    // of 1.
    Vec2 position = focus + (targetPosition_ - focus) * (targetScale_ != 0 ? scale / targetScale_ : 1.0f);
    // x is kept between view - area*scale (right edges meet) and 0 (left edges meet); with view
    // 1000, area 2000 and scale 0.667, that range is about [-333, 0].
    position.x = std::min(std::max(position.x, viewSize_.width - areaSize_.width * scale), 0.0f);
    position.y = std::min(std::max(position.y, viewSize_.height - areaSize_.height * scale), 0.0f);
    targetScale_ = scale;
    targetPosition_ = position;
}

// Setting the targets first makes zoomTo's ratio 1 and its focus equal to the position, so zoomTo
// only clamps. The node then gets the result now instead of at the next update().
void Scroller::scrollTo(const Vec2& position, float scale) {
    targetScale_ = scale;
    targetPosition_ = position;
    zoomTo(scale, position);
    setPosition(targetPosition_);
    setScale(targetScale_);
}

// The time step is unused: the targets are applied as they are, with no easing.
void Scroller::update(float) {
    setPosition(targetPosition_);
    setScale(targetScale_);
}

void Scroller::onEnter() {
    // Registered on entry: a cleanup (removal from the tree) drops the registration.
    auto* dispatcher = getEventDispatcher();
    if (!touchListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    if (!mouseListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(mouseListener_.get(), this);
    Layer::onEnter();
    scheduleUpdate();
    // Clamps again on entry, because the view size, area size or max scale may have changed after
    // the targets were set. The focus equals the position, so only clamping takes effect.
    zoomTo(targetScale_, targetPosition_);
    state_ = kIdle;
}

void Scroller::onExit() {
    Layer::onExit();
    state_ = kIdle;
    // Clears the tracked touches so that an interrupted gesture does not resume on the next entry.
    releaseTouches();
}

void Scroller::releaseTouches() {
    first_ = nullptr;
    second_ = nullptr;
}

// Turns a world location into the parent's space, the space the position lives in, so that it can
// be used as a zoom focus; with no parent, it is returned unchanged.
Vec2 Scroller::toParentSpace(const Vec2& world) const {
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

void Scroller::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        // One batch may carry several touches. The first one while idle starts a pan, a different
        // second one starts a pinch, and any others are ignored.
        if (state_ == kIdle) {
            first_ = touch;
            firstStart_ = touch->getLocation();
            panStart_ = targetPosition_;
            moved_ = false;
            state_ = kOneFinger;
        } else if (state_ == kOneFinger && touch != first_.get()) {
            second_ = touch;
            secondStart_ = touch->getLocation();
            // distance_ follows every move, while initialDistance_ stays fixed and is used only
            // for the tap threshold.
            distance_ = initialDistance_ = first_->getLocation().distance(touch->getLocation());
            state_ = kTwoFingers;
        }
    }
}

void Scroller::touchesMoved(const std::vector<Touch*>& touches) {
    if (state_ == kOneFinger && contains(touches, first_.get())) {
        targetPosition_ += first_->getDelta();
        zoomTo(targetScale_, targetPosition_);
        // The distance is measured after clamping, so dragging against an edge may never pass the
        // threshold of 50.
        if (targetPosition_.distance(panStart_) > kMoveThreshold) moved_ = true;
    } else if (state_ == kTwoFingers && (contains(touches, first_.get()) || contains(touches, second_.get()))) {
        Vec2 a = first_->getLocation(), b = second_->getLocation();
        float distance = a.distance(b);
        // The ratio is incremental: a distance going from 200 to 250 multiplies the scale by 1.25.
        // The check avoids dividing by zero when both touches began at the same point.
        if (distance_ > 0) zoomTo(targetScale_ * distance / distance_, toParentSpace((a + b) * 0.5f));
        distance_ = distance;
        if (std::abs(distance - initialDistance_) > kMoveThreshold) moved_ = true;
    }
}

void Scroller::touchesEnded(const std::vector<Touch*>& touches) {
    // In one-finger state, an ending touch that is not first_ is ignored.
    if (state_ == kOneFinger && contains(touches, first_.get())) {
        releaseTouches();
        state_ = kIdle;
    } else if (state_ == kTwoFingers) {
        const bool firstEnded = contains(touches, first_.get());
        const bool secondEnded = contains(touches, second_.get());
        if (firstEnded && secondEnded) {
            releaseTouches();
            state_ = kIdle;
        } else if (firstEnded || secondEnded) {
            // The finger left on the screen carries on panning.
            if (firstEnded) first_ = second_;
            // panStart_ and moved_ are kept, so the remaining finger continues the same gesture.
            second_ = nullptr;
            state_ = kOneFinger;
        }
    }
}

void Scroller::mouseScrolled(engine::EventMouse* event) {
    // Turning the wheel away from the player zooms in, about the cursor.
    zoomTo(targetScale_ + event->getScrollY() * kWheelZoomStep, toParentSpace(event->getLocation()));
}
