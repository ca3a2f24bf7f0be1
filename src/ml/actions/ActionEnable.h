#pragma once
// Instant actions that switch a node's `enabled` property on or off. They go
// through the property table, so menu items, menus and scroll menus react and
// other nodes ignore them.
#include "engine/Action.h"

class ActionEnable : public engine::ActionInstant {
public:
    static ActionEnable* create();
    void update(float t) override;
    ActionEnable* clone() const override;
    engine::ActionInstant* reverse() const override;  // an ActionDisable

protected:
    ActionEnable() = default;
};

class ActionDisable : public engine::ActionInstant {
public:
    static ActionDisable* create();
    void update(float t) override;
    ActionDisable* clone() const override;
    engine::ActionInstant* reverse() const override;  // an ActionEnable

protected:
    ActionDisable() = default;
};
