// The daily award's row, the chest's draw, achievements, level results and
// the difficulty factor.
#include <gtest/gtest.h>

#include <climits>

#include "campaign/awards/Achievements.h"
#include "campaign/awards/ChestTable.h"
#include "campaign/awards/Collection.h"
#include "campaign/awards/EveryDayAward.h"
#include "campaign/gear/GearFixture.h"
#include "campaign/quests/QuestTypes.h"

namespace {

// The cases pin the rule: 0 on the day already taken, the next number on the following day while
// the row is below six, and otherwise 1, including after the sixth, after a gap and when today
// lies before the last day.
TEST(DailyAward, OneADayInARowOfSixAndAMissedDayStartsAgain) {
    struct Case { int64_t today, lastDay; int lastNumber, due; };
    const Case cases[] = {
        {100, 0, 0, 1},    // never taken
        {100, 100, 1, 0},  // taken today: nothing
        {101, 100, 1, 2},  // the next day: the next award
        {103, 100, 2, 1},  // a day missed: the row starts again
        {101, 100, 5, 6},  // the sixth: 2000 crystals
        {102, 101, 6, 1},  // after the sixth the first
        {99, 100, 3, 1},   // a clock set back gives no repeat of the row
    };
    for (const Case& c : cases)
        EXPECT_EQ(EveryDayAward::dueAward(c.today, c.lastDay, c.lastNumber), c.due) << c.today << " after " << c.lastDay;
    // Award 3 is the gear "rate", award 5 carries level 8, and award 6 has no gear.
    EXPECT_EQ(EveryDayAward::award(3).gear, "rate");
    EXPECT_EQ(EveryDayAward::award(5).level, 8u);
    EXPECT_TRUE(EveryDayAward::award(6).gear.empty());
}

TEST(Difficulty, FactorFollowsTheResultsAndIsClamped) {
    using R = Collection::Results;
    struct Case { int passed; R results; int level, replays; float factor; };
    const Case cases[] = {
        {0, {}, 0, 0, 1.0f},                                   // nothing passed
        {4, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 2, 0, 1.2f},     // a replayed level
        {4, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 4, 0, 1.2f},     // the first unpassed level
        {4, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 1, 0, 0.9f},     // never below 0.9
        {4, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 4, 8, 0.85f},    // 0.9 * 13 / 20, raised to 0.85
        {4, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 4, 30, 0.85f},   // many replays: at most halved, then 0.85
        {2, {{0, 3}, {5, 3}}, 0, 0, 0.9f},                     // a level beyond the passed ones counts not
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Collection::difficultyFactor(c.passed, c.results, c.level, c.replays), c.factor, 1e-5f)
            << "passed " << c.passed << " level " << c.level << " replays " << c.replays;
}

TEST(LevelResults, UnreadableEntriesAreSkipped) {
    std::vector<std::string> bad;
    // Six of the nine entries are rejected: a non-number count, an empty level, no colon, a count
    // of 9, a negative count and three fields. Only "0:3", "2:1" and "6:2" survive, and
    // formatResults writes them back in the same form.
    const Collection::Results results = Collection::parseResults("0:3,1:x,:2,2:1,abc,3:9,4:-1,5:2:1,6:2", &bad);
    EXPECT_EQ(results, (Collection::Results{{0, 3}, {2, 1}, {6, 2}}));
    EXPECT_EQ(bad.size(), 6u);
    EXPECT_EQ(Collection::formatResults(results), "0:3,2:1,6:2");
}

class AwardsTest : public GearFixture {
protected:
    // Quest types are registered and both singletons dropped, so each test reads its own freshly
    // written files and store.
    void SetUp() override {
        GearFixture::SetUp();
        quests::registerQuestTypes();
        Achievements::destroyInstance();
        Collection::destroyInstance();
    }
    void TearDown() override {
        Achievements::destroyInstance();
        Collection::destroyInstance();
        GearFixture::TearDown();
    }
};

TEST_F(AwardsTest, AChestNeverDrawsAnAwardOfWeightZeroAndDrawsByWeight) {
    write("ini/chest.xml", R"(<chest><awards>
        <award probability="1" type="award" crystal="5"/>
        <award probability="0" type="award" crystal="7"/>
        <award probability="3" type="awardgear" name="rate" level="2"/>
    </awards></chest>)");
    ChestTable table;
    ASSERT_TRUE(table.load());
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator yielding 0 to 32767, so the draws repeat from run
    // to run.
    auto random = [&seed] { seed = seed * 1103515245u + 12345u; return static_cast<int>((seed >> 16) & 0x7FFF); };
    int counts[3] = {0, 0, 0};
    // With weights 1, 0 and 3, index 1 must never come up and index 2 about three times as often
    // as index 0; 0.35 allows for sampling spread.
    for (int i = 0; i < 8000; ++i) ++counts[table.drawIndex(random)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(static_cast<double>(counts[2]) / counts[0], 3.0, 0.35);
    // Builds the third row, the "rate" gear award.
    auto award = table.buildAward(2);
    ASSERT_TRUE(award);
    EXPECT_TRUE(award->isGear());
}

TEST_F(AwardsTest, AChestTableOfZerosGivesNothingAndDoesNotLoop) {
    write("ini/chest.xml", R"(<chest><awards><award probability="0" type="award" crystal="5"/><award type="award"/></awards></chest>)");
    ChestTable table;
    // With no positive weight, load fails, drawIndex gives -1 instead of looping, and drawAward
    // gives nothing.
    EXPECT_FALSE(table.load());
    EXPECT_EQ(table.drawIndex([] { return 0; }), -1);
    EXPECT_FALSE(table.drawAward([] { return 0; }));
    pugi::xml_document doc;
    doc.load_string(R"(<chest><awards><award probability="-1" type="award"/><award probability="x" type="bogus"/></awards></chest>)");
    EXPECT_EQ(ChestTable::check(doc).size(), 4u);  // below 0, not a number, a bad type, all zero
}

TEST_F(AwardsTest, AnAchievementStopsCountingAtItsTargetAndTellsOnce) {
    write("ini/achievements.xml", R"(<achievements>
        <a name="ach_kills" desc="d" icon="i.png" event="kill_enemies" value="10" award="5" pos="1x2"/>
        <a name="ach_none" event="" value="3"/>
        <a name="ach_negative" event="kill_enemies" value="-2"/>
    </achievements>)");
    Achievements& achievements = Achievements::shared();
    // Only ach_kills loads: an empty event and a negative target are dropped.
    ASSERT_EQ(achievements.all().size(), 1u);  // the two broken rows are skipped
    int told = 0;
    std::string toldName;
    achievements.setCompletionListener([&](const Achievements::Achievement& a) {
        ++told;
        toldName = a.name;
    });
    // Progress goes 4, 8, then 12, which passes the target 10; later events add nothing and the
    // listener fires once. build_tower is not this achievement's event.
    for (int i = 0; i < 5; ++i) achievements.onEvent("kill_enemies", 4);
    achievements.onEvent("build_tower", 1);
    EXPECT_EQ(achievements.all()[0].progress, 12);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldName, "ach_kills");
    EXPECT_EQ(UserData::shared().getInt("ach_kills"), 12);  // a finished one is written at once
    achievements.onEvent("kill_enemies", 1);
    EXPECT_EQ(achievements.all()[0].progress, 12);
    UserData::shared().clearDocument();
    // With the store cleared, reset brings progress back to 0.
    achievements.reset();
    EXPECT_EQ(achievements.all()[0].progress, 0);
    pugi::xml_document doc;
    doc.load_string(R"(<t><a name="x" event="" value="1"/><a name="y" event="kill_enemies" value="-1"/><a name="z" event="jump" value="1"/></t>)");
    // Three problems: an empty event, a negative target and the unknown event "jump".
    EXPECT_EQ(Achievements::check(doc).size(), 3u);
}

TEST_F(AwardsTest, ALevelKeepsItsBestResultAndTheFirstEndIsSentOnce) {
    Collection& collection = Collection::shared();
    collection.levelFinished(3, 0, 0, false);
    collection.levelFinished(3, 0, 0, true);
    // After two calls the first-finish event has been sent only once.
    EXPECT_TRUE(Collection::sentOnce("level_finished_first"));
    collection.levelFinished(3, 2, 0, false);
    collection.levelFinished(3, 1, 0, false);
    // Results 2 then 1 keep the better, 2, stored as "3:2".
    EXPECT_EQ(collection.levelResults().at(3), 2);
    EXPECT_EQ(UserData::shared().getString(progress::kLevelResultsCollection), "3:2");
    Collection::destroyInstance();
    // A new instance reads the best result back from the store.
    EXPECT_EQ(Collection::shared().levelResults().at(3), 2);  // read back from the store
    const Collection::Event common = Collection::commonParameters();
    EXPECT_EQ(common.count("player_level") + common.count("total_stars") + common.count("total_level_replays"), 3u);
}

TEST_F(AwardsTest, TheDailyGearAwardWaitsForRoomAndTheSixthPaysCrystals) {
    write("ini/layers/awardeveryday.xml", R"(<node><children><node type="menu" name="menuitems" pos="0x0"><children>
        <node type="menuitem" name="1"/><node type="menuitem" name="6"/></children></node>
        <node type="text" name="award_caption"/></children></node>)");
    // Day 200 since the epoch, 5 seconds in.
    int64_t now = 200 * 86400 + 5;
    EveryDayAward::setClock([&now] { return now; });
    // One slot already filled, so the day's gear award has no room; claim still marks day 200 as
    // taken and the inventory keeps its one item.
    inventory().setCapacity(1);
    inventory().addGear("rate", 1);
    engine::IntrusivePtr<EveryDayAward> layer(EveryDayAward::create());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->awardNumber(), 1);
    layer->claim();  // full: asks for room (no dialog here: given up)
    EXPECT_EQ(inventory().items().size(), 1u);
    EXPECT_EQ(UserData::shared().getInt(progress::kDailyAwardDay), 200);
    EXPECT_FALSE(EveryDayAward::create());  // nothing more today
    // Five awards already taken, so the next day gives the sixth, 2000 crystals to the campaign
    // counter.
    UserData::shared().setInt(progress::kDailyAwardNumber, 5);
    now += 86400;
    layer = EveryDayAward::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->awardNumber(), 6);
    layer->claim();
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 2000);
    // The real clock is restored for later tests.
    EveryDayAward::setClock(nullptr);
}

} // namespace
