/*
 * Computes the easing curves and implements wrappers that feed an inner interval action an eased
 * progress. Each curve runs through pinned, so 0 and 1 map exactly to 0 and 1, while back curves
 * leave [0, 1] in between. An ActionEase copies its duration from the inner action at init and
 * starts and stops the inner action with itself. On each update it passes ease(t) straight to the
 * inner update, so the inner action's own step and elapsed time are not used. The rate wrappers
 * keep an exponent; the rest are defined by a macro that also names the type used for reverse.
 */
#include "engine/ActionsEase.h"

#include <cmath>
#include <numbers>

namespace engine {

// --- curves ---------------------------------------------------------------------

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Pins the ends, where float rounding would otherwise leave a hair off 0 or 1.
template <class F>
float pinned(float t, F curve) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return curve(t);
}

// Four parabola pieces with factor 7.5625 = 2.75². The first reaches exactly 1 at t = 1/2.75, and
// the later pieces dip to 0.75, 0.9375 and 0.984375 at their middles. At t = 1 the last gives
// 7.5625·(0.125/2.75)² + 0.984375 = 0.015625 + 0.984375 = 1.
float bounceTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

// With rate 2, t = 0.5 gives 0.25, while easeOut below gives 0.5^(1/2) ≈ 0.707 for the same
// inputs.
float easeIn(float t, float rate) {
    return pinned(t, [rate](float x) { return std::pow(x, rate); });
}

float easeOut(float t, float rate) {
    return pinned(t, [rate](float x) { return std::pow(x, 1 / rate); });
}

// Time is doubled, so the first half is a scaled easeIn and the second its point mirror. With rate
// 2, t = 0.25 gives 0.5·0.5² = 0.125, and t = 0.5 takes the second branch and gives 1 − 0.5·1 =
// 0.5, where the first half ends.
float easeInOut(float t, float rate) {
    return pinned(t, [rate](float x) {
        x *= 2;
        if (x < 1) return 0.5f * std::pow(x, rate);
        return 1.0f - 0.5f * std::pow(2 - x, rate);
    });
}

// bounceOut mirrored in both time and value.
float bounceIn(float t) {
    return pinned(t, [](float x) { return 1 - bounceTime(1 - x); });
}

float bounceOut(float t) {
    return pinned(t, [](float x) { return bounceTime(x); });
}

float bounceInOut(float t) {
    return pinned(t, [](float x) {
        if (x < 0.5f) return (1 - bounceTime(1 - 2 * x)) * 0.5f;
        return bounceTime(2 * x - 1) * 0.5f + 0.5f;
    });
}

// With s = 1.70158, t = 0.5 gives 0.25·(1.35079 − 1.70158) ≈ −0.088, the dip below 0.
float backIn(float t) {
    return pinned(t, [](float x) {
        constexpr float s = kBackOvershoot;
        return x * x * ((s + 1) * x - s);
    });
}

float backOut(float t) {
    return pinned(t, [](float x) {
        constexpr float s = kBackOvershoot;
        x -= 1;
        return x * x * ((s + 1) * x + s) + 1;
    });
}

float backInOut(float t) {
    return pinned(t, [](float x) {
        // Each half uses the larger overshoot 1.70158·1.525 ≈ 2.595, with time doubled as in
        // easeInOut.
        constexpr float s = kBackOvershoot * 1.525f;
        x *= 2;
        if (x < 1) return x * x * ((s + 1) * x - s) / 2;
        x -= 2;
        return x * x * ((s + 1) * x + s) / 2 + 1;
    });
}

float sineIn(float t) {
    return pinned(t, [](float x) { return 1 - std::cos(x * kPi / 2); });
}

float sineOut(float t) {
    return pinned(t, [](float x) { return std::sin(x * kPi / 2); });
}

float sineInOut(float t) {
    // At t = 0.5 the cosine is about 0, giving about 0.5.
    return pinned(t, [](float x) { return -0.5f * (std::cos(kPi * x) - 1); });
}

} // namespace easing

// --- wrappers ---------------------------------------------------------------------

namespace {
// Frees an action whose init failed, before anything else holds it; otherwise hands it out
// autoreleased.
template <class T>
T* finish(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}
} // namespace

// A null inner action makes init fail and create return nullptr. The duration is copied once here,
// so later changes to the inner duration do not reach this wrapper.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // An inner action never started, or already stopped, has no target, so it is not stopped
    // twice.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// The inner action gets the eased value directly, which for back curves may lie outside [0, 1].
void ActionEase::update(float t) {
    inner_->update(ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    return finish(ease, ease->initWithAction(action, rate));
}
float EaseIn::ease(float t) const { return easing::easeIn(t, rate_); }
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
// Reversing with 1 / rate turns t^rate into t^(1/rate): rate 2 becomes 0.5, the square-root curve
// that easeOut with rate 2 gives.
EaseIn* EaseIn::reverse() const { return create(inner_->reverse(), 1 / rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    return finish(ease, ease->initWithAction(action, rate));
}
float EaseOut::ease(float t) const { return easing::easeOut(t, rate_); }
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
EaseOut* EaseOut::reverse() const { return create(inner_->reverse(), 1 / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    return finish(ease, ease->initWithAction(action, rate));
}
float EaseInOut::ease(float t) const { return easing::easeInOut(t, rate_); }
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
// The in-out curve is point-symmetric about (0.5, 0.5), so the reverse keeps the rate.
EaseInOut* EaseInOut::reverse() const { return create(inner_->reverse(), rate_); }

// Defines create, ease, clone and reverse for one rate-less wrapper. reverse wraps the reversed
// inner action in the paired type and gives nullptr when the inner action has no reverse.
#define ENGINE_DEFINE_EASE(Name, curve, Reversed)                                                      \
    Name* Name::create(ActionInterval* action) {                                                       \
        auto* ease = new Name();                                                                       \
        return finish(ease, ease->initWithAction(action));                                             \
    }                                                                                                  \
    float Name::ease(float t) const { return easing::curve(t); }                                       \
    Name* Name::clone() const { return create(inner_->clone()); }                                      \
    ActionEase* Name::reverse() const { return Reversed::create(inner_->reverse()); }

ENGINE_DEFINE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
ENGINE_DEFINE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)
ENGINE_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackInOut, backInOut, EaseBackInOut)
ENGINE_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)

#undef ENGINE_DEFINE_EASE

} // namespace engine
