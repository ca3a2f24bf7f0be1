/*
 * A node event whose parameters give an area's radius, sector and unit kind. execute lends these
 * to the unit it runs on for one damageArea call against the field's units, then puts back the
 * unit's own values.
 */
#include "battle/events/EventAreaDamage.h"

#include <sstream>

#include "battle/units/BattleSeams.h"
#include "ml/xml/NumberAttributes.h"
#include "battle/units/Targeting.h"
#include "battle/units/Unit.h"

namespace {
std::string text(float value) {
    // Uses default stream formatting, so getParam gives at most six significant digits.
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

EventAreaDamage* EventAreaDamage::create() {
    auto* event = new EventAreaDamage();
    event->autorelease();
    return event;
}

void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius") radius_ = xmlnumbers::realText(value, 0, "areadamage radius");
    else if (name == "sector") sector_ = xmlnumbers::realText(value, 360, "areadamage sector");
    else if (name == "asunittype") kindName_ = value;
    else EventBase::setParam(name, value);
}

std::string EventAreaDamage::getParam(const std::string& name) const {
    if (name == "radius") return text(radius_);
    if (name == "sector") return text(sector_);
    if (name == "asunittype") return kindName_;
    return EventBase::getParam(name);
}

void EventAreaDamage::execute(NodeExt* context) {
    Unit* unit = context ? dynamic_cast<Unit*>(context->as_node_pointer()) : nullptr;
    battle::BattleField* field = battle::battleField();
    // Without a unit or a battle field nothing happens.
    if (!unit || !field) return;
    // Keeps the unit alive until its own values are restored, whatever the damage pass does to it.
    engine::IntrusivePtr<Unit> hold(unit);
    const float radius = unit->radius(), sector = unit->sectorAngle();
    const int kind = unit->kind();
    unit->setRadius(radius_);
    unit->setSectorAngle(sector_);
    unit->setKind(Unit::kindFromName(kindName_));
    // The restore below must follow, or the unit would keep the event's radius, sector and kind.
    battle::damageArea(unit, field->units(), field);
    unit->setRadius(radius);
    unit->setSectorAngle(sector);
    unit->setKind(kind);
}
