/*
 * Exercises units from several sides: how `battle::assignTargets` and `battle::canTarget` pick
 * targets, how stacked effects, armor, criticals and kills change a unit over `update` steps,
 * which events firing and turning emit, and what loading a description or setting a bad property
 * leaves behind and logs. Units come from the `BattleTest` helpers `makeUnit` and `loadUnit`, and
 * where a third argument is given it is the starting health; the default tests here start from 10.
 * Several tests change process-wide state (the log sink, the resource root, the tower gear) and
 * put it back before any `ASSERT` can return early.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "battle/common/BattleRandom.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/Targeting.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/BattleFixtures.h"

using battletest::BattleTest;
using engine::Vec2;

namespace {

// Adds nothing to `BattleTest`; `field`, `keep`, `makeUnit` and `loadUnit` all come from that
// fixture.
class UnitTest : public BattleTest {};

// The tower may hold one target, and the test checks that the choice follows the order of `board`,
// not distance: `first` is 20 away and `closest` only 5, yet `first` comes earlier in the list.
TEST_F(UnitTest, TargetLeavingRangeIsDroppedAndNextInBoardOrderTaken) {
    Unit* tower = makeUnit(Unit::kTower, {500, 500});
    xmlLoader::set_property(tower, "radius", "100");
    xmlLoader::set_property(tower, "maxtargets", "1");
    Unit* first = makeUnit(Unit::kCreep, {520, 500});
    Unit* second = makeUnit(Unit::kCreep, {580, 500});
    Unit* closest = makeUnit(Unit::kCreep, {505, 500});
    const Unit::Targets board{tower, first, second, closest};

    battle::assignTargets(board, field.mapSize());
    ASSERT_EQ(tower->targets().size(), 1u);
    EXPECT_EQ(tower->targets()[0].get(), first);

    battle::assignTargets(board, field.mapSize());
    EXPECT_EQ(tower->targets()[0].get(), first) << "a valid target is kept";

    // At x 700 the creep is 200 away, outside the radius of 100, so the next search drops it and
    // takes `second`, 80 away, while `closest` still loses on board order.
    first->setPosition(Vec2(700, 500));
    battle::assignTargets(board, field.mapSize());
    ASSERT_EQ(tower->targets().size(), 1u);
    EXPECT_EQ(tower->targets()[0].get(), second) << "board order, not distance";
    EXPECT_EQ(first->targets().size(), 0u) << "creeps never take targets";
}

// Range is measured with the vertical distance scaled by 1.5 before it is compared with the
// radius, and a distance exactly equal to the radius still counts as in range.
TEST_F(UnitTest, RangeIsAFlattenedEllipseInsideTheMapMargin) {
    struct Case {
        Vec2 candidate;
        bool inRange;
    } cases[] = {
        {{590, 580}, true},    // 90^2 + (1.5*80)^2 == 150^2 exactly
        {{590, 581}, false},
        {{650, 500}, true},
        {{500, 401}, true},    // 1.5 * 99 = 148.5
        {{500, 399}, false},   // 1.5 * 101 > 150
    };
    Unit* tower = makeUnit(Unit::kTower, {500, 500});
    xmlLoader::set_property(tower, "radius", "150");
    for (const Case& c : cases) {
        Unit* creep = makeUnit(Unit::kCreep, c.candidate);
        EXPECT_EQ(battle::canTarget(creep, tower, field.mapSize()), c.inRange) << c.candidate.x << "," << c.candidate.y;
    }

    // Both creeps are well within radius 100 of the tower, yet x 5 is refused and x 6 accepted, so
    // the refusal comes from a margin at the map edge, not from range.
    Unit* edgeTower = makeUnit(Unit::kTower, {10, 10});
    xmlLoader::set_property(edgeTower, "radius", "100");
    EXPECT_FALSE(battle::canTarget(makeUnit(Unit::kCreep, {5, 20}), edgeTower, field.mapSize()));
    EXPECT_TRUE(battle::canTarget(makeUnit(Unit::kCreep, {6, 20}), edgeTower, field.mapSize()));
    EXPECT_FALSE(battle::canTarget(makeUnit(Unit::kHero, {12, 12}), edgeTower, field.mapSize())) << "same side";
    // The third argument of `makeUnit` is the health, so a creep made with 0 counts as dead and
    // cannot be a target.
    EXPECT_FALSE(battle::canTarget(makeUnit(Unit::kCreep, {12, 12}, 0), edgeTower, field.mapSize())) << "dead";
}

// An empty `allowtargets` accepts every layer, a comma list accepts only the layers it names, and
// `any` accepts all of them.
TEST_F(UnitTest, AllowedLayers) {
    struct Case {
        const char* allow;
        const char* layer;
        bool accepted;
    } cases[] = {
        {"", "sky", true}, {"", "sea", true}, {"earth", "sky", false}, {"earth,sky", "sky", true},
        {"any", "sea", true}, {"sky", "earth", false},
    };
    for (const Case& c : cases) {
        Unit* tower = makeUnit(Unit::kTower, {500, 500});
        xmlLoader::set_property(tower, "radius", "100");
        xmlLoader::set_property(tower, "allowtargets", c.allow);
        Unit* creep = makeUnit(Unit::kCreep, {510, 500});
        xmlLoader::set_property(creep, "unitlayer", c.layer);
        EXPECT_EQ(battle::canTarget(creep, tower, field.mapSize()), c.accepted) << c.allow << " / " << c.layer;
    }
}

// When two ice records are stacked, the stronger rate (2 from the first) and the longer time (5
// from the second) are kept, even though they come from different records.
TEST_F(UnitTest, DamageOverTimeKeepsStrongerRateAndLongerTime) {
    Unit* creep = makeUnit(Unit::kCreep, {0, 0});
    EffectRecord first, second;
    first.iceRate = 2;
    first.iceTime = 3;
    second.iceRate = 1;
    second.iceTime = 5;
    creep->applyEffects(first);
    creep->applyEffects(second);
    EXPECT_FLOAT_EQ(creep->effects().extendedDamageRate, 2);
    EXPECT_FLOAT_EQ(creep->effects().extendedDamageTimeLeft, 5);
    EXPECT_FLOAT_EQ(creep->effects().ice, 11);

    // One second at rate 2 takes the health from 10 to 8; after 5 more seconds the kept time of 5
    // has run out, and both the rate and the ice value are back to 0.
    creep->update(1);
    EXPECT_FLOAT_EQ(creep->health(), 8);
    creep->update(5);
    EXPECT_FLOAT_EQ(creep->effects().extendedDamageRate, 0);
    EXPECT_FLOAT_EQ(creep->effects().ice, 0);
}

// The slower multiplier, 0.5, wins over 0.8, and the slow lasts for its own 2 seconds, not for the
// weaker record's 1 second.
TEST_F(UnitTest, StrongestSlowWinsAndEndsWithItsTime) {
    Unit* creep = makeUnit(Unit::kCreep, {0, 0});
    xmlLoader::set_property(creep, "velocity", "40");
    EffectRecord strong, weak;
    strong.velocityRate = 0.5f;
    strong.velocityTime = 2;
    weak.velocityRate = 0.8f;
    weak.velocityTime = 1;
    creep->applyEffects(strong);
    creep->applyEffects(weak);
    EXPECT_FLOAT_EQ(creep->effects().velocityMoveRate, 0.5f);
    // A velocity of 40 at rate 0.5 gives a speed of 20; after 2.5 seconds in all the 2-second slow
    // has ended, so the speed is 40 again.
    creep->update(1);
    EXPECT_FLOAT_EQ(creep->mover().currentSpeed(), 20);
    creep->update(1.5f);
    EXPECT_FLOAT_EQ(creep->mover().currentSpeed(), 40);
    EXPECT_FLOAT_EQ(creep->effects().velocityMoveRate, 1);
}

// The hit leaves health at 10 but still records the tower as the last attacker, and it hands the
// creep the tower's fire effect; one second of fire at rate 1 then takes the health to 9, so armor
// does not block it.
TEST_F(UnitTest, FullArmorStopsHitsButNotDamageOverTime) {
    Unit* tower = makeUnit(Unit::kTower, {0, 0});
    tower->effects().damage = 5;
    tower->effects().fireRate = 1;
    tower->effects().fireTime = 2;
    Unit* creep = makeUnit(Unit::kCreep, {0, 0});
    creep->effects().armor = 100;
    creep->applyDamage(tower, 1);
    EXPECT_FLOAT_EQ(creep->health(), 10);
    EXPECT_EQ(creep->lastAttacker(), tower);
    creep->update(1);
    EXPECT_FLOAT_EQ(creep->health(), 9);
}

// Seeding the battle random source before each run must give the same result twice. Twenty hits of
// 1 damage against 1000 health leave 980 if none is critical and 940 if all are critical at 3x, so
// the expected health lies strictly between the two.
TEST_F(UnitTest, CriticalRollsAreReproducibleWithTheSeed) {
    auto run = [&] {
        battle::seedRandom(42);
        Unit* tower = makeUnit(Unit::kTower, {0, 0});
        tower->effects().damage = 1;
        tower->effects().crit = 0.5f;
        tower->effects().critvalue = 3;
        Unit* creep = makeUnit(Unit::kCreep, {0, 0}, 1000);
        for (int i = 0; i < 20; ++i) creep->applyDamage(tower, 1);
        return creep->health();
    };
    const float health = run();
    EXPECT_FLOAT_EQ(run(), health);
    EXPECT_LT(health, 980) << "some hits were critical";
    EXPECT_GT(health, 940) << "not all hits were critical";
}

// The `fraglevel_1` event fires exactly on the 50th kill, not before it and not again on the 51st,
// and `fraglevel_2` is never reached.
TEST_F(UnitTest, FragLevelFiresOnceAtFifty) {
    Unit* tower = makeUnit(Unit::kTower, {0, 0});
    std::vector<std::string> log;
    battletest::listen(tower, &log, {"fraglevel_1", "fraglevel_2"});
    for (int i = 0; i < 49; ++i) tower->addKill();
    EXPECT_TRUE(log.empty());
    tower->addKill();
    tower->addKill();
    EXPECT_EQ(log, std::vector<std::string>{"fraglevel_1"});
    EXPECT_EQ(tower->killCount(), 51);
}

// A bullet's `fire` emits none of the four shot events, while a tower emits all four, in the order
// listed.
TEST_F(UnitTest, FiringEventsAndBulletsNeverShoot) {
    std::vector<std::string> log;
    const std::vector<std::string> names{"on_shoot", "on_shoot1", "on_shoot1_byangle-1", "on_shoot_byangle-1"};
    Unit* bullet = makeUnit(Unit::kBullet, {0, 0});
    battletest::listen(bullet, &log, names);
    bullet->fire(1);
    EXPECT_TRUE(log.empty());

    Unit* tower = makeUnit(Unit::kTower, {0, 0});
    battletest::listen(tower, &log, names);
    tower->fire(1);
    EXPECT_EQ(log, names);
}

// Damage 20 against health 10 kills the creep with one shot. The board is placed in `field` so
// that `fire` can find the target, and `field.shotsAt` records that target.
TEST_F(UnitTest, DirectHitKillCountsTwice) {
    Unit* tower = makeUnit(Unit::kTower, {500, 500});
    tower->effects().damage = 20;
    xmlLoader::set_property(tower, "radius", "100");
    xmlLoader::set_property(tower, "maxtargets", "1");
    Unit* creep = makeUnit(Unit::kCreep, {510, 500});
    field.board = {tower, creep};
    battle::assignTargets(field.board, field.mapSize());
    tower->fire(0);
    EXPECT_LE(creep->health(), 0);
    EXPECT_EQ(tower->killCount(), 2);
    EXPECT_EQ(field.shotsAt, std::vector<Unit*>{creep});
}

// The tower faces angle 0 with a 30-degree sector. Only the creep straight ahead is hit: the one
// behind it and the friendly hero on the same spot keep their 10 health. `killScore` and
// `killCount` are checked against the values the test expects for that one kill.
TEST_F(UnitTest, AreaDamageHitsEnemiesInSectorAndScoresKills) {
    Unit* tower = makeUnit(Unit::kTower, {500, 500});
    tower->effects().damage = 10;
    tower->setLevel(1);
    xmlLoader::set_property(tower, "radius", "100");
    xmlLoader::set_property(tower, "damagebysector", "yes");
    xmlLoader::set_property(tower, "sectorangle", "30");
    tower->mover().setAllowedAngles({0});
    tower->mover().setDirection({1, 0});
    tower->moveTo(tower->getPosition());  // faces angle 0
    Unit* ahead = makeUnit(Unit::kCreep, {550, 500});
    Unit* behind = makeUnit(Unit::kCreep, {450, 500});
    Unit* friendly = makeUnit(Unit::kHero, {550, 500});
    battle::damageArea(tower, {tower, ahead, behind, friendly}, &field);
    EXPECT_LE(ahead->health(), 0);
    EXPECT_FLOAT_EQ(behind->health(), 10);
    EXPECT_FLOAT_EQ(friendly->health(), 10);
    EXPECT_FLOAT_EQ(field.killScore, 10.0f / 2);
    EXPECT_EQ(tower->killCount(), 2);
}

// A health rate of 2 doubles the full health from 10 to 20. The single `setHealth` call reaches
// the listener registered under key 1 once, and it passes the new full health.
TEST_F(UnitTest, HealthRateAndListeners) {
    Unit* creep = makeUnit(Unit::kCreep, {0, 0});
    std::vector<std::pair<float, float>> heard;
    creep->addHealthListener(1, [&](float h, float full) { heard.emplace_back(h, full); });
    creep->setHealthRate(2);
    EXPECT_FLOAT_EQ(creep->fullHealth(), 20);
    creep->setHealth(15);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].second, 20);
}

// The expected values mirror the test data file `tower.xml`; asking for a file that does not exist
// returns null rather than a unit.
TEST_F(UnitTest, LoadsDescription) {
    Unit* tower = loadUnit("tower.xml");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->kind(), Unit::kTower);
    EXPECT_FLOAT_EQ(tower->radius(), 100);
    EXPECT_EQ(tower->maxTargets(), 1);
    EXPECT_TRUE(tower->allowedLayers().empty());
    EXPECT_FLOAT_EQ(tower->effects().damage, 4);
    EXPECT_FLOAT_EQ(tower->effects().critvalue, 1);
    EXPECT_EQ(tower->chargeVolume, 3);
    EXPECT_TRUE(tower->isInState(MachineUnit::kSleep));
    EXPECT_EQ(tower->upgradeLevel(), -1);
    EXPECT_EQ(loadUnit("missing.xml"), nullptr);
}

// Fields that `bad.xml` leaves out or gets wrong fall back to defaults. With no state machine the
// unit has no current state, and `update` must still run without one.
TEST_F(UnitTest, BadDescriptionReadsDefaults) {
    Unit* unit = loadUnit("bad.xml");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->kind(), Unit::kNoKind);
    EXPECT_EQ(unit->layer(), Unit::kEarth);
    EXPECT_FLOAT_EQ(unit->radius(), 0);
    EXPECT_FLOAT_EQ(unit->health(), 7);
    EXPECT_EQ(unit->allowedLayers(), (std::vector<int>{Unit::kSky, Unit::kEarth}));
    EXPECT_EQ(unit->currentState(), nullptr) << "no machine_unit: inert";
    unit->update(0.1f);
    EXPECT_EQ(unit->bulletOffset(0, 90), Vec2(3, 4));
    // Asking for shot 2 when only shot 0 is defined returns entry 0's offset.
    EXPECT_EQ(unit->bulletOffset(2, 45), Vec2(10, 20)) << "short list falls back to entry 0";
    EXPECT_EQ(unit->bulletOffset(0, 0), Vec2(0, 0)) << "the entry with two fields is skipped";
}


// Bullet shot indexes are accepted only from 0 to 63. An index beyond that, including one too
// large for an `int`, is refused with a log line that names the property and the unit, while
// `set_property` still returns true.
TEST_F(UnitTest, BulletShotIndexIsBounded) {
    std::vector<std::string> logged;
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    struct Case {
        const char* name;
        int shot;  // -1: refused
    } cases[] = {
        {"bullet_params0", 0},
        {"bullet_params63", 63},
        {"bullet_params64", -1},
        {"bullet_params2000000000", -1},
        {"bullet_params99999999999", -1},
    };
    for (const Case& c : cases) {
        Unit* unit = makeUnit(Unit::kTower, {100, 100});
        unit->setName("archer");
        logged.clear();
        EXPECT_TRUE(xmlLoader::set_property(unit, c.name, "0,0,0x10")) << c.name;
        const bool kept = c.shot >= 0;
        // A refused index stores nothing, so shot 0 keeps the zero offset.
        EXPECT_EQ(unit->bulletOffset(kept ? c.shot : 0, 0), kept ? Vec2(0, 10) : Vec2(0, 0)) << c.name;
        const bool refused = std::any_of(logged.begin(), logged.end(), [&](const std::string& m) {
            return m.find(std::string(c.name) + " of [archer]: shot index is outside 0..63") != std::string::npos;
        });
        EXPECT_EQ(refused, !kept) << c.name;
    }
    engine::setLogSink({});
}

TEST_F(UnitTest, BadPropertiesAreLoggedWithTheirLine) {
    std::vector<std::string> logged;
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    Unit* unit = loadUnit("typos.xml");
    // The sink is reset before the `ASSERT` below, so an early return cannot leave the sink
    // writing into this test's local vector after it is gone.
    engine::setLogSink({});
    ASSERT_NE(unit, nullptr);
    EXPECT_FLOAT_EQ(unit->radius(), 1);
    EXPECT_EQ(unit->maxTargets(), 2);
    const std::string at = battletest::dataFile("typos.xml") + ":3: ";
    for (const std::string& said : {at + "radius is not a clean number [1O0], read as 1",
                                    at + "maxtargets is not a clean number [2x], read as 2",
                                    at + "bullet_params70: shot index is outside 0..63"}) {
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                                [&](const std::string& m) { return m.find(said) != std::string::npos; }))
            << said;
    }
}

TEST_F(UnitTest, HealthBarShowsWhileHurt) {
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    // The health bar is only built from the source resources, so the root is switched for this one
    // load and restored at once.
    files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
    Unit* tower = loadUnit("tower.xml");
    files->setResourceRoot(oldRoot);
    ASSERT_NE(tower, nullptr);
    IndicatorNode* bar = tower->healthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(tower->getChildByName("health_indicator"), bar);
    const float fullScale = bar->foreground()->getScaleX();
    struct Case {
        float health;
        bool visible;
        float fraction;
    } cases[] = {{10, false, 1}, {5, true, 0.5f}, {0, false, 0}, {-3, false, 0}};
    for (const Case& c : cases) {
        tower->setHealth(c.health);
        EXPECT_EQ(bar->isVisible(), c.visible) << c.health;
        EXPECT_FLOAT_EQ(bar->foreground()->getScaleX(), fullScale * c.fraction) << c.health;
    }
}

// With allowed facings of 0 and 180 and a threshold of 90, a direction change emits the new facing
// and the turn side, and a repeated move in the same direction emits nothing. On earth the z order
// is minus y (-120 at y 120).
TEST_F(UnitTest, FacingRotateEventsAndZOrder) {
    Unit* hero = makeUnit(Unit::kHero, {0, 0});
    std::vector<std::string> log;
    battletest::listen(hero, &log, {"on_rotate0", "on_rotate180", "on_rotate_l", "on_rotate_r", "on_bridge"});
    hero->mover().setAllowedAngles({0, 180});
    hero->mover().setAngleThreshold(90);
    hero->mover().setDirection({-1, 0});
    hero->moveTo({10, 100});
    hero->mover().setDirection({1, 0});
    hero->moveTo({10, 100});
    hero->moveTo({10, 120});
    EXPECT_EQ(log, (std::vector<std::string>{"on_rotate180", "on_rotate_r", "on_rotate0", "on_rotate_l"}));
    EXPECT_EQ(hero->getLocalZOrder(), -120);
    xmlLoader::set_property(hero, "unitlayer", "sky");
    xmlLoader::set_property(hero, "additionalZorder", "5");
    hero->moveTo({10, 100});
    // After the switch to sky with `additionalZorder` 5, y 100 gives 5 + 9000 - 100 = 8905.
    EXPECT_EQ(hero->getLocalZOrder(), 5 + 9000 - 100);

    log.clear();
    // The waypoint callback parses a comma list of `key:value` pairs, and `event:` emits the named
    // event.
    hero->mover().waypointCallback()("speed:2,event:on_bridge");
    EXPECT_EQ(log, std::vector<std::string>{"on_bridge"});
}

// Returns the same fixed factors for every tower name, so each loaded tower is scaled the same
// way.
class DoubleGear : public battle::TowerGear {
public:
    battle::GearFactors factors(const std::string&) const override { return {2, 1.5f, 2, 0.25f, 3}; }
};

TEST_F(UnitTest, GearFactorsApplyAfterLoading) {
    DoubleGear gear;
    // The gear is global and only consulted while loading, so it is cleared right after the load,
    // before the `ASSERT`, so that no other test loads through a pointer to this local.
    battle::setTowerGear(&gear);
    Unit* tower = loadUnit("tower.xml");
    battle::setTowerGear(nullptr);
    ASSERT_NE(tower, nullptr);
    // The base values from `tower.xml` are scaled by the gear: damage 4 becomes 8 and radius 100
    // becomes 150.
    EXPECT_FLOAT_EQ(tower->effects().damage, 8);
    EXPECT_FLOAT_EQ(tower->radius(), 150);
    EXPECT_FLOAT_EQ(tower->chargingDuration, 0.5f);
    EXPECT_FLOAT_EQ(tower->effects().crit, 0.25f);
    EXPECT_FLOAT_EQ(tower->effects().critvalue, 3);
}

// An unknown event pushed to the machine leaves it asleep, `die` moves it to the death state, and
// the `state_move` flag is written through to the unit.
TEST_F(UnitTest, MachineProperties) {
    Unit* tower = loadUnit("tower.xml");
    xmlLoader::set_property(tower, "fsm.push_event", "nosuchevent");
    EXPECT_TRUE(tower->isInState(MachineUnit::kSleep));
    xmlLoader::set_property(tower, "fsm.push_event", "die");
    EXPECT_TRUE(tower->isInState(MachineUnit::kDeath));
    xmlLoader::set_property(tower, "fsm.state_move.alwaysmove", "yes");
    EXPECT_TRUE(tower->alwaysMove);
}

// Each effect pulses from white to its colour and back: with steps of 0.25 the colour is halfway
// after 0.25, peaks at 0.5, and wraps to white at 1. When several effects are active, each
// finishes its whole pulse before the next one begins.
TEST(FadePulseTest, SingleEffectPulsesAndSeveralTakeTurns) {
    FadePulse pulse;
    const FadePulse::Flags none{false, false, false}, fire{true, false, false}, fireAndIce{true, true, false};
    EXPECT_EQ(pulse.step(none, 0.25f), engine::Color3B::white());
    EXPECT_EQ(pulse.step(fire, 0.25f), engine::Color3B(255, 128, 128));  // halfway to red
    EXPECT_EQ(pulse.step(fire, 0.25f), engine::Color3B(255, 0, 0));      // the peak
    EXPECT_EQ(pulse.step(fire, 0.5f), engine::Color3B::white());          // wrapped to 0
    pulse.step(none, 0);

    // Fire shows until its pulse is over, then ice has its turn.
    EXPECT_EQ(pulse.step(fireAndIce, 0.5f), engine::Color3B(255, 0, 0));
    EXPECT_EQ(pulse.step(fireAndIce, 0.5f), engine::Color3B::white());
    EXPECT_EQ(pulse.step(fireAndIce, 0.5f), engine::Color3B(0, 255, 0));
}

TEST_F(UnitTest, FadeColoursFollowTheEffects) {
    // Created directly rather than through `makeUnit`, so it is handed to the fixture's `keep`
    // list by hand.
    auto* unit = UnitWithFadeEffects::create();
    keep.emplace_back(unit);
    xmlLoader::set_property(unit, "color_fire", "0000FF");
    unit->effects().fire = 1;
    unit->effects().extendedDamageTimeLeft = 2;
    // Half a second into the fire pulse gives its peak, the custom blue. Two more seconds use up
    // the damage-over-time time of 2, which ends the fade and returns the unit to white.
    unit->update(0.5f);
    EXPECT_EQ(unit->getColor(), engine::Color3B(0, 0, 255));
    unit->update(2);
    EXPECT_EQ(unit->getColor(), engine::Color3B::white()) << "the damage over time has ended";
}

} // namespace
