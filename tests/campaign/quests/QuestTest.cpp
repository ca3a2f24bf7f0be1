// The quest service over a small tree: when quests open, what their tasks
// count, and that an award is given whole or not at all.
#include <gtest/gtest.h>

#include "campaign/gear/GearFixture.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/quests/QuestTypes.h"

namespace {

// Each test writes its quest files and tree first, and QuestManager reads them when shared() is
// first called after SetUp. That is why tests call shared() only after the store holds the
// progress they want counted. write, inventory() and equipment() are used unqualified and so come
// from GearFixture.
class QuestTest : public GearFixture {
protected:
    void SetUp() override {
        GearFixture::SetUp();
        // Quest types are registered before the manager is destroyed, so the manager built by the
        // test's first shared() call can turn task and award type names into objects.
        quests::registerQuestTypes();
        // Dropping the manager here makes each test's first shared() load that test's own files,
        // not a manager left over from an earlier test.
        QuestManager::destroyInstance();
    }
    void TearDown() override {
        QuestManager::destroyInstance();
        GearFixture::TearDown();
    }

    // The body goes straight inside <quest>, so an empty body gives a quest with no tasks and no
    // awards.
    void quest(const std::string& name, const std::string& body) {
        write("ini/quests/" + name + ".xml", "<quest>" + body + "</quest>");
    }
    void tree(const std::string& entries) { write("ini/quests/tree.xml", "<quests>" + entries + "</quests>"); }

