#pragma once
// The marker of a pending wave: a button at the route's start, kept inside the
// screen with an arrow pointing to the start when it lies outside, and a ring
// that counts down to the wave. A click calls the wave at once; a full ring
// calls it by itself. It shows once its threshold has passed, so a wave due
// before the usual countdown is not announced early.
#include <functional>

#include "engine/IntrusivePtr.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"

class WaveIcon : public engine::Menu {
public:
    static constexpr float kEdgeX = 150;
    static constexpr float kEdgeY = 100;
    using Callback = std::function<void(WaveIcon* icon, float elapsed, float duration)>;

    // nullptr when one of its pictures is missing (logged).
    static WaveIcon* create(const engine::Vec2& routeStart, Callback callback, float delay, float cooldown);

    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }
    float showThreshold() const { return showThreshold_; }
    // Lets the icon show on its next frame.
    void reveal();
    // As a click on the icon (once).
    void click();

    engine::Node* arrowHolder() const { return arrowHolder_.get(); }
    engine::ProgressTimer* ring() const { return ring_.get(); }

    void update(float dt) override;
    void onEnter() override;

protected:
    WaveIcon() = default;
    bool initWith(const engine::Vec2& routeStart, Callback callback, float delay, float cooldown);

private:
    engine::Vec2 screenPoint() const;

    engine::Vec2 routeStart_;
    float elapsed_ = 0, showThreshold_ = 0, duration_ = 0;
    bool done_ = false;
    Callback callback_;
    engine::IntrusivePtr<engine::Node> arrowHolder_;
    engine::IntrusivePtr<engine::ProgressTimer> ring_;
};
