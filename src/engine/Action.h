#pragma once
// Base classes of actions: something that changes a node over time. The
// concrete actions live in ActionsInstant.h, ActionsInterval.h and ActionsEase.h.
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new, autoreleased copy that has not started.
    virtual Action* clone() const = 0;
    // The opposite action, autoreleased; nullptr where reversing means nothing.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target) { originalTarget_ = target_ = target; }
    // Called once when the action is done or stopped; the target is forgotten.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds (already time-scaled).
    virtual void step(float dt) { (void)dt; }
    // Sets the state at progress t in [0, 1].
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs over a duration: update(t) with t = elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    bool initWithDuration(float duration);
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Acts at once: the first step calls update(1).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool done_ = false;
};

} // namespace engine
