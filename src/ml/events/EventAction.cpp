/*
 * Implements the action events. EventAction reads `action` and `state`. On execute it looks the
 * named action up in the context's table and resolves the target through EventBase. It then either
 * runs a clone tagged with the stored action's unique id, or stops every action on the target that
 * carries that tag. EventRunAction and EventStopAction set the state in their constructors and
 * drop any `state` parameter. EventStopAllAction ignores the table and stops everything on the
 * target.
 */
#include "ml/events/EventAction.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "ml/xml/NodeExt.h"

namespace {
// Marks the new event for autorelease and returns it, so each create() below fits on one line.
template <class T>
T* autoreleased(T* event) {
    event->autorelease();
    return event;
}

std::string contextName(NodeExt* context) {
    engine::Node* node = context ? context->as_node_pointer() : nullptr;
    return node ? node->getName() : std::string();
}
}

EventAction* EventAction::create() { return autoreleased(new EventAction()); }
EventRunAction* EventRunAction::create() { return autoreleased(new EventRunAction()); }
EventStopAction* EventStopAction::create() { return autoreleased(new EventStopAction()); }
EventStopAllAction* EventStopAllAction::create() { return autoreleased(new EventStopAllAction()); }

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action") actionName_ = value;
    else if (name == "state") state_ = value;
    else EventBase::setParam(name, value);
}

std::string EventAction::getParam(const std::string& name) const {
    if (name == "action") return actionName_;
    if (name == "state") return state_;
    return EventBase::getParam(name);
}

void EventAction::execute(NodeExt* context) {
    // Any state other than "run" or "stop", including an empty one, makes execute do nothing.
    const bool run = state_ == "run";
    if (!run && state_ != "stop") return;
    // The action comes from the context's table, whatever node it acts on.
    engine::Action* stored = context ? context->getAction(actionName_) : nullptr;
    engine::Node* target = resolveTarget(context);
    if (!target) {
        engine::log("EventAction::execute: cannot find target. context: [" + contextName(context) + "], path: [" +
                    targetPath_ + "]");
        return;
    }
    if (!stored) {
        engine::log("EventAction::execute: cannot find action. context: [" + contextName(context) +
                    "], action name: [" + actionName_ + "]");
        return;
    }
    // The stored action's id becomes the tag, so a later stop reaches every copy started from that
    // stored action.
    const int tag = static_cast<int>(stored->getUniqueId());
    if (run) {
        // A clone runs rather than the stored action itself, so the table entry is left untouched
        // and can be started again while a copy is still running.
        engine::Action* copy = stored->clone();
        copy->setTag(tag);
        target->runAction(copy);
    } else {
        target->stopAllActionsByTag(tag);
    }
}

// The state of these two is fixed by their type.
void EventRunAction::setParam(const std::string& name, const std::string& value) {
    // A `state` parameter from the description is dropped so the constructor's value stands; every
    // other parameter goes to EventAction.
    if (name != "state") EventAction::setParam(name, value);
}

void EventStopAction::setParam(const std::string& name, const std::string& value) {
    if (name != "state") EventAction::setParam(name, value);
}

void EventStopAllAction::execute(NodeExt* context) {
    if (engine::Node* target = resolveTarget(context)) target->stopAllActions();
}
