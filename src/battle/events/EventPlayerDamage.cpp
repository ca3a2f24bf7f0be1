/*
 * Passes a stored integer, 1 unless the "damage" parameter sets it, to the battle field's level
 * damage each time it runs; the context is ignored, and without a battle field nothing happens.
 */
#include "battle/events/EventPlayerDamage.h"

#include "battle/units/BattleSeams.h"
#include "ml/xml/NumberAttributes.h"

EventPlayerDamage* EventPlayerDamage::create() {
    auto* event = new EventPlayerDamage();
    event->autorelease();
    return event;
}

void EventPlayerDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "damage") damage_ = xmlnumbers::integerText(value, 1, "playerdamage damage");
    else EventBase::setParam(name, value);
}

std::string EventPlayerDamage::getParam(const std::string& name) const {
    if (name == "damage") return std::to_string(damage_);
    return EventBase::getParam(name);
}

void EventPlayerDamage::execute(NodeExt*) {
    if (battle::BattleField* field = battle::battleField()) field->applyLevelDamage(damage_);
}
