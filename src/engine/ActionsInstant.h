#pragma once
// Actions that act at once: visibility, removal, calling back.
#include <functional>

#include "engine/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show

protected:
    Hide() = default;
};

// Takes the target out of its parent; with clean-up its actions and callbacks stop too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    RemoveSelf() = default;
    bool cleanup_ = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    CallFunc() = default;
    std::function<void()> function_;
};

} // namespace engine
