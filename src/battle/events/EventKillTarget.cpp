/*
 * Kills one unit when run on a unit, by setting its health to 0: a unit looked up by name on the
 * battle field when a target name is set, otherwise the running unit's first target.
 */
#include "battle/events/EventKillTarget.h"

#include "battle/units/BattleSeams.h"
#include "battle/units/Unit.h"

EventKillTarget* EventKillTarget::create() {
    auto* event = new EventKillTarget();
    event->autorelease();
    return event;
}

void EventKillTarget::setParam(const std::string& name, const std::string& value) {
    if (name == "target") targetName_ = value;
    else EventBase::setParam(name, value);
}

std::string EventKillTarget::getParam(const std::string& name) const {
    if (name == "target") return targetName_;
    return EventBase::getParam(name);
}

void EventKillTarget::execute(NodeExt* context) {
    // Any context that is not a Unit makes the event do nothing.
    Unit* unit = context ? dynamic_cast<Unit*>(context->as_node_pointer()) : nullptr;
    if (!unit) return;
    Unit* victim = nullptr;
    if (!targetName_.empty()) {
        if (battle::BattleField* field = battle::battleField()) victim = field->findUnitByName(targetName_);
    } else if (!unit->targets().empty()) {
        victim = unit->targets().front().get();
    }
    if (!victim) return;
    // The extra reference keeps the victim alive through setHealth, whatever that call sets off.
    engine::IntrusivePtr<Unit> hold(victim);
    victim->setHealth(0);
}
