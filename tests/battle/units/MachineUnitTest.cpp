/*
 * Drives the tower state machine on the battle fixture. armedTower loads a tower from tower.xml at
 * (500, 500), puts a creep with 1000 health 10 units away, places both on the board and logs the
 * tower's shoot, ready-fire, charging, death and sleep events. Each test then sets targets, pushes
 * events or steps frames and compares the logged event order, the state reached and the field's
 * lists of removed units, covering bursts, charging, timers, reset, paired units and text actions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleFixtures.h"
#include "battle/units/Targeting.h"

using battletest::BattleTest;
using engine::Vec2;

namespace {

class MachineUnitTest : public BattleTest {
protected:
    // A tower from the fixture with one creep in range.
    Unit* armedTower() {
        // Each call loads a fresh tower and replaces the board, so a loop over cases starts clean
        // every time.
        Unit* tower = loadUnit("tower.xml");
        tower->setPosition(Vec2(500, 500));
        creep = makeUnit(Unit::kCreep, {510, 500}, 1000);
        field.board = {tower, creep};
        listen(tower);
        return tower;
    }
    void listen(Unit* unit) {
        battletest::listen(unit, &log, {"on_shoot0", "on_shoot1", "on_shoot2", "on_shoot3", "on_readyfire",
                                        "on_charging", "on_die", "on_die_finish", "on_sleep"});
    }

    Unit* creep = nullptr;
    std::vector<std::string> log;
};

// In one 1/60 s frame the tower fires shots 0, 1 and 2 and then charges; each deals 4, so the
// creep falls to 1000 - 12 = 988.
TEST_F(MachineUnitTest, BurstOfThreeInOneFrameThenCharge) {
    Unit* tower = armedTower();
    tower->setTargets({creep});
    ASSERT_TRUE(tower->isInState(MachineUnit::kReadyFire));
    log.clear();
    tower->update(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"on_shoot0", "on_shoot1", "on_shoot2", "on_charging"}));
    EXPECT_TRUE(tower->isInState(MachineUnit::kCharging));
    EXPECT_FLOAT_EQ(creep->health(), 1000 - 3 * 4);
}

// With chargeVolume 0 the tower skips every shot and goes straight to charging.
TEST_F(MachineUnitTest, ChargeVolumeZeroChargesWithoutFiring) {
    Unit* tower = armedTower();
    tower->chargeVolume = 0;
    tower->setTargets({creep});
    log.clear();
    tower->update(1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"on_charging"});
}

TEST_F(MachineUnitTest, SetTargetEntersBeforeStoring) {
    Unit* tower = armedTower();
    // The sentinel 1 is neither null nor the creep, so reading null proves the hook ran before the
    // target was stored.
    engine::Node* seenOnEntry = reinterpret_cast<engine::Node*>(1);
    tower->state(MachineUnit::kReadyFire)->addOnEnter([&] { seenOnEntry = tower->target(); });
    tower->setTargets({creep});
    EXPECT_EQ(seenOnEntry, nullptr);
    EXPECT_EQ(tower->target(), creep);
}

// With haveTarget true and no target stored, ready-fire gives up to sleep within one frame despite
// the 10 s delay; with it false the tower keeps waiting in ready-fire.
TEST_F(MachineUnitTest, HaveTargetDecidesWhetherReadyFireGivesUp) {
    struct Case {
        bool haveTarget;
        int state;
    } cases[] = {{true, MachineUnit::kSleep}, {false, MachineUnit::kReadyFire}};
    for (const Case& c : cases) {
        Unit* tower = armedTower();
        tower->haveTarget = c.haveTarget;
        tower->readyFireDelay = 10;
        tower->start(MachineUnit::kReadyFire);
        tower->update(1.0f / 60);
        EXPECT_TRUE(tower->isInState(c.state)) << c.haveTarget;
    }
}

// assignTargets raises kSeeTarget every frame, and this transition re-enters ready-fire each time,
// restarting its 0.1 s delay; six frames would be needed, so 30 frames give 30 entries and no
// shot.
TEST_F(MachineUnitTest, SelfTransitionReentersEveryFrameAndNeverFires) {
    Unit* tower = armedTower();
    tower->readyFireDelay = 0.1f;
    tower->state(MachineUnit::kReadyFire)->addTransition(MachineUnit::kSeeTarget, MachineUnit::kReadyFire);
    for (int frame = 0; frame < 30; ++frame) {
        battle::assignTargets(field.board, field.mapSize());
        tower->update(1.0f / 60);
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_readyfire"), 30);
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_shoot0"), 0);
}

// Death here lasts 0.5 s: 0.25 + 0.2421875 leaves 1/128 s and death holds; only the last 1/128
// reaches exactly zero, after which the tower sleeps, sends on_die_finish once and is removed from
// the field.
TEST_F(MachineUnitTest, DeathTimerEndsAtExactlyZero) {
    Unit* tower = armedTower();
    tower->pushEvent(MachineUnit::kDie);
    ASSERT_TRUE(tower->isInState(MachineUnit::kDeath));
    EXPECT_TRUE(tower->died());
    EXPECT_FLOAT_EQ(tower->health(), 0);
    tower->update(0.25f);
    tower->update(0.2421875f);  // 1/128 left: another state would have ended here
    EXPECT_TRUE(tower->isInState(MachineUnit::kDeath));
    tower->update(0.0078125f);
    EXPECT_TRUE(tower->isInState(MachineUnit::kSleep));
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_die"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_die_finish"), 1);
    EXPECT_EQ(field.removed, std::vector<Unit*>{tower});
}

// Charging ends with 1/128 s of the 1 s reload still left, back in ready-fire with chargesLeft
// refilled to 3, whereas death needs exactly zero.
TEST_F(MachineUnitTest, OtherTimersEndWithinEpsilon) {
    Unit* tower = armedTower();
    tower->setTargets({creep});
    tower->update(1.0f / 60);
    ASSERT_TRUE(tower->isInState(MachineUnit::kCharging));
    tower->update(0.9921875f);  // 1/128 left of the 1 s reload
    EXPECT_TRUE(tower->isInState(MachineUnit::kReadyFire));
    EXPECT_EQ(tower->chargesLeft, 3);
}

// reset from death goes to sleep and clears the targets without finishing death: nothing is
// removed and on_die_finish never fires.
TEST_F(MachineUnitTest, ResetLeavesDeathQuietly) {
    Unit* tower = armedTower();
    tower->setTargets({creep});
    tower->pushEvent(MachineUnit::kDie);
    tower->reset();
    EXPECT_TRUE(tower->isInState(MachineUnit::kSleep));
    EXPECT_TRUE(tower->targets().empty());
    EXPECT_EQ(tower->target(), nullptr);
    EXPECT_TRUE(field.removed.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_die_finish"), 0);
}

// Killing the tower also sets the board unit named by its pair name to 0 health.
TEST_F(MachineUnitTest, PairUnitDiesToo) {
    Unit* tower = armedTower();
    tower->setPairUnitName("twin");
    Unit* twin = makeUnit(Unit::kTower, {0, 0});
    twin->setName("twin");
    field.board.push_back(twin);
    tower->pushEvent(MachineUnit::kDie);
    EXPECT_FLOAT_EQ(twin->health(), 0);
}

TEST_F(MachineUnitTest, PushEventActionText) {
    Unit* tower = armedTower();
    // The text "push_event:die" becomes a callback that pushes the die event onto the unit it is
    // called with.
    MenuCallback callback = tower->get_callback_by_description("push_event:die");
    ASSERT_TRUE(callback);
    callback(tower);
    EXPECT_TRUE(tower->isInState(MachineUnit::kDeath));
}

} // namespace
