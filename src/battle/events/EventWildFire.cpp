/*
 * Starts the battle field's wildfire on the node the event resolves, passing a parent node found
 * by path from that node, the action and an integer direction.
 */
#include "battle/events/EventWildFire.h"

#include "battle/units/BattleSeams.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/NodePath.h"

EventWildFire* EventWildFire::create() {
    auto* event = new EventWildFire();
    event->autorelease();
    return event;
}

void EventWildFire::setParam(const std::string& name, const std::string& value) {
    if (name == "direction") direction_ = xmlnumbers::integerText(value, 0, "createwildfire direction");
    else if (name == "action") action_ = value;
    else if (name == "parent") parent_ = value;
    else EventBase::setParam(name, value);
}

std::string EventWildFire::getParam(const std::string& name) const {
    if (name == "direction") return std::to_string(direction_);
    if (name == "action") return action_;
    if (name == "parent") return parent_;
    return EventBase::getParam(name);
}

void EventWildFire::execute(NodeExt* context) {
    battle::BattleField* field = battle::battleField();
    engine::Node* node = resolveTarget(context);
    // Without a battle field or a resolved node nothing starts.
    if (!field || !node) return;
    engine::Node* parent = getNodeByPath(node, parent_);
    if (action_ == "shoot") {
        // The flames only come in the four diagonal directions.
        if (!parent) return;
        // Any other angle, 90 for instance, drops the shot silently; actions other than "shoot"
        // pass the direction and a possibly null parent unchecked.
        if (direction_ != 45 && direction_ != 135 && direction_ != 225 && direction_ != 315) return;
    }
    field->startWildFire(node, parent, action_, direction_);
}
