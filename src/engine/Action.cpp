#include "engine/Action.h"

#include <algorithm>
#include <limits>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero; such an action finishes on its first step.
    duration_ = duration > std::numeric_limits<float>::epsilon() ? duration : std::numeric_limits<float>::epsilon();
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = std::clamp(elapsed_ / std::max(duration_, std::numeric_limits<float>::epsilon()), 0.0f, 1.0f);
    update(t);
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
    done_ = true;
}

} // namespace engine
