#pragma once
// Events that run or stop one of the context's stored actions, or stop every
// action of the target.
#include <string>

#include "ml/events/EventBase.h"

// `action`: the name of an action in the context's action table; `state`: "run" or "stop".
// Every run starts a fresh copy tagged with the stored action's id, so "stop"
// stops every copy started from it.
class EventAction : public EventBase {
public:
    static EventAction* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

protected:
    std::string actionName_;
    std::string state_;
};

class EventRunAction : public EventAction {
public:
    static EventRunAction* create();
    void setParam(const std::string& name, const std::string& value) override;

protected:
    EventRunAction() { state_ = "run"; }
};

class EventStopAction : public EventAction {
public:
    static EventStopAction* create();
    void setParam(const std::string& name, const std::string& value) override;

protected:
    EventStopAction() { state_ = "stop"; }
};

class EventStopAllAction : public EventBase {
public:
    static EventStopAllAction* create();
    void execute(NodeExt* context) override;
};
