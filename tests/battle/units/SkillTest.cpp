/*
 * Tests unit skills on the battle fixture: the medic, timed event lists and skill loading, plus a
 * creep that arrives as its skill resumes it and a tower's fence type. owner loads a walker unit
 * and logs its stop, move and healing events, skill parses an XML string into the fixture's
 * document and builds a skill from its root, and count tallies one event name in the log. Tests
 * step skills by hand with update and compare health, the field's shot and level damage lists, and
 * how often the unit halted and resumed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/BattleFixtures.h"
#include "battle/events/BattleTypes.h"
#include "battle/units/UnitSkillMedic.h"
#include "battle/units/UnitSkillRunTasksByTime.h"

using battletest::BattleTest;
using engine::Vec2;

namespace {

class SkillTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle::registerBattleTypes();
    }

    // A unit whose machine re-enters "move" and "stop" on every push, so each push shows in the log.
    Unit* owner(Vec2 position = {500, 500}) {
        Unit* unit = loadUnit("skills/walker.xml");
        EXPECT_NE(unit, nullptr);
        unit->setPosition(position);
        battletest::listen(unit, &log, {"on_stop", "on_move", "on_healing"});
        return unit;
    }
    engine::IntrusivePtr<UnitSkill> skill(const std::string& xml) {
        // The document is a fixture member, so the parsed nodes outlive this call while the skill
        // is built.
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        return UnitSkill::create(doc.document_element());
    }
    int count(const std::string& name) const { return int(std::count(log.begin(), log.end(), name)); }

    pugi::xml_document doc;
    std::vector<std::string> log;
};

// The medic at (500, 500) heals 3 within radius 60, skipping units not named orc or goblin,
// healthy units and dead ones; health is capped, so 8 rises to 10, not 11.
TEST_F(SkillTest, MedicHealsMatchingDamagedUnitsInBoardOrderUpToItsLimit) {
    struct Member {
        const char* name;
        float health;
        bool far;
    };
    struct Case {
        const char* label;
        int maxTargets;
        std::vector<Member> board;
        std::vector<float> after;
    } cases[] = {
        {"one: the first damaged match only", 1,
         {{"orc", 10, false}, {"elf", 5, false}, {"orc", 8, false}, {"orc", 5, false}},
         {10, 5, 10, 5}},
        {"two: a healthy match does not count", 2,
         {{"orc", 10, false}, {"orc", 5, false}, {"orc", 9, true}, {"orc", 5, false}, {"orc", 5, false}},
         {10, 8, 9, 8, 5}},
        {"zero: no limit once someone was healed", 0,
         {{"orc", 5, false}, {"orc", 10, false}, {"orc", 5, false}, {"orc", 0, false}},
         {8, 10, 8, 0}},
        {"zero: a first healthy match ends the scan", 0,
         {{"orc", 10, false}, {"orc", 5, false}},
         {10, 5}},
    };
    for (const Case& c : cases) {
        field.board.clear();
        field.shotsAt.clear();
        log.clear();
        Unit* medic = owner();
        for (const Member& m : c.board) {
            // Near units sit about 45 away, inside radius 60; far ones sit 80 away, outside it.
            Unit* unit = makeUnit(Unit::kCreep, m.far ? Vec2(500, 580) : Vec2(540, 520));
            unit->setName(m.name);
            unit->setHealth(m.health);
            field.board.emplace_back(unit);
        }
        auto medicSkill = skill("<medic radius='60' frequence='1' health='3' duration='0.5' maxtargets='" +
                                std::to_string(c.maxTargets) + "' units='orc, goblin'/>");
        // 1.5 s is more than the frequence of 1, so exactly one heal runs in this update.
        medicSkill->update(1.5f, medic);

        size_t healed = 0;
        for (size_t i = 0; i < c.board.size(); ++i) {
            EXPECT_FLOAT_EQ(field.board[i]->health(), c.after[i]) << c.label << ", unit " << i;
            // A unit counts as healed when its health changed; one shot per healed unit is
            // expected, yet only one stop and one healing for the whole heal.
            if (c.after[i] != c.board[i].health) ++healed;
        }
        EXPECT_EQ(field.shotsAt.size(), healed) << c.label;
        EXPECT_EQ(count("on_stop"), healed ? 1 : 0) << c.label << ": a medic with nobody to heal keeps walking";
        EXPECT_EQ(count("on_healing"), healed ? 1 : 0) << c.label;
    }
}

TEST_F(SkillTest, MedicHealsOncePerPhaseAndResumesWhenThePhaseEnds) {
    Unit* medic = owner();
    Unit* orc = makeUnit(Unit::kCreep, {510, 500}, 100);
    orc->setName("orc");
    orc->setHealth(10);
    field.board.emplace_back(orc);
    auto medicSkill = skill("<medic radius='60' frequence='1' health='3' duration='0.5' units='orc'/>");

    struct Step {
        float health;
        int stops, moves;
    } expected[] = {
        {10, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0},  // 1 s is not yet more than the frequence
        {13, 1, 0},                                      // heals and halts
        {13, 1, 0}, {13, 1, 1},                          // the phase ends after half a second
        {13, 1, 1}, {13, 1, 1}, {13, 1, 1}, {13, 1, 1},
        {16, 2, 1},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        medicSkill->update(0.25f, medic);
        EXPECT_FLOAT_EQ(orc->health(), expected[i].health) << "step " << i;
        EXPECT_EQ(count("on_stop"), expected[i].stops) << "step " << i;
        EXPECT_EQ(count("on_move"), expected[i].moves) << "step " << i;
    }
}

TEST_F(SkillTest, TimedEventsRunWhileRunsAreLeftAndAlwaysResumeTheUnit) {
    struct Case {
        const char* attributes;
        int runs, stops, moves;
    } cases[] = {
        // 0.75 s steps against a frequence of 1: four periods end in six steps.
        {"count='0'", 0, 0, 4},
        {"count='2'", 2, 2, 4},
        {"", 4, 4, 4},
        // Halting: each period is followed by a half-second halt, so two periods in six steps.
        {"stopunit='yes' stopduration='0.5' count='1'", 1, 1, 2},
        {"stopunit='1' stopduration='0.5' count='0'", 0, 0, 2},
        {"stopunit='no' count='0'", 0, 0, 4},
    };
    for (const Case& c : cases) {
        log.clear();
        field.levelDamage.clear();
        Unit* unit = owner();
        auto timed = skill(std::string("<runeventsbytime frequence='1' ") + c.attributes +
                           "><eventlist><playerdamage damage='1'/></eventlist></runeventsbytime>");
        // Six steps of 0.75 s span 4.5 s.
        for (int i = 0; i < 6; ++i) timed->update(0.75f, unit);
        EXPECT_EQ(int(field.levelDamage.size()), c.runs) << c.attributes;
        EXPECT_EQ(count("on_stop"), c.stops) << c.attributes;
        EXPECT_EQ(count("on_move"), c.moves) << c.attributes;
    }
}

// The shipped creeps' blow pushes "stop" and "move" every second; one that lands in
// the step in which the creep arrives must not send it walking on from its route's end.
TEST_F(SkillTest, ACreepResumedByItsSkillAsItArrivesStaysArrived) {
    Unit* creep = loadUnit("skills/striding.xml");
    ASSERT_NE(creep, nullptr);
    battle::RoutePoints route(2);
    route[0].position = {500, 500};
    route[1].position = {520, 500};
    creep->mover().setRoute(route);
    // Starting the walk clears any earlier arrival before this update.
    creep->pushMove();
    creep->update(1.0f);  // 100 points of walk: past the end; the skill's period ends in the same step
    EXPECT_TRUE(creep->mover().remainingPoints().empty());
    EXPECT_TRUE(creep->finishedRoute()) << "the arrival is kept for the board to see";

    creep->mover().setRoute(route);
    creep->pushMove();
    EXPECT_FALSE(creep->finishedRoute()) << "a new route to walk clears it";
}

TEST_F(SkillTest, UnitReadsItsSkillsInOrderAndUpdatesThemEveryFrame) {
    battle::registerBattleTypes();
    Unit* hero = loadUnit("skills/skilled.xml");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->skills().size(), 2u) << "unknown skill names are skipped";
    EXPECT_NE(dynamic_cast<UnitSkillMedic*>(hero->skills()[0].get()), nullptr);
    auto* timed = dynamic_cast<UnitSkillRunTasksByTime*>(hero->skills()[1].get());
    ASSERT_NE(timed, nullptr);
    // The timed skill holds the one event from its event list.
    EXPECT_EQ(timed->events().size(), 1u);

    // A single 0.75 s frame is enough for the timed skill to add 2 to the level damage.
    hero->update(0.75f);
    EXPECT_EQ(field.levelDamage, std::vector<int>{2});
    hero->setNodeEnabled(false);
    hero->update(0.75f);
    EXPECT_EQ(field.levelDamage.size(), 1u) << "a disabled unit does not update its skills";
}

// Only the exact lowercase names pick their own events; anything else, "Wood" and "" included,
// fires buildEmptyFence, and the text is stored as given.
TEST_F(SkillTest, FenceTypeFiresItsEventAndIsKept) {
    struct Case {
        const char* type;
        const char* event;
    } cases[] = {{"wood", "buildWoodFence"}, {"stone", "buildStoneFence"}, {"", "buildEmptyFence"},
                 {"Wood", "buildEmptyFence"}};
    for (const Case& c : cases) {
        std::vector<std::string> fired;
        Unit* tower = makeUnit(Unit::kTower, {0, 0});
        battletest::listen(tower, &fired, {"buildWoodFence", "buildStoneFence", "buildEmptyFence"});
        tower->setFenceType(c.type);
        EXPECT_EQ(fired, std::vector<std::string>{c.event}) << c.type;
        EXPECT_EQ(tower->fenceType(), c.type);
    }
}

} // namespace
