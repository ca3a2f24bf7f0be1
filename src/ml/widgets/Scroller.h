#pragma once
// The movable, zoomable holder of a big picture (the battlefield, the map):
// one finger (or a mouse drag) pans, two fingers or the mouse wheel zoom, and
// the picture always covers the view. Input only sets targets; the frame
// update applies them.
#include <vector>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/Touch.h"

class Scroller : public engine::Layer {
public:
    static constexpr float kDefaultMaxScale = 2.0f;
    // Further than this (pan of the picture, or change of the pinch distance) is a drag, not a tap.
    static constexpr float kMoveThreshold = 50;
    static constexpr float kWheelZoomStep = 0.2f;

    static Scroller* create();

    // The area shown (also the layer's content size) and the size of what it scrolls over.
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return viewSize_; }
    void setAreaSize(const engine::Size& size) { areaSize_ = size; }
    const engine::Size& getAreaSize() const { return areaSize_; }
    void setMaxScale(float scale) { maxScale_ = scale; }
    float getMaxScale() const { return maxScale_; }

    // Zooms the targets to `scale` about `focus` (the parent's space), clamped so the area covers the view.
    void zoomTo(float scale, const engine::Vec2& focus);
    // Moves and zooms there at once (a kept view), clamped as zooming is.
    void scrollTo(const engine::Vec2& position, float scale);
    float getTargetScale() const { return targetScale_; }
    const engine::Vec2& getTargetPosition() const { return targetPosition_; }

    // Set once the current gesture went further than a tap.
    bool isMoved() const { return moved_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

protected:
    Scroller() = default;
    bool init() override;

private:
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    void touchesEnded(const std::vector<engine::Touch*>& touches);
    void mouseScrolled(engine::EventMouse* event);
    void releaseTouches();
    engine::Vec2 toParentSpace(const engine::Vec2& world) const;

    enum State { kIdle = 0, kOneFinger = 1, kTwoFingers = 2 };
    int state_ = kIdle;
    bool moved_ = false;
    engine::IntrusivePtr<engine::Touch> first_, second_;
    engine::Vec2 firstStart_, secondStart_;
    engine::Vec2 panStart_;  // the target position when the first touch began
    float distance_ = 0, initialDistance_ = 0;

    engine::Size viewSize_, areaSize_;
    float maxScale_ = kDefaultMaxScale;
    engine::Vec2 targetPosition_;
    float targetScale_ = 1;

    engine::IntrusivePtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    engine::IntrusivePtr<engine::EventListenerMouse> mouseListener_;
};
