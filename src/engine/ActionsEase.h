#pragma once
// Easing: wrappers that run an interval action on a bent time curve.
#include "engine/Action.h"
#include "engine/IntrusivePtr.h"

namespace engine {

// The curves themselves, t in [0, 1]; each gives exactly 0 at 0 and 1 at 1.
namespace easing {
float easeIn(float t, float rate);     // t^rate
float easeOut(float t, float rate);    // t^(1/rate)
float easeInOut(float t, float rate);  // easeIn on the first half, its mirror on the second
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
constexpr float kBackOvershoot = 1.70158f;
float backIn(float t);   // dips below 0 before rising
float backOut(float t);  // overshoots 1 before settling
float backInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
} // namespace easing

// Runs an inner interval action with update(ease(t)). Derive and override ease()
// for a curve of your own.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override { return nullptr; }

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);
    IntrusivePtr<ActionInterval> inner_;
};

// An easing with a rate (the exponent).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(ActionInterval* action, float rate);
    float rate_ = 2;
};

// Every create() below gives nullptr when `action` is nullptr.

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    EaseIn* reverse() const override;  // the reversed action, eased with 1 / rate
protected:
    EaseIn() = default;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    EaseOut* reverse() const override;  // the reversed action, eased with 1 / rate
protected:
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
protected:
    EaseInOut() = default;
};

// The curves without a rate; reversing swaps In and Out and reverses the inner action.
#define ENGINE_DECLARE_EASE(Name)                        \
    class Name : public ActionEase {                     \
    public:                                              \
        static Name* create(ActionInterval* action);     \
        float ease(float t) const override;              \
        Name* clone() const override;                    \
        ActionEase* reverse() const override;            \
                                                         \
    protected:                                           \
        Name() = default;                                \
    };

ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)

#undef ENGINE_DECLARE_EASE

} // namespace engine
