/*
 * Spawns each unit named in the "units" list on a circle of radius_ around the unit the event runs
 * on. The units are evenly spaced and turned by one random angle, and each takes the source's
 * reward, health rate and remaining route.
 */
#include "battle/events/EventCreateUnit.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "battle/common/BattleRandom.h"
#include "battle/units/BattleSeams.h"
#include "battle/common/NameList.h"
#include "ml/xml/NumberAttributes.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"

EventCreateUnit* EventCreateUnit::create() {
    auto* event = new EventCreateUnit();
    event->autorelease();
    return event;
}

void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        units_ = battle::nameList(value);
    } else if (name == "radius") {
        radius_ = xmlnumbers::realText(value, 0, "createunit radius");
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateUnit::getParam(const std::string& name) const {
    if (name == "units") {
        std::string out;
        // Joins the names with commas, so the list reads back in the "a,b" form.
        for (size_t i = 0; i < units_.size(); ++i) out += (i ? "," : "") + units_[i];
        return out;
    }
    if (name == "radius") {
        std::ostringstream out;
        out << radius_;
        return out.str();
    }
    return EventBase::getParam(name);
}

void EventCreateUnit::execute(NodeExt* context) {
    Unit* source = context ? dynamic_cast<Unit*>(context->as_node_pointer()) : nullptr;
    battle::BattleField* field = battle::battleField();
    // Nothing is spawned without a source unit, a battle field or at least one name.
    if (!source || !field || units_.empty()) return;
    engine::IntrusivePtr<Unit> hold(source);
    const int n = int(units_.size());
    // The circle is turned by a random whole share of 360 / n degrees either way.
    const float a0 = float(360 / n) * (2 * battle::random01() - 1) * std::numbers::pi_v<float> / 180;
    // The route is copied once, before any unit is spawned.
    const battle::RoutePoints route = source->mover().remainingPoints();
    for (int i = 0; i < n; ++i) {
        engine::IntrusivePtr<Unit> unit(UnitWithFadeEffects::create());
        // A unit that fails to load is skipped, and its place on the circle stays empty because
        // the angle still uses i.
        if (!unit || !unit->init("ini/units/", units_[size_t(i)] + ".xml")) continue;
        unit->setReward(source->reward());
        unit->setHealthRate(source->healthRate());
        // An empty route would end at once and count as reaching the base.
        if (!route.empty()) unit->mover().setRoute(route);
        unit->pushMove();
        const float angle = float(i) * 2 * std::numbers::pi_v<float> / float(n) + a0;
        // With radius_ 0 every unit appears on the source's position.
        unit->mover().setPosition(source->getPosition() + engine::Vec2(std::cos(angle), std::sin(angle)) * radius_);
        field->spawnUnit(unit.get());
    }
}
