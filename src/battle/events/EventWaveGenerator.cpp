#include "battle/events/EventWaveGenerator.h"

#include "battle/units/BattleSeams.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveSeams.h"

EventWaveGenerator* EventWaveGenerator::create() {
    auto* event = new EventWaveGenerator();
    event->autorelease();
    return event;
}

void EventWaveGenerator::setParam(const std::string& name, const std::string& value) {
    if (name == "command") command_ = value;
    else if (name == "value") value_ = value;
    else EventBase::setParam(name, value);
}

std::string EventWaveGenerator::getParam(const std::string& name) const {
    if (name == "command") return command_;
    if (name == "value") return value_;
    return EventBase::getParam(name);
}

bool EventWaveGenerator::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "wave") return EventBase::loadXmlEntity(tag, element);
    wave_ = battle::readWave(element, 0);
    return true;
}

std::string EventWaveGenerator::taskKey() const { return "EventWaveGenerator::" + std::to_string(getUniqueId()); }

void EventWaveGenerator::execute(NodeExt* context) {
    Unit* unit = context ? dynamic_cast<Unit*>(context->as_node_pointer()) : nullptr;
    if (!unit || command_ != "generate") return;
    wave_.countdown = wave_.lastInterval = wave_.entries.empty() ? 0 : wave_.entries.front().delay;
    // The task holds the unit and this event; it ends (and lets both go) with the battle, the unit's
    // death or the unit leaving the scene. A unit removed with clean-up drops it as well.
    // A unit off the scene would end the task at once; scheduled paused it would never let go of it.
    if (unit->isRunning()) {
        engine::IntrusivePtr<Unit> heldUnit(unit);
        engine::IntrusivePtr<EventWaveGenerator> heldEvent(this);
        const std::string key = taskKey();
        unit->schedule(
            [heldUnit, heldEvent, key](float dt) {
                if (!heldEvent->step(heldUnit.get(), dt)) heldUnit->unschedule(key);
            },
            0, key);
    }
    if (value_ == "stop") unit->pushStop();
}

bool EventWaveGenerator::step(Unit* unit, float dt) {
    if (!battle::battleField() || unit->health() <= 0 || !unit->isRunning()) return false;
    if (wave_.entries.empty()) {
        if (value_ == "stop") unit->pushMove();
        return false;
    }
    wave_.countdown -= dt;
    if (wave_.countdown > 0) return true;
    const battle::WaveEntry entry = wave_.entries.front();
    wave_.entries.pop_front();
    // What the countdown overshot is taken from the next delay, as in the level's waves.
    if (!wave_.entries.empty()) {
        wave_.countdown += wave_.entries.front().delay;
        wave_.lastInterval = wave_.countdown;
    }
    if (battle::WaveBoard* board = battle::waveBoard())
        board->spawnWaveUnit({entry.unitName, entry.reward, entry.healthRate * WaveGenerator::shared().healthRate(),
                              entry.routeSubtype, entry.routeIndex});
    return true;
}
