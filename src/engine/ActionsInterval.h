#pragma once
// Actions that run over a duration: property changes of a node, waiting, and
// the composites (Sequence, Spawn, Repeat, RepeatForever).
//
// Every "To" action reads its start value from the target when it starts, so
// a restarted action (inside Repeat, RepeatForever or a later Sequence slot)
// goes from wherever the target is then. Progress t = 1 sets the end value
// exactly; eased progress outside [0, 1] extrapolates.
#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/Action.h"
#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

namespace engine {

class ProgressTarget;

// --- movement ----------------------------------------------------------------

// Moves by an offset. Moves add up: when someone else changes the position while
// it runs (another move, the game), the remaining path is shifted along.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    const Vec2& getDelta() const { return delta_; }

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec2& delta);
    Vec2 delta_;
    Vec2 startPosition_, endPosition_, previousPosition_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // nullptr: the start is only known when running

protected:
    MoveTo() = default;
    Vec2 destination_;
};

// Moves by an offset in `jumps` parabolic hops of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy() = default;
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 startPosition_, endPosition_, previousPosition_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;  // nullptr

protected:
    JumpTo() = default;
    Vec2 destination_;
};

// --- scale, rotation, skew -----------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    ScaleTo() = default;
    bool initWithDuration(float duration, float scaleX, float scaleY);
    float endX_ = 1, endY_ = 1;      // as given
    float startX_ = 1, startY_ = 1;  // read at start
    float toX_ = 1, toY_ = 1;        // reached at t = 1
};

// Multiplies the scale the target has when it starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    ScaleBy() = default;
};

// Degrees, clockwise positive; goes the shorter way round and ends exactly on the angle given.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    RotateTo() = default;
    float destination_ = 0, start_ = 0, difference_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    float angle_ = 0, start_ = 0;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* clone() const override;

protected:
    SkewTo() = default;
    bool initWithDuration(float duration, float skewX, float skewY);
    float givenX_ = 0, givenY_ = 0;
    float startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    void startWithTarget(Node* target) override;
    SkewBy* clone() const override;
    SkewBy* reverse() const override;

protected:
    SkewBy() = default;
};

// --- opacity, colour, visibility -------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, uint8_t opacity);
    uint8_t from_ = 255, to_ = 255;
};

// To full opacity; reversed, a FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

// To transparent; reversed, a FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B(r, g, b)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    TintTo() = default;
    Color3B from_, to_;
};

// Adds to each channel of the colour the target has when it starts (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    TintBy() = default;
    int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    Color3B from_;
};

// Toggles the visibility `times` times (off, then back); the visibility the target
// had when it started is back at the end and whenever the blink is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override;
    Blink* reverse() const override;

protected:
    Blink() = default;
    int times_ = 1;
    bool originalVisible_ = true;
};

// --- progress ------------------------------------------------------------------

// Drives a node that is a ProgressTarget from its current percentage; other nodes are left alone.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    ProgressTo() = default;
    ProgressTarget* progress_ = nullptr;
    float from_ = 0, to_ = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override;

protected:
    ProgressFromTo() = default;
    ProgressTarget* progress_ = nullptr;
    float from_ = 0, to_ = 0;
};

// --- time ------------------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

// Runs its actions one after another, each for its own duration. Each starts when
// its slot is reached (so "To" actions start from where the one before ended);
// instant ones fire exactly once when their time is reached. A step over several
// slots finishes every one of them, in order. Progress that goes back (bouncing
// or back easing) never reopens a finished slot.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
        requires(std::convertible_to<Actions*, FiniteTimeAction*> && ...)
    static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // nullptr when one of the actions has no reverse
    const std::vector<IntrusivePtr<FiniteTimeAction>>& getActions() const { return actions_; }

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void stopCurrent();

    std::vector<IntrusivePtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;  // start time of each slot
    float total_ = 0;            // the sum of the durations (may be 0)
    size_t current_ = 0;
    bool currentRunning_ = false;
};

// Runs its actions at the same time. Lasts as long as the longest; shorter ones
// finish (and are stopped) at their own end and hold.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
        requires(std::convertible_to<Actions*, FiniteTimeAction*> && ...)
    static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;  // nullptr when one of the actions has no reverse
    const std::vector<IntrusivePtr<FiniteTimeAction>>& getActions() const { return actions_; }

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void stopRunning();

    std::vector<IntrusivePtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
    float total_ = 0;
    bool started_ = false;
};

// Runs an action `times` times, restarting it on the target each time. A step over
// several repetitions completes each of them.
class Repeat : public ActionInterval {
public:
    // nullptr when `action` is nullptr.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

protected:
    Repeat() = default;
    void stopInner();

    IntrusivePtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Restarts an action whenever it ends, never finishing; the time a step goes past
// the end is carried into the next round. Driven by step() only (not for Sequence).
class RepeatForever : public ActionInterval {
public:
    // A stall longer than this many rounds replays only the last of them.
    static constexpr float kMaxCatchUpRounds = 64;

    // nullptr when `action` is nullptr.
    static RepeatForever* create(ActionInterval* action);
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RepeatForever() = default;
    void stopInner();

    IntrusivePtr<ActionInterval> inner_;
    bool innerRunning_ = false;
};

} // namespace engine
