/*
 * Loads the element children of the element's "eventlist" child as events and runs them on the
 * owner once per interval, up to "count" times, or without limit when count is absent (-1). With
 * "stopunit" set, the step that first passes the interval runs the list, halts the owner and holds
 * it for stopDuration before letting it move again. Without it, the timer keeps its overshoot and
 * the owner is pushed to move after every interval.
 */
#include "battle/units/UnitSkillRunTasksByTime.h"

#include "battle/units/Unit.h"

namespace {

constexpr float kPhaseStart = 0.001f;

// Only the first character counts: "yes", "True" and "1" all read as true, and an empty or missing
// attribute reads as false.
bool startsTrue(const std::string& text) {
    if (text.empty()) return false;
    const char c = text[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

} // namespace

UnitSkillRunTasksByTime::UnitSkillRunTasksByTime(const pugi::xml_node& element)
    : frequence_(floatAttribute(element, "frequence", 0)),
      stopDuration_(floatAttribute(element, "stopduration", 0)),
      stopUnit_(startsTrue(attribute(element, "stopunit"))),
      runsLeft_(intAttribute(element, "count", -1)) {
    for (pugi::xml_node event : element.child("eventlist").children()) {
        if (event.type() != pugi::node_element) continue;
        if (auto loaded = loadEvent(event)) events_.push_back(loaded);
    }
}

void UnitSkillRunTasksByTime::update(float dt, Unit* owner) {
    if (!owner) return;
    if (stopUnit_) updateWithStop(dt, owner);
    else updateWithoutStop(dt, owner);
}

bool UnitSkillRunTasksByTime::takeRun() {
    // 0 means the runs are used up; negative counts (the -1 default) are never decremented, so
    // they never run out.
    if (runsLeft_ == 0) return false;
    if (runsLeft_ > 0) --runsLeft_;
    return true;
}

void UnitSkillRunTasksByTime::updateWithStop(float dt, Unit* owner) {
    timer_ += dt;
    if (timer_ <= frequence_) return;
    // kPhaseStart limits the run to the first step of the stop phase; later steps only advance
    // phase_ until stopDuration is reached.
    if (phase_ < kPhaseStart && takeRun()) {
        runEventList(events_, owner);
        owner->pushStop();
    }
    if (phase_ >= stopDuration_) {
        owner->pushMove();
        timer_ = phase_ = 0;
    } else {
        phase_ += dt;
    }
}

void UnitSkillRunTasksByTime::updateWithoutStop(float dt, Unit* owner) {
    timer_ += dt;
    if (timer_ <= frequence_) return;
    // Subtracting rather than zeroing keeps the overshoot, e.g. frequence 2 and timer 2.3 leave
    // 0.3 toward the next run.
    timer_ -= frequence_;
    if (takeRun()) {
        runEventList(events_, owner);
        owner->pushStop();
    }
    owner->pushMove();
}