    // The result keeps the order of activeQuests(), and the tests compare it in that order. The
    // expected order need not follow the tree: the second test expects "missing" before "c".
    std::vector<std::string> active() {
        std::vector<std::string> names;
        for (Quest* q : QuestManager::shared().activeQuests()) names.push_back(q->name());
        return names;
    }
    UserData& store() { return UserData::shared(); }
};

// a has only an award, and b and c wait for it. d waits on "nosuch", which is not in the tree, so
// only its level of 2 matters. e needs level 3.
TEST_F(QuestTest, AQuestOpensWhenItsPrerequisitesAreRewardedOrNotInTheTree) {
    quest("a", R"(<award type="award" crystal="5"/>)");
    for (const char* name : {"b", "c", "d", "e"}) quest(name, R"(<task type="lumberjack" count="1"/>)");
    tree(R"(<quest name="a"/><quest name="b" after="a"/><quest name="c" after="a"/>
            <quest name="d" after="nosuch" level="2"/><quest name="e" level="3"/>)");
    // With level 2 passed, d's level="2" is met but e's level="3" is not, so e stays closed
    // through the whole test.
    store().setInt(progress::kLevelPassed, 2);
    EXPECT_EQ(active(), (std::vector<std::string>{"a", "d"}));  // a has no task: complete once active
    ASSERT_TRUE(QuestManager::shared().quest("a")->giveAward());
    // The test calls refresh after the award and before reading the active list again, so b and c
    // are only expected once the list has been rebuilt.
    QuestManager::shared().refresh();
    EXPECT_EQ(active(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 10);  // 5, doubled
}

TEST_F(QuestTest, PrerequisitesInACircleOpenNeitherAndUnknownTypesAreSkipped) {
    quest("a", R"(<task type="nosuchtask" count="1"/>)");
    quest("b", "");
    quest("c", R"(<task type="nosuchtask"/><award type="nosuchaward"/><task type="lumberjack" count="2"/>)");
    tree(R"(<quest name="a" after="b"/><quest name="b" after="a"/><quest name="c"/><quest name="missing"/>)");
    // This tree is parsed apart from the files. c depends on a, yet the result holds only {a, b}:
    // a quest that waits on a circle is not itself reported as part of it.
    pugi::xml_document doc;
    doc.load_string(R"(<q><quest name="a" after="b"/><quest name="b" after="a"/><quest name="c" after="a"/></q>)");
    EXPECT_EQ(QuestManager::prerequisiteCycles(QuestManager::readTree(doc)), (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_EQ(active(), (std::vector<std::string>{"missing", "c"}));  // a file-less quest is done at once
    Quest* c = QuestManager::shared().quest("c");
    // Of c's three entries, the unknown task and the unknown award are dropped, which leaves one
    // lumberjack task and no awards.
    EXPECT_EQ(c->tasks().size(), 1u);
    EXPECT_TRUE(c->awards().empty());
}

TEST_F(QuestTest, CompletedLevelsCountNormalStarsBelowTheLevelPassed) {
    quest("stars", R"(<task type="complitelevels" count="2" stars="3"/>)");
    tree(R"(<quest name="stars"/>)");
    // In these calls the second argument picks the star kind: 0 gives normal stars and 1 hard
    // stars, as the comments on the next two lines show.
    store().setLevelStars(0, 0, 3);
    store().setLevelStars(1, 1, 3);  // hard stars only
    store().setLevelStars(2, 0, 3);  // not below level_passed
    store().setInt(progress::kLevelPassed, 2);
    // The manager is built here, after the store is filled, so the task's first count already sees
    // the level 0 stars.
    QuestManager::shared();
    Quest* q = QuestManager::shared().quest("stars");
    EXPECT_FALSE(q->isComplete());
    // Only level 0 counts. Level 1 has hard stars only, and level 2 is not below the passed level
    // of 2, so progress is 1 of 2.
    EXPECT_EQ(q->progressCurrent(), 1);
    store().setLevelStars(1, 0, 3);
    // No refresh is needed: isComplete reads the store again and sees level 1's new normal stars.
    // It also records completion together with the current passed level, 2.
    EXPECT_TRUE(q->isComplete());
    EXPECT_TRUE(store().getBool(progress::questCompleted("stars")));
    EXPECT_EQ(store().getInt(progress::questCompletedOnLevel("stars")), 2);
}

TEST_F(QuestTest, AGearTaskCountsOnlyGearFoundAfterItsQuestOpened) {
    quest("find", R"(<task type="gear" event="find" name="power" level="2" count="2"/>)");
    tree(R"(<quest name="find" level="1"/>)");
    // The 5 finds at level 2 come before the quest opens. Progress stays 0 after opening, so the
    // task counts from what was stored when the quest opened.
    store().setInt(progress::questGearFound("power", 2), 5);  // found before
    QuestManager::shared();
    EXPECT_TRUE(active().empty());
    store().setInt(progress::kLevelPassed, 1);
    QuestManager::shared().refresh();
    Quest* q = QuestManager::shared().quest("find");
    EXPECT_FALSE(q->isComplete());
    EXPECT_EQ(q->progressCurrent(), 0);
    store().setInt(progress::questGearFound("power", 1), 3);  // below the task's level
    // Level 1 is below the task's level 2 and is ignored. The 2 finds at level 3 count, since a
    // higher level still matches, and they meet count="2".
    store().setInt(progress::questGearFound("power", 3), 2);
    EXPECT_TRUE(q->isComplete());
    EXPECT_EQ(q->progressCurrent(), 2);
}

TEST_F(QuestTest, AnAwardThatCannotBeGivenGivesAndMarksNothing) {
    quest("pay", R"(<award type="award" crystal="50"/><award type="awardgear" name="rate" level="1" count="3"/>)");
    tree(R"(<quest name="pay"/>)");
    // One slot, already filled, leaves no room for the gear award. The whole award must then fail,
    // even though the crystals alone could be paid.
    inventory().setCapacity(1);
    inventory().addGear("power", 1);  // the only place taken
    Quest* q = QuestManager::shared().quest("pay");
    ASSERT_TRUE(q->isComplete());
    EXPECT_FALSE(q->giveAward());
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 0);
    EXPECT_FALSE(store().getBool(progress::questAwardReceived("pay")));
    EXPECT_EQ(inventory().items().size(), 1u);

    inventory().setCapacity(2);
    // With a second slot the award goes through. The second call still returns true, but it pays
    // nothing more.
    EXPECT_TRUE(q->giveAward());
    EXPECT_TRUE(q->giveAward());  // once received, nothing more is paid
    // 50 crystals give 100 here, the same doubling seen in the first test.
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 100);
    EXPECT_EQ(inventory().items().size(), 2u);  // one item, whatever the count shows
    // The save on disk holds the crystals and the mark together.
    UserData::destroyInstance();
    ScoreCounter::destroyInstance();
    EXPECT_TRUE(UserData::shared().getBool(progress::questAwardReceived("pay")));
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 100);
    QuestManager::destroyInstance();
    EXPECT_EQ(QuestManager::shared().quest("pay"), nullptr);  // rewarded quests are not loaded again
}

TEST_F(QuestTest, EquipmentCountsEveryTowerAndGearEntry) {
    // The target is towers times gear entries: 2 towers and 2 entries give 4.
    quest("wear", R"(<task type="equipment" towers="archer,mortar" gears="power:2,rate"/>)");
    tree(R"(<quest name="wear"/>)");
    Quest* q = QuestManager::shared().quest("wear");
    // A space after the comma still splits into two entries.
    EXPECT_EQ(QuestTaskEquipment::parseGears("power:2, rate").size(), 2u);
    equipment().attach("archer", inventory().addGear("power", 1));  // below the entry's level
    equipment().attach("archer", inventory().addGear("rate", 1));
    // archer with power 1 fails the power:2 entry. archer with rate 1 counts, since the rate entry
    // names no level. mortar with power 3 counts, since 3 is at least 2. That makes 2 of 4, and
    // mortar still lacks rate.
    equipment().attach("mortar", inventory().addGear("power", 3));
    EXPECT_FALSE(q->isComplete());
    EXPECT_EQ(q->progressCurrent(), 2);
    EXPECT_EQ(q->progressTarget(), 4);
}

} // namespace
