/*
 * Two instant actions that set the target's enabled property to yes or no through the loader's
 * property setter when they run. Each one reverses to the other and clones to a fresh, stateless
 * instance.
 */
#include "ml/actions/ActionEnable.h"

#include "engine/Node.h"
#include "ml/xml/Loader.h"

ActionEnable* ActionEnable::create() {
    auto* action = new ActionEnable();
    action->autorelease();
    return action;
}

void ActionEnable::update(float) {
    // The time argument is ignored, and a missing target makes this a no-op.
    if (target_) xmlLoader::set_property(target_, "enabled", "yes");
}

ActionEnable* ActionEnable::clone() const { return create(); }
engine::ActionInstant* ActionEnable::reverse() const { return ActionDisable::create(); }

ActionDisable* ActionDisable::create() {
    auto* action = new ActionDisable();
    action->autorelease();
    return action;
}

void ActionDisable::update(float) {
    if (target_) xmlLoader::set_property(target_, "enabled", "no");
}

ActionDisable* ActionDisable::clone() const { return create(); }
engine::ActionInstant* ActionDisable::reverse() const { return ActionEnable::create(); }
