/*
 * Builds the unit behaviour machine's nine states and nine events with their names, and wires each
 * state's entry, exit and per-frame work to member timers and virtual hooks. Timed states set
 * `timer` on entry from durations that loadParams reads, count it down by the frame time passed to
 * their update, and push their ending event; the transitions themselves belong to the machine
 * base. Ready-fire counts shots through chargesLeft and calls fire once per shot. Durations not
 * given by the description keep their defaults of zero.
 */
#include "battle/units/MachineUnit.h"

#include <string>

#include "ml/xml/NumberAttributes.h"

namespace {

// Booleans of machine parameters: the first character decides.
bool paramBool(const pugi::xml_attribute& attribute, bool fallback) {
    // A missing attribute keeps the fallback. A present one is true only when its first character
    // is 1, t, T, y or Y, so "no" and "0" are false.
    if (!attribute) return fallback;
    const char c = attribute.value()[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// The field's current value is passed as the fallback, so it stays when nothing is read.
void readDuration(const pugi::xml_node& params, const char* element, float& field) {
    field = xmlnumbers::real(params.child(element), "duration", field);
}

} // namespace

MachineUnit::MachineUnit() {
    struct StateDef {
        int id;
        const char* name;
    };
    // State and event names overlap on "sleep", "move" and "stop"; their ids keep them apart.
    static const StateDef states[] = {{kSleep, "sleep"},       {kCocking, "cocking"},   {kRelaxation, "relaxation"},
                                      {kReadyFire, "readyfire"}, {kCharging, "charging"}, {kWaitTarget, "waittarget"},
                                      {kMove, "move"},         {kStop, "stop"},         {kDeath, "death"}};
    static const StateDef events[] = {{kSeeTarget, "seetarget"}, {kReady, "ready"},      {kCharge, "charge"},
                                      {kNoTarget, "notarget"},   {kRelax, "relax"},      {kEventSleep, "sleep"},
                                      {kEventMove, "move"},      {kEventStop, "stop"},   {kDie, "die"}};
    for (const StateDef& def : states) addState(def.id)->setName(def.name);
    for (const StateDef& def : events) addEvent(def.id)->setName(def.name);

    // Each entry sets the timer before calling its hook, so an override of the hook can read or
    // change the starting time.
    state(kSleep)->addOnEnter([this] { timer = 0; onSleep(); });
    state(kCocking)->addOnEnter([this] { timer = cockingDuration; onCocking(); });
    state(kRelaxation)->addOnEnter([this] { timer = relaxationDuration; onRelaxation(); });
    state(kReadyFire)->addOnEnter([this] {
        // Entering ready-fire refills the burst and waits readyFireDelay before the first shot.
        chargesLeft = chargeVolume;
        timer = readyFireDelay;
        onReadyFire();
    });
    state(kCharging)->addOnEnter([this] { timer = chargingDuration; onCharging(); });
    state(kWaitTarget)->addOnEnter([this] { timer = waitTargetDuration; onWaitTarget(); });
    state(kMove)->addOnEnter([this] { onMove(); });
    state(kStop)->addOnEnter([this] { onStop(); });
    state(kDeath)->addOnEnter([this] { timer = deathDuration; onDeath(); });
    state(kDeath)->addOnExit([this] { onDeathExit(); });

    // Updates receive the frame time as a pointer to float; updateState passes the address of its
    // own dt.
    auto dtOf = [](void* argument) { return *static_cast<float*>(argument); };
    state(kCocking)->setUpdate([this, dtOf](void* a) {
        timer -= dtOf(a);
        // With kEpsilon at 1/120, a timer left at 0.005 already counts as done, so the state does
        // not linger one more frame for a sliver of time.
        if (timer <= kEpsilon) pushEvent(kReady);
    });
    state(kRelaxation)->setUpdate([this, dtOf](void* a) {
        timer -= dtOf(a);
        if (timer <= kEpsilon) pushEvent(kEventSleep);
    });
    state(kReadyFire)->setUpdate([this, dtOf](void* a) { updateReadyFire(dtOf(a)); });
    state(kCharging)->setUpdate([this, dtOf](void* a) {
        timer -= dtOf(a);
        if (timer <= kEpsilon) {
            pushEvent(kReady);
            // The burst is refilled on leaving charging as well as on entering ready-fire.
            chargesLeft = chargeVolume;
        }
    });
    state(kWaitTarget)->setUpdate([this, dtOf](void* a) {
        timer -= dtOf(a);
        if (timer <= kEpsilon) pushEvent(kRelax);
    });
    state(kMove)->setUpdate([this, dtOf](void* a) {
        // With alwaysMove set, this state never calls moveStep.
        if (!alwaysMove) moveStep(dtOf(a));
    });
    state(kStop)->setUpdate([this, dtOf](void* a) { stopUpdate(dtOf(a)); });
    state(kDeath)->setUpdate([this, dtOf](void* a) {
        timer -= dtOf(a);
        deathUpdate(dtOf(a));
        // deathUpdate runs before the check, so it also sees the frame on which the timer runs
        // out.
        if (timer <= 0) pushEvent(kEventStop);
    });
}

MachineUnit::~MachineUnit() = default;

void MachineUnit::setTarget(engine::Node* target) {
    pushEvent(target ? kSeeTarget : kNoTarget);
    process();
    target_ = target;
}

void MachineUnit::updateState(float dt) {
    // Nothing runs before the machine has a current state.
    if (FiniteState::State* current = currentState()) current->update(&dt);
}

void MachineUnit::updateReadyFire(float dt) {
    readyFireUpdate(dt);
    if (!isInState(kReadyFire)) return;  // the flight may have ended in an impact
    // With havetarget on, losing the target leaves the burst at once without firing.
    if (haveTarget && !target_) {
        pushEvent(kNoTarget);
        return;
    }
    // A delay shorter than the frame fires several shots now.
    for (;;) {
        timer -= dt;
        if (timer > kEpsilon) return;
        // An empty burst moves to charging instead of firing.
        if (chargesLeft < 1) {
            pushEvent(kCharge);
            return;
        }
        // The overshoot carries into the next delay: a timer of -0.004 with a delay of 0.5
        // restarts at 0.496.
        timer = readyFireDelay + timer;
        // Shots are numbered from 0 within the burst: with chargeVolume 3 they are 0, 1 and 2.
        fire(chargeVolume - chargesLeft);
        --chargesLeft;
        // A shot that leaves ready-fire ends the loop.
        if (!isInState(kReadyFire)) return;
    }
}

void MachineUnit::loadParams(const pugi::xml_node& node) {
    pugi::xml_node readyfire = node.child("state_readyfire");
    // Every value read passes the current one as its fallback, so only what the description gives
    // replaces a field.
    chargeVolume = xmlnumbers::integer(readyfire, "charge_volume", chargeVolume);
    readyFireDelay = xmlnumbers::real(readyfire, "delay", readyFireDelay);
    haveTarget = paramBool(readyfire.attribute("havetarget"), haveTarget);
    readDuration(node, "state_waittarget", waitTargetDuration);
    readDuration(node, "state_cocking", cockingDuration);
    readDuration(node, "state_charging", chargingDuration);
    readDuration(node, "state_relaxation", relaxationDuration);
    readDuration(node, "state_death", deathDuration);
    alwaysMove = paramBool(node.child("state_move").attribute("alwaysmove"), alwaysMove);
}

// Child elements of the machine are ignored for units.
void MachineUnit::loadChild(const pugi::xml_node&) {}
