/*
 * Checks the battle event types that loadEvent builds from XML: unit creation on a circle, area
 * damage, player damage, target killing, the wave generator and wild fire. BattleEventsTest
 * registers the event types, adds the skills data to the search paths and wires in a FakeWaveBoard
 * that records every spawn, with the wave health rate set to 1.5. Each test parses one element
 * into an event, executes it on a unit or a plain node, and inspects what the battle field or the
 * wave board recorded. Timed behaviour is driven by stepping the engine scheduler with frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <pugixml.hpp>

#include "battle/BattleFixtures.h"
#include "battle/common/BattleRandom.h"
#include "battle/events/BattleTypes.h"
#include "battle/events/EventAreaDamage.h"
#include "battle/events/EventCreateUnit.h"
#include "battle/events/EventKillTarget.h"
#include "battle/events/EventPlayerDamage.h"
#include "battle/events/EventWaveGenerator.h"
#include "battle/events/EventWildFire.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveSeams.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/FileUtils.h"
#include "ml/widgets/NodeExt_.h"

using battletest::BattleTest;
using engine::Vec2;

namespace {

// Answers with an empty route list and with level and mode 0, keeps every spawned wave unit in
// spawns, and ignores the progress notifications.
class FakeWaveBoard : public battle::WaveBoard {
public:
    const std::vector<battle::Route>& routes() const override { return routeList; }
    int levelIndex() const override { return 0; }
    int gameMode() const override { return 0; }
    void spawnWaveUnit(const battle::WaveSpawn& spawn) override { spawns.push_back(spawn); }
    void setBattleStarted() override {}
    void setWaveFinished() override {}
    void setAllWavesGenerated() override {}

    std::vector<battle::Route> routeList;
    std::vector<battle::WaveSpawn> spawns;
};

class BattleEventsTest : public BattleTest {
protected:
    // The 1.5 wave health rate multiplies each wave entry's own rate; the wave generator test
    // checks 2 x 1.5 = 3.
    void SetUp() override {
        BattleTest::SetUp();
        battle::registerBattleTypes();
        auto* files = engine::FileUtils::getInstance();
        oldPaths = files->getSearchPaths();
        // The skills data supplies the walker and the units that the events spawn.
        files->addSearchPath(battletest::dataFile("skills"), true);
        battle::setWaveBoard(&waves);
        WaveGenerator::shared().setHealthRate(1.5f);
    }
    void TearDown() override {
        // The shared generator and the board pointer are cleared before waves is destroyed along
        // with the fixture.
        WaveGenerator::shared().reset();
        battle::setWaveBoard(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(oldPaths);
        BattleTest::TearDown();
    }

    // Builds the event from the root element; a parse failure fails the test and shows the text.
    engine::IntrusivePtr<EventBase> event(const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return loadEvent(doc.document_element());
    }
    // Loads the walker from the skills data and places it, by default at (500, 500).
    Unit* walker(Vec2 position = {500, 500}) {
        Unit* unit = loadUnit("skills/walker.xml");
        EXPECT_NE(unit, nullptr);
        unit->setPosition(position);
        return unit;
    }
    // Steps the scheduler count times, so scheduled tasks see count x dt seconds: 4 frames of 0.5
    // make 2 seconds.
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->getScheduler()->update(dt);
    }

    // Off the scene, with nothing left in the scheduler under its address.
    static void stop(Unit* unit) {
        unit->onExit();
        unit->cleanup();
    }

    FakeWaveBoard waves;
    std::vector<std::string> oldPaths;
};

TEST_F(BattleEventsTest, TypesAreRegisteredUnderTheirNames) {
    battle::registerBattleTypes();  // a second call changes nothing
    struct Case {
        const char* name;
        const std::type_info& type;
    } cases[] = {{"createunit", typeid(EventCreateUnit)},       {"createwildfire", typeid(EventWildFire)},
                 {"areadamage", typeid(EventAreaDamage)},       {"wavegenerator", typeid(EventWaveGenerator)},
                 {"playerdamage", typeid(EventPlayerDamage)},   {"killtarget", typeid(EventKillTarget)}};
    for (const Case& c : cases) {
        engine::IntrusivePtr<EventBase> made = EventBase::create(c.name);
        ASSERT_TRUE(made) << c.name;
        // typeid on the object through a reference reports its dynamic type, which is the class
        // registered under the name.
        const EventBase& object = *made;
        EXPECT_EQ(typeid(object), c.type) << c.name;
    }
}

TEST_F(BattleEventsTest, CreateUnitPlacesUnitsOnACircleWithTheSourcesRewardRateAndRoute) {
    // A fixed seed makes the random start angle on the circle repeatable.
    battle::seedRandom(7);
    Unit* source = walker();
    battle::RoutePoints route(3);
    route[0].position = {100, 100};
    route[1].position = {200, 100};
    route[2].position = {300, 100};
    source->mover().setRoute(route);
    source->mover().setPosition({400, 300});
    source->setReward(7);
    source->setHealthRate(2);

    // The names list tolerates spaces after the commas, so this spawns three imps.
    event("<createunit units='imp, imp,imp' radius='50'/>")->execute(source);

    ASSERT_EQ(field.spawned.size(), 3u);
    std::vector<float> angles;
    // Each unit takes the source's reward 7 and health rate 2 (base health 4 becomes 8), a copy of
    // its three route points, the move state, and a spot 50 from the source.
    for (const auto& unit : field.spawned) {
        EXPECT_EQ(unit->reward(), 7);
        EXPECT_FLOAT_EQ(unit->healthRate(), 2);
        EXPECT_FLOAT_EQ(unit->health(), 8) << "base health 4 at the source's rate";
        EXPECT_EQ(unit->mover().remainingPoints().size(), 3u);
        EXPECT_TRUE(unit->isInState(MachineUnit::kMove));
        const Vec2 offset = unit->getPosition() - source->getPosition();
        EXPECT_NEAR(std::hypot(offset.x, offset.y), 50, 1e-3);
        EXPECT_EQ(unit->mover().position(), unit->getPosition());
        angles.push_back(std::atan2(offset.y, offset.x) * 180 / 3.14159265f);
    }
    // Three units split the circle into steps of 360 / 3 = 120 degrees; remainder folds each
    // difference into -180..180 first.
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_NEAR(std::remainder(angles[i] - angles[i - 1], 360.0f), 120, 1e-2);
    EXPECT_LE(std::fabs(angles[0]), 120.0f) << "turned by at most 360 / n degrees";
}

TEST_F(BattleEventsTest, CreateUnitNeedsNamesAUnitAndLoadableFiles) {
    Unit* source = walker();
    // No names, a source that is not a Unit, and an unloadable name each spawn nothing.
    event("<createunit radius='50'/>")->execute(source);
    event("<createunit units='imp'/>")->execute(NodeExt_::create());
    event("<createunit units='nobody'/>")->execute(source);
    EXPECT_TRUE(field.spawned.empty());

    // The unloadable name is skipped, and the loadable one after it still spawns.
    event("<createunit units='nobody,imp'/>")->execute(source);
    ASSERT_EQ(field.spawned.size(), 1u);
    EXPECT_TRUE(field.spawned[0]->mover().remainingPoints().empty());
    EXPECT_FALSE(field.spawned[0]->finishedRoute()) << "a source without a route leaves its units standing";
}

TEST_F(BattleEventsTest, AreaDamageHurtsTheSideOfItsBorrowedKindAndRestoresTheUnit) {
    struct Case {
        const char* attributes;
        std::vector<float> after;  // tower, hero, creep, far tower
    } cases[] = {
        {"radius='100' asunittype='creep'", {6, 6, 10, 10}},
        {"radius='100'", {10, 10, 6, 10}},
        {"radius='300' asunittype='creep'", {6, 6, 10, 6}},
    };
    // The bomb, a creep with damage 4 at (500, 500), has a unit 40 to its right, below and to its
    // left, and a tower 200 away, all at health 10. With asunittype='creep' it hurts the tower and
    // the hero (10 - 4 = 6). Without that attribute only the creep is hurt. Radius 300 also
    // reaches the far tower.
    for (const Case& c : cases) {
        field.board.clear();
        Unit* bomb = makeUnit(Unit::kCreep, {500, 500});
        bomb->effects().damage = 4;
        bomb->setRadius(5);
        bomb->setSectorAngle(30);
        field.board = {makeUnit(Unit::kTower, {540, 500}), makeUnit(Unit::kHero, {500, 540}),
                       makeUnit(Unit::kCreep, {460, 500}), makeUnit(Unit::kTower, {700, 500})};

        event(std::string("<areadamage ") + c.attributes + "/>")->execute(bomb);

        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(field.board[i]->health(), c.after[i]) << c.attributes << ", unit " << i;
        // The event changes the bomb only for the blast; afterwards its radius, sector angle and
        // kind are back to their own values.
        EXPECT_FLOAT_EQ(bomb->radius(), 5);
        EXPECT_FLOAT_EQ(bomb->sectorAngle(), 30);
        EXPECT_EQ(bomb->kind(), Unit::kCreep);
    }
}

TEST_F(BattleEventsTest, PlayerDamageChargesOrGivesLives) {
    struct Case {
        const char* xml;
        int lives;
    } cases[] = {{"<playerdamage/>", 1}, {"<playerdamage damage='3'/>", 3}, {"<playerdamage damage='-2'/>", -2}};
    // No damage attribute charges 1 life, and a negative damage is passed on as it is, which gives
    // lives.
    for (const Case& c : cases) {
        field.levelDamage.clear();
        event(c.xml)->execute(NodeExt_::create());
        EXPECT_EQ(field.levelDamage, std::vector<int>{c.lives}) << c.xml;
    }
}

TEST_F(BattleEventsTest, KillTargetKillsTheNamedUnitOrTheFirstTarget) {
    struct Case {
        const char* xml;
        std::vector<float> after;  // named orc, first target, second target
    } cases[] = {
        {"<killtarget target='orc'/>", {0, 10, 10}},
        {"<killtarget/>", {10, 0, 10}},
        {"<killtarget target='troll'/>", {10, 10, 10}},
    };
    // The orc is found on the board by name. Without a target attribute, the tower's first target
    // dies. An unknown name kills nobody and does not fall back to the targets.
    for (const Case& c : cases) {
        Unit* orc = makeUnit(Unit::kCreep, {100, 100});
        orc->setName("orc");
        Unit* first = makeUnit(Unit::kCreep, {110, 100});
        Unit* second = makeUnit(Unit::kCreep, {120, 100});
        field.board = {orc, first, second};
        Unit* tower = makeUnit(Unit::kTower, {100, 120});
        tower->setTargets({first, second});

        event(c.xml)->execute(tower);
        event(c.xml)->execute(NodeExt_::create());  // not a unit: nothing

        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(field.board[i]->health(), c.after[i]) << c.xml << ", unit " << i;
    }
    Unit* idle = makeUnit(Unit::kTower, {0, 0});
    // A unit with no targets must simply do nothing.
    event("<killtarget/>")->execute(idle);  // no targets: nothing to do
}

TEST_F(BattleEventsTest, WaveGeneratorSpawnsItsPrivateWaveOnceWhileTheUnitHalts) {
    Unit* nest = walker();
    std::vector<std::string> log;
    // Logs the nest's on_stop and on_move messages to see when value='stop' halts the nest and
    // when it releases it.
    battletest::listen(nest, &log, {"on_stop", "on_move"});
    nest->onEnter();
    auto generate = event(
        "<wavegenerator command='generate' value='stop'>"
        "<wave name='imp' count='3' delay='1' healthrate='2' score='5' routeindex='1' routesubtype='left'/>"
        "</wavegenerator>");

    // Halting is immediate: on_stop arrives before any frame runs.
    generate->execute(nest);
    EXPECT_EQ(log, std::vector<std::string>{"on_stop"});
    frames(1, 0.5f);
    EXPECT_EQ(waves.spawns.size(), 1u) << "the first entry has no delay";
    // At 2 seconds the spawns at 0, 1 and 2 seconds make three; on_move comes one frame later, at
    // 2.5 seconds.
    frames(3, 0.5f);
    ASSERT_EQ(waves.spawns.size(), 3u);
    for (const battle::WaveSpawn& spawn : waves.spawns) {
        EXPECT_EQ(spawn.unitName, "imp");
        // score becomes the reward, and routesubtype 'left' becomes 1.
        EXPECT_EQ(spawn.reward, 5u);
        EXPECT_FLOAT_EQ(spawn.healthRate, 3) << "entry rate times the level's wave rate";
        EXPECT_EQ(spawn.routeIndex, 1);
        EXPECT_EQ(spawn.routeSubtype, 1);
    }
    EXPECT_EQ(log.size(), 1u) << "still halted";
    frames(1, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"on_stop", "on_move"}));

    // Executing again still halts and releases the nest within five frames.
    generate->execute(nest);
    frames(5, 0.5f);
    EXPECT_EQ(waves.spawns.size(), 3u) << "the entries are used up";
    EXPECT_EQ(log, (std::vector<std::string>{"on_stop", "on_move", "on_stop", "on_move"}));
    stop(nest);
}

TEST_F(BattleEventsTest, WaveGeneratorTaskEndsWithTheUnitOrTheBattle) {
    struct Case {
        const char* label;
        std::function<void(Unit*)> end;
    } cases[] = {
        {"unit dead", [](Unit* unit) { unit->setHealth(0); }},
        {"battle gone", [](Unit*) { battle::setBattleField(nullptr); }},
    };
    for (const Case& c : cases) {
        waves.spawns.clear();
        // Restored on each pass, because the second case clears the battle field.
        battle::setBattleField(&field);
        Unit* nest = walker();
        nest->onEnter();
        auto generate = event("<wavegenerator command='generate'><wave name='imp' count='3' delay='1'/></wavegenerator>");
        generate->execute(nest);
        frames(1, 0.5f);
        // Ending after the first spawn must cancel the task, which is scheduled on the unit under
        // EventWaveGenerator:: plus the event's unique id.
        c.end(nest);
        frames(6, 0.5f);
        EXPECT_EQ(waves.spawns.size(), 1u) << c.label;
        EXPECT_FALSE(nest->isScheduled("EventWaveGenerator::" + std::to_string(generate->getUniqueId()))) << c.label;
        stop(nest);
    }
    // The last case cleared the field, so it is restored for the check of the spawn command.
    battle::setBattleField(&field);
    waves.spawns.clear();
    Unit* idle = walker();
    idle->onEnter();
    event("<wavegenerator command='spawn'><wave name='imp' count='1'/></wavegenerator>")->execute(idle);
    frames(2, 0.5f);
    EXPECT_TRUE(waves.spawns.empty()) << "only \"generate\" starts the wave";
    stop(idle);
}

TEST_F(BattleEventsTest, WildFireStartsOnTheTargetWithItsParent) {
    struct Case {
        const char* xml;
        bool started;
    } cases[] = {
        {"<createwildfire action='shoot' direction='135' parent='..'/>", true},
        {"<createwildfire action='shoot' direction='90' parent='..'/>", false},
        {"<createwildfire action='shoot' direction='45' parent='nowhere'/>", false},
        {"<createwildfire action='burn' parent='..'/>", true},
        {"<createwildfire action='burn' target='missing'/>", false},
    };
    // The unit sits in layer so that '..' has a parent to resolve to.
    engine::IntrusivePtr<engine::Node> layer(engine::Node::create());
    Unit* unit = makeUnit(Unit::kCreep, {10, 10});
    layer->addChild(unit);
    for (const Case& c : cases) {
        field.wildFires.clear();
        event(c.xml)->execute(unit);
        ASSERT_EQ(field.wildFires.size(), c.started ? 1u : 0u) << c.xml;
        if (!c.started) continue;
        // A started fire names the executing unit as its node and the layer, reached through '..',
        // as its parent.
        EXPECT_EQ(field.wildFires[0].node, unit) << c.xml;
        EXPECT_EQ(field.wildFires[0].parent, layer.get()) << c.xml;
    }
    // The action and direction attributes pass into the record as given.
    event("<createwildfire action='shoot' direction='315' parent='..'/>")->execute(unit);
    ASSERT_EQ(field.wildFires.size(), 1u);
    EXPECT_EQ(field.wildFires[0].action, "shoot");
    EXPECT_EQ(field.wildFires[0].direction, 315);
}

} // namespace
