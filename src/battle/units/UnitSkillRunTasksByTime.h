#pragma once
// Runs a list of node events on its owner every so often, a limited or an
// unlimited number of times, optionally halting the owner for a while.
#include "battle/units/UnitSkill.h"
#include "ml/events/EventBase.h"

class UnitSkillRunTasksByTime : public UnitSkill {
public:
    explicit UnitSkillRunTasksByTime(const pugi::xml_node& element);
    void update(float dt, Unit* owner) override;

    const EventList& events() const { return events_; }

private:
    // Counts a run down; false when none are left.
    bool takeRun();
    void updateWithStop(float dt, Unit* owner);
    void updateWithoutStop(float dt, Unit* owner);

    float frequence_ = 0, stopDuration_ = 0;
    bool stopUnit_ = false;
    // -1: no limit.
    int runsLeft_ = -1;
    EventList events_;
    float timer_ = 0, phase_ = 0;
};
