#pragma once
// The behaviour machine every unit carries: nine states and nine events built
// here, transitions and start state from the description. Timed states count
// down and push their event; "readyfire" fires bursts.
#include <pugixml.hpp>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "ml/fsm/MachineExt.h"

class MachineUnit : public MachineExt {
public:
    enum StateId { kSleep = 1, kCocking, kRelaxation, kReadyFire, kCharging, kWaitTarget, kMove, kStop, kDeath };
    enum EventId { kSeeTarget = 1, kReady, kCharge, kNoTarget, kRelax, kEventSleep, kEventMove, kEventStop, kDie };
    // Timed states end within this of zero (the death timer ends at exactly zero).
    static constexpr float kEpsilon = 1.0f / 120.0f;

    MachineUnit();
    ~MachineUnit() override;

    // Pushes "seetarget" or "notarget", processes it, and only then stores the
    // target, so the state entered still sees the previous one.
    virtual void setTarget(engine::Node* target);
    virtual int machineQuery() const { return 0; }
    virtual void fire(int shot) { (void)shot; }

    engine::Node* target() const { return target_.get(); }
    void pushMove() { pushEvent(kEventMove); }
    void pushStop() { pushEvent(kEventStop); }
    // Runs the current state's per-frame work.
    void updateState(float dt);
    bool isInState(int id) const { return currentState() && currentState()->getId() == id; }

    float cockingDuration = 0, relaxationDuration = 0, chargingDuration = 0, waitTargetDuration = 0,
          deathDuration = 0, readyFireDelay = 0;
    bool haveTarget = true;
    int chargeVolume = 0;
    int chargesLeft = 0;
    bool alwaysMove = false;
    float timer = 0;

protected:
    // Forgets the target without telling the machine (the unit's reset).
    void dropTarget() { target_.reset(); }
    void loadParams(const pugi::xml_node& node) override;
    void loadChild(const pugi::xml_node& node) override;

    virtual void onSleep() {}
    virtual void onCocking() {}
    virtual void onRelaxation() {}
    virtual void onReadyFire() {}
    virtual void onCharging() {}
    virtual void onWaitTarget() {}
    virtual void onMove() {}
    virtual void onStop() {}
    virtual void onDeath() {}
    virtual void onDeathExit() {}
    virtual void readyFireUpdate(float dt) { (void)dt; }
    virtual void moveStep(float dt) { (void)dt; }
    virtual void stopUpdate(float dt) { (void)dt; }
    virtual void deathUpdate(float dt) { (void)dt; }

private:
    void updateReadyFire(float dt);

    engine::IntrusivePtr<engine::Node> target_;
};
