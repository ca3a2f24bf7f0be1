/*
 * Exercises the battle economy: the currency counter and its enciphered storage, spending across
 * level gold and persistent gold, the tower and unit tables, and the build, upgrade, sell and dig
 * actions. EconomyTest points file lookups at the economy data and destroys the ScoreCounter,
 * mlTowersInfo and mlUnitInfo singletons around each test, so every test reloads its tables and
 * starts with zero currencies. The actions run against FakeTowerBoard, which records each board
 * call, while RecordingReports captures the achievement, statistic and tutorial events the actions
 * emit. storedAmount drops the counter and the user data so that a value is read back the way a
 * restarted program would read it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/economy/Economy.h"
#include "battle/board/GameReports.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/units/IndicatorNode.h"
#include "battle/board/TowerBoard.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/economy/mlUnitInfo.h"
#include "engine/FileUtils.h"
#include "ml/StoreTestFolder.h"
#include "ml/store/StoreSettings.h"
#include "ml/store/ValueCipher.h"

namespace {

using battle::TowerPlaceDef;

// Keeps every report in arrival order so tests can compare whole sequences; a statistic is
// flattened to "event:towerLevel:levelIndex:gameMode".
class RecordingReports : public battle::GameReports {
public:
    void achievementEvent(const std::string& name, int value) override { achievements.emplace_back(name, value); }
    void towerStatistic(const std::string& event, Unit* tower, int levelIndex, int gameMode) override {
        statistics.push_back(event + ":" + std::to_string(tower->level()) + ":" + std::to_string(levelIndex) + ":" +
                             std::to_string(gameMode));
    }
    void tutorialEvent(const std::string& name) override { tutorials.push_back(name); }
    // Empties all three logs, so later expectations see only the events of the next action.
    void clear() {
        achievements.clear();
        statistics.clear();
        tutorials.clear();
    }

    std::vector<std::pair<std::string, int>> achievements;
    std::vector<std::string> statistics, tutorials;
};

// Records what the economy asks of the board. Placement data always comes from the single place
// field, whatever node is passed, and levelIndex 4 with gameMode 1 is why every statistic ends in
// ":4:1".
class FakeTowerBoard : public battle::TowerBoard {
public:
    bool hasUnit(Unit* unit) const override {
        // Membership is decided by pointer identity against the held references.
        return std::any_of(units.begin(), units.end(), [unit](const auto& u) { return u.get() == unit; });
    }
    void addUnit(Unit* unit) override { units.emplace_back(unit); }
    void removeUnit(Unit* unit) override {
        // Drops every held reference to the unit; upgrade and sell take a tower off the board this
        // way.
        std::erase_if(units, [unit](const auto& u) { return u.get() == unit; });
    }
    Unit* baseUnit() const override { return base.get(); }
    void setBaseUnit(Unit* unit) override { base = unit; }
    // Sums signed amounts: building and upgrading raise it, and selling lowers it, for example
    // from 250 to 125 after a 125 refund.
    void addInvestedGold(int gold) override { invested += gold; }
    int levelIndex() const override { return 4; }
    int gameMode() const override { return 1; }

    engine::Node* selectedPlace() const override { return selected.get(); }
    TowerPlaceDef placeDefinition(engine::Node*) const override { return place; }
    void removeTowerPlace(engine::Node* node) override { removedPlaces.push_back(node); }
    void addTowerPlace(const TowerPlaceDef& def) override { addedPlaces.push_back(def); }
    void activatePlace(engine::Node* node) override { activated.push_back(node); }
    void onUnitCreated(Unit* unit) override { created.push_back(unit); }
    void removeFromObjects(Unit* unit) override { removedObjects.push_back(unit); }

    Unit::Targets units;
    engine::IntrusivePtr<Unit> base;
    engine::IntrusivePtr<engine::Node> selected;
    TowerPlaceDef place;
    int invested = 0;
    std::vector<engine::Node*> removedPlaces, activated;
    std::vector<TowerPlaceDef> addedPlaces;
    std::vector<Unit*> created, removedObjects;
};

class EconomyTest : public battletest::BattleTest {
protected:
    // The search paths are changed and the file cache purged before the singletons are destroyed,
    // so the next ScoreCounter, mlTowersInfo or mlUnitInfo loads from the economy data and not
    // from an earlier test's files.
    void SetUp() override {
        BattleTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        // The shipped images give the towers their health bars.
        files->setSearchPaths({battletest::dataFile("economy"), VELMARCH_SOURCE_RESOURCES});
        // Purging drops lookups cached under the old paths; without it a file could still resolve
        // to its previous location.
        files->purgeCachedEntries();
        battle::setGameReports(&reports);
        ScoreCounter::destroyInstance();
        mlTowersInfo::destroyInstance();
        mlUnitInfo::destroyInstance();
        // A selected node is what lets buildTower find a place; the place values below reappear in
        // the built tower's position, range multiplier, height, fence and name.
        board.selected = engine::Node::create();
        board.place.position = {300, 200};
        board.place.radius = 1.5f;
        board.place.height = 12;
        board.place.fenceType = "stone";
        board.place.name = "place3";
    }
    // Undoes SetUp so the singletons loaded from the economy data, and the pointer to this
    // fixture's reports, do not outlive the test.
    void TearDown() override {
        ScoreCounter::destroyInstance();
        mlTowersInfo::destroyInstance();
        mlUnitInfo::destroyInstance();
        // Cleared before reports is destroyed along with the fixture, so nothing reports into a
        // dead object.
        battle::setGameReports(nullptr);
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedPaths_);
        files->purgeCachedEntries();
        BattleTest::TearDown();
    }

    static ScoreCounter& counter() { return ScoreCounter::shared(); }
    // Moves a currency to an exact value by adding the difference: at 30 and asked for 50, it adds
    // 20. With save set, the change is also written to storage.
    static void setAmount(int currency, int value, bool save = false) {
        counter().add(currency, value - counter().amount(currency), save);
    }
    // The stored amount as the next program start reads it.
    int storedAmount(int currency) {
        ScoreCounter::destroyInstance();
        UserData::destroyInstance();
        return counter().amount(currency);
    }

    // Gives the save data a folder the tests can inspect and prefill; savedata.xml is checked and
    // written through it.
    StoreTestFolder folder;
    RecordingReports reports;
    FakeTowerBoard board;

private:
    std::vector<std::string> savedPaths_;
};

// ------------------------------------------------------------------ currencies

TEST_F(EconomyTest, CurrenciesStartAtZeroAndTellTheirOwnListeners) {
    // Every currency index below kCount starts at zero, and amount(7) is zero as well.
    for (int k = 0; k < ScoreCounter::kCount; ++k) EXPECT_EQ(counter().amount(k), 0) << k;
    EXPECT_EQ(counter().amount(7), 0);

    std::vector<int> gold, lives;
    // Listeners are keyed by currency and an id, and they receive the new total, not the change:
    // gold goes 0 + 30 = 30, then 30 - 45 = -15. Removing id 2 silences the gold listener before
    // the last +5, and the lives listener never hears gold changes.
    counter().addListener(ScoreCounter::kGold, 2, [&](int amount) { gold.push_back(amount); });
    counter().addListener(ScoreCounter::kLives, 1, [&](int amount) { lives.push_back(amount); });
    counter().add(ScoreCounter::kGold, 30, false);
    counter().add(ScoreCounter::kGold, -45, false);
    counter().add(ScoreCounter::kLives, 20, false);
    counter().removeListener(ScoreCounter::kGold, 2);
    counter().add(ScoreCounter::kGold, 5, false);
    EXPECT_EQ(gold, (std::vector<int>{30, -15}));
    EXPECT_EQ(lives, (std::vector<int>{20}));
    // Amounts may go negative: 30 - 45 + 5 = -10.
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), -10);
}

TEST_F(EconomyTest, OnlySavedChangesSurviveARestartAndAreStoredEnciphered) {
    counter().add(ScoreCounter::kGold, 70, false);
    counter().add(ScoreCounter::kLives, 20, false);
    // Only this change is saved; gold and lives are kept in memory alone.
    counter().add(ScoreCounter::kPersistentGold, 50, true);

    UserData& store = UserData::shared();
    // The persistent gold is stored as two words under keys ending in 6. The first word alone is
    // not the plain amount, and revealCount combines both words back into 50.
    const ProtectedPair pair{store.getUInt("scores_L6"), store.getUInt("scores_R6")};
    EXPECT_NE(pair.first, 50u);
    EXPECT_EQ(revealCount(pair), 50u);
    EXPECT_TRUE(folder.exists("savedata.xml"));

    // After the restart only the saved 50 comes back; the unsaved 70 gold and 20 lives read as 0.
    EXPECT_EQ(storedAmount(ScoreCounter::kPersistentGold), 50);
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 0);
    EXPECT_EQ(counter().amount(ScoreCounter::kLives), 0);
}

TEST_F(EconomyTest, AnOldPlainSaveIsReadOnceAndRewrittenEnciphered) {
    // A plain save in the older layout, carrying the device text; its scores_N entries are read
    // into the counter on first access.
    folder.write("savedata.xml", "<root><device id=\"" + std::string(store_settings::kDeviceText) +
                                     "\"/><scores_1 value=\"25\"/><scores_5 value=\"-3\"/><scores_6 value=\"9\"/></root>");
    UserData::destroyInstance();
    EXPECT_EQ(counter().amount(ScoreCounter::kCampaign), 25);
    EXPECT_EQ(counter().amount(ScoreCounter::kStars), 0);
    EXPECT_EQ(counter().amount(ScoreCounter::kPersistentGold), 9);
    // Reading the plain save raises the stored version to 2.
    EXPECT_EQ(UserData::shared().getInt("version"), 2);

    // From now on only the enciphered words count.
    UserData::shared().setInt("scores_1", 1000);
    UserData::shared().save();
    // The 1000 written under the plain key changes nothing: the restart still reads the campaign
    // as 25.
    EXPECT_EQ(storedAmount(ScoreCounter::kCampaign), 25);
    EXPECT_EQ(counter().amount(ScoreCounter::kPersistentGold), 9);
}

TEST_F(EconomyTest, SpendingTakesTheLevelGoldFirstAndSavesOnlyTheSecondGold) {
    struct Case {
        int gold, second, price, goldAfter, secondAfter;
    };
    // Level gold is spent first, and any remainder comes from the second gold. With 30 and 50,
    // paying 60 leaves 0 and 20; with 100 and 50, it leaves 40 and does not touch the second gold.
    // A price equal to one pool empties exactly that pool, and a price of 0 changes nothing.
    const Case cases[] = {{30, 50, 60, 0, 20}, {100, 50, 60, 40, 50}, {0, 50, 50, 0, 0}, {30, 0, 30, 0, 0},
                          {30, 50, 0, 30, 50}};
    for (const Case& c : cases) {
        setAmount(ScoreCounter::kGold, c.gold);
        setAmount(ScoreCounter::kPersistentGold, c.second, true);
        battle::spendGold(c.price);
        EXPECT_EQ(counter().amount(ScoreCounter::kGold), c.goldAfter) << c.price;
        EXPECT_EQ(counter().amount(ScoreCounter::kPersistentGold), c.secondAfter) << c.price;
    }
    setAmount(ScoreCounter::kGold, 30);
    setAmount(ScoreCounter::kPersistentGold, 50, true);
    // Affordability counts both pools together: 30 + 50 = 80 passes, and 81 fails.
    EXPECT_TRUE(battle::canAfford(80));
    EXPECT_FALSE(battle::canAfford(81));
    battle::spendGold(60);
    // Spending saves the second gold, which reads 20 after a restart; the level gold reads 0 after
    // the restart.
    EXPECT_EQ(storedAmount(ScoreCounter::kPersistentGold), 20);
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 0);
}

// ------------------------------------------------------------------ tables

TEST_F(EconomyTest, TowerTableReadsFieldsDefaultsAndCosts) {
    const mlTowersInfo& table = mlTowersInfo::shared();
    // These values come from the economy data found through SetUp's search paths.
    EXPECT_EQ(table.digCost(), 40);
    EXPECT_EQ(table.laboratoryUpgrade(), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(table.towerNames(), (std::vector<std::string>{"arrow", "cannon", "empty"}));
    // Passing true narrows the list; here only arrow remains.
    EXPECT_EQ(table.towerNames(true), (std::vector<std::string>{"arrow"}));

    const mlTowersInfo::Tower* arrow = table.tower("arrow");
    ASSERT_TRUE(arrow);
    EXPECT_FLOAT_EQ(arrow->sellRate, 0.5f);
    EXPECT_TRUE(arrow->availableForBuild);
    EXPECT_EQ(arrow->labCosts, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(arrow->labParams.damage, 3);
    EXPECT_EQ(arrow->labParams.range, 2);
    EXPECT_EQ(arrow->maxLevel, 2);
    EXPECT_EQ(arrow->descriptionKey, "arrow_desc");
    EXPECT_EQ(table.tower("cannon")->minLevel, 3);
    EXPECT_EQ(table.tower("cannon")->maxLevel, 3);

    // A tower declared without fields shows the defaults: not in the inventory, not buildable,
    // sell rate 0, minLevel 0, no costs and maxLevel 1.
    const mlTowersInfo::Tower* empty = table.tower("empty");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->inInventory);
    EXPECT_FALSE(empty->availableForBuild);
    EXPECT_EQ(empty->sellRate, 0.f);
    EXPECT_EQ(empty->minLevel, 0);
    EXPECT_TRUE(empty->costs.empty());
    EXPECT_EQ(empty->maxLevel, 1);

    struct Case {
        const char* name;
        int level, cost;
        unsigned sell;
    };
    // The sell value is the sum of all costs up to the level times the sell rate: arrow level 1
    // gives 100 x 0.5 = 50, and level 2 gives (100 + 150) x 0.5 = 125. A level past the cost list,
    // or a tower without costs, costs 9999999, and its sell value stays at that of the last priced
    // level. An unknown name costs 0 and sells for 0.
    const Case cases[] = {{"arrow", 1, 100, 50},  {"arrow", 2, 150, 125}, {"arrow", 3, 9999999, 125},
                          {"cannon", 1, 60, 42},  {"empty", 1, 9999999, 0}, {"nosuch", 1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.cost(c.name, c.level), c.cost) << c.name << c.level;
        EXPECT_EQ(table.sellValue(c.name, c.level), c.sell) << c.name << c.level;
    }
}

// Each rating maps a value onto 1 to 10 as 1 + 9 x value / the largest value among all towers and
// levels.
TEST_F(EconomyTest, RatingsScaleEveryLevelAgainstTheBestOfAllTowers) {
    const mlTowersInfo& table = mlTowersInfo::shared();
    struct Case {
        const char* name;
        int level;
        float damage, range, speed;
    };
    // Largest: damage 22 per second (arrow 2: 20 from its arrows, and 2 a second from the fire
    // that each arrow renews rather than adds to), range 200 (cannon 1), speed 1 (arrows).
    const Case cases[] = {{"arrow", 1, 1 + 9 * 10 / 22.0f, 5.5f, 10}, {"arrow", 2, 10, 7.75f, 10},
                          {"cannon", 1, 1 + 9 * 15 / 22.0f, 10, 5.5f},
                          {"cannon", 2, 0, 0, 0}};
    for (const Case& c : cases) {
        const mlTowersInfo::Rating r = table.rating(c.name, c.level);
        EXPECT_FLOAT_EQ(r.damage, c.damage) << c.name << c.level;
        EXPECT_FLOAT_EQ(r.range, c.range) << c.name << c.level;
        EXPECT_FLOAT_EQ(r.speed, c.speed) << c.name << c.level;
    }
}

// The expected values add the direct damage of every shot to the lasting rate times the seconds a
// target burns, then divide by the period. A burst burns from the first hit until the last burn
// ends, capped at the period, so overlaps count once. Three shots 0.25 apart with 1-second burns
// burn for 0.5 + 1 = 1.5 seconds, while 0.1-second burns stay apart and total 0.3 seconds.
TEST(TowerDamage, LastingDamageIsRenewedByEachHitNotStacked) {
    struct Case {
        float damage, rate, time, shots, delay, period, perSecond;
    };
    const Case cases[] = {
        {10, 0, 0, 2, 0.25f, 1.3f, 20 / 1.3f},               // direct damage only
        {0, 5, 3, 1, 0, 1, 5},                               // burns all the time, not three fires at once
        {0, 5, 0.5f, 1, 0, 2, 1.25f},                        // burns a quarter of the time
        {2, 4, 0.1f, 3, 0.25f, 1.75f, (6 + 4 * 0.3f) / 1.75f},  // short burns of a burst, apart
        {0, 4, 1, 3, 0.25f, 1.75f, 4 * 1.5f / 1.75f},         // a burst's burns overlap
        {3, 4, 1, 2, 0.25f, 0, 0},                           // no period, no rate
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mlTowersInfo::damagePerSecond(c.damage, c.rate, c.time, c.shots, c.delay, c.period), c.perSecond, 1e-4)
            << c.damage << " " << c.rate << "/" << c.time << " x" << c.shots;
}

// A table built directly from a missing file reports failure and behaves as empty: no names, and 0
// for prices and for the dig cost.
TEST_F(EconomyTest, AMissingTowerTableLeavesAnEmptyTable) {
    mlTowersInfo table;
    EXPECT_FALSE(table.load("ini/nosuch.xml"));
    EXPECT_TRUE(table.towerNames().empty());
    EXPECT_EQ(table.cost("arrow", 1), 0);
    EXPECT_EQ(table.digCost(), 0);
}

TEST_F(EconomyTest, TheShippedTowerTablePricesEveryTower) {
    mlTowersInfo table;
    // Reads the tower table shipped with the game rather than the test data, and checks that each
    // tower has at least one cost and sells for more than 0 at level 1.
    ASSERT_TRUE(table.load(std::string(VELMARCH_SOURCE_RESOURCES) + "/ini/towers.xml"));
    ASSERT_FALSE(table.towerNames().empty());
    for (const std::string& name : table.towerNames()) {
        EXPECT_FALSE(table.tower(name)->costs.empty()) << name;
        EXPECT_GT(table.sellValue(name, 1), 0u) << name;
    }
}

TEST_F(EconomyTest, CampaignProgressUnlocksTowersWithoutLoweringThem) {
    UserData& store = UserData::shared();
    // level_passed decides unlocking. At 2, arrow is raised to 1 while cannon, whose minLevel is
    // 3, stays at 0. A higher stored level, like empty's 3, is never lowered, and reaching 3
    // unlocks the cannon.
    store.setInt("level_passed", 2);
    store.setInt("tower_upgrade_levelempty", 3);
    mlTowersInfo::shared().unlockTowers();
    EXPECT_EQ(store.getInt("tower_upgrade_levelarrow"), 1);
    EXPECT_EQ(store.getInt("tower_upgrade_levelcannon"), 0);
    EXPECT_EQ(store.getInt("tower_upgrade_levelempty"), 3);
    store.setInt("level_passed", 3);
    mlTowersInfo::shared().unlockTowers();
    EXPECT_EQ(store.getInt("tower_upgrade_levelcannon"), 1);
}

TEST_F(EconomyTest, UnitInfoFollowsTheTemplateChain) {
    // The goblin's kind, layer and radius come through the chain of unit templates. An unknown
    // name returns an info with kNoKind and kEarth.
    const mlUnitInfo::Info& goblin = mlUnitInfo::shared().info("goblin");
    EXPECT_EQ(goblin.kind, Unit::kCreep);
    EXPECT_EQ(goblin.layer, Unit::kSky);
    EXPECT_FLOAT_EQ(goblin.radius, 12);
    const mlUnitInfo::Info& missing = mlUnitInfo::shared().info("nosuch");
    EXPECT_EQ(missing.kind, Unit::kNoKind);
    EXPECT_EQ(missing.layer, Unit::kEarth);
}

// ------------------------------------------------------------------ building

TEST_F(EconomyTest, BuildingPaysFromBothCurrenciesAndTakesThePlace) {
    // The cannon costs 60: the level gold pays 30 and the second gold pays the remaining 30.
    setAmount(ScoreCounter::kGold, 30);
    setAmount(ScoreCounter::kPersistentGold, 50, true);
    Unit* tower = battle::buildTower(board, "cannon");
    ASSERT_TRUE(tower);
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 0);
    EXPECT_EQ(counter().amount(ScoreCounter::kPersistentGold), 20);

    EXPECT_EQ(tower->typeName(), "cannon");
    EXPECT_EQ(tower->level(), 1);
    EXPECT_EQ(tower->getPosition(), engine::Vec2(300, 200));
    EXPECT_FLOAT_EQ(tower->health(), 100);
    EXPECT_FLOAT_EQ(tower->radiusRate(), 1.5f);
    // The table's range of 200 times the place's radius rate of 1.5 gives 300.
    EXPECT_FLOAT_EQ(tower->radius(), 300);
    EXPECT_FLOAT_EQ(tower->heightOffset(), 12);
    ASSERT_TRUE(tower->healthBar());
    // The health bar, which needs the shipped images on the search path, sits at the place height
    // of 12.
    EXPECT_FLOAT_EQ(tower->healthBar()->getPosition().y, 12);
    EXPECT_EQ(tower->fenceType(), "stone");
    EXPECT_EQ(tower->getName(), "place3");
    EXPECT_EQ(tower->placeName(), "place3");

    EXPECT_TRUE(board.hasUnit(tower));
    EXPECT_EQ(board.removedPlaces, (std::vector<engine::Node*>{board.selected.get()}));
    EXPECT_EQ(board.created, (std::vector<Unit*>{tower}));
    EXPECT_EQ(board.invested, 60);
    // Both reports follow the payment: spend_gold with the price, then build_tower. The statistic
    // carries tower level 1, the board's level 4 and mode 1.
    EXPECT_EQ(reports.achievements, (std::vector<std::pair<std::string, int>>{{"spend_gold", 60}, {"build_tower", 1}}));
    EXPECT_EQ(reports.statistics, (std::vector<std::string>{"level_tower_build:1:4:1"}));
    EXPECT_EQ(storedAmount(ScoreCounter::kPersistentGold), 20);
}

TEST_F(EconomyTest, NothingIsBuiltWithoutPlaceMoneyPriceOrLevelFile) {
    // 59 is one short of the cannon's 60, and the second gold is 0.
    setAmount(ScoreCounter::kGold, 59);
    EXPECT_FALSE(battle::buildTower(board, "cannon"));
    setAmount(ScoreCounter::kGold, 1000);
    EXPECT_FALSE(battle::buildTower(board, "empty"));   // no costs
    EXPECT_FALSE(battle::buildTower(board, "nosuch"));  // free, but no level file
    board.selected.reset();
    // Without a selected place the build fails even with enough gold.
    EXPECT_FALSE(battle::buildTower(board, "cannon"));
    // No failed attempt spends gold, adds a unit or reports anything.
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 1000);
    EXPECT_TRUE(board.units.empty());
    EXPECT_TRUE(reports.achievements.empty());
}

TEST_F(EconomyTest, UpgradeReplaysKillsAndCarriesThePlaceOver) {
    // Building the arrow costs 100, which leaves 900 before the upgrade.
    setAmount(ScoreCounter::kGold, 1000);
    Unit* old = battle::buildTower(board, "arrow");
    ASSERT_TRUE(old);
    // This is the state the upgrade must carry over to the new unit: 60 kills, the timer and the
    // disabled node.
    for (int i = 0; i < 60; ++i) old->addKill();
    old->timer = 0.3f;
    old->setNodeEnabled(false);
    // Clears the build's reports so only the upgrade's reports remain.
    reports.clear();

    Unit* next = battle::upgradeTower(board, old);
    ASSERT_TRUE(next);
    // 900 minus the 150 for level 2 leaves 750.
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 750);
    EXPECT_EQ(next->killCount(), 60);
    EXPECT_FALSE(next->isVisible());  // its "fraglevel_1" ran
    EXPECT_FLOAT_EQ(next->timer, 0.3f);
    EXPECT_EQ(next->typeName(), "arrow");
    EXPECT_EQ(next->level(), 2);
    EXPECT_EQ(next->maxLevel(), 2);
    // Arrow level 2's range of 150 times the place's 1.5 gives 225.
    EXPECT_FLOAT_EQ(next->radius(), 225);
    EXPECT_FLOAT_EQ(next->heightOffset(), 12);
    EXPECT_EQ(next->getPosition(), engine::Vec2(300, 200));
    EXPECT_EQ(next->placeName(), "place3");
    EXPECT_EQ(next->getName(), "place3");
    EXPECT_EQ(next->fenceType(), "stone");
    EXPECT_FALSE(next->isNodeEnabled());
    EXPECT_FALSE(board.hasUnit(old));
    EXPECT_TRUE(board.hasUnit(next));
    EXPECT_EQ(board.removedObjects, (std::vector<Unit*>{old}));
    // 100 for the build plus 150 for the upgrade.
    EXPECT_EQ(board.invested, 250);
    // Level 2 is the arrow's maxLevel, which adds upgrade_towermax and stores 2 under
    // towermaxupgradearrow.
    EXPECT_EQ(reports.achievements, (std::vector<std::pair<std::string, int>>{
                                        {"spend_gold", 150}, {"upgrade_tower", 1}, {"upgrade_towermax", 1}}));
    EXPECT_EQ(reports.statistics, (std::vector<std::string>{"level_tower_upgrade:1:4:1"}));
    EXPECT_EQ(reports.tutorials, (std::vector<std::string>{"level_upgradetower"}));
    EXPECT_EQ(UserData::shared().getInt("towermaxupgradearrow"), 2);

    // The end of the cost list.
    EXPECT_FALSE(battle::upgradeTower(board, next));
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 750);
}

TEST_F(EconomyTest, SellingRefundsUnsavedAndRecreatesTheNamedPlace) {
    // Exactly the 100 + 150 of the build and the upgrade, so the gold drops to 0 and any gold
    // afterwards is the refund.
    setAmount(ScoreCounter::kGold, 250);
    Unit* tower = battle::upgradeTower(board, battle::buildTower(board, "arrow"));
    ASSERT_TRUE(tower);
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 0);
    reports.clear();

    battle::sellTower(board, tower);
    // The refund is (100 + 150) x 0.5 = 125.
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 125);
    EXPECT_TRUE(board.units.empty());
    ASSERT_EQ(board.addedPlaces.size(), 1u);
    // The recreated place copies the tower's position, range multiplier, height, fence and name,
    // and it is active.
    const TowerPlaceDef& place = board.addedPlaces.front();
    EXPECT_TRUE(place.active);
    EXPECT_EQ(place.position, engine::Vec2(300, 200));
    EXPECT_FLOAT_EQ(place.radius, 1.5f);
    EXPECT_EQ(place.height, 12);
    EXPECT_EQ(place.fenceType, "stone");
    EXPECT_EQ(place.name, "place3");
    // 250 invested, less the 125 refund.
    EXPECT_EQ(board.invested, 125);
    EXPECT_EQ(reports.achievements, (std::vector<std::pair<std::string, int>>{{"collect_gold", 125}, {"sell_tower", 1}}));
    EXPECT_EQ(reports.statistics, (std::vector<std::string>{"level_tower_sell:2:4:1"}));

    // Not on the board (any more): nothing happens.
    battle::sellTower(board, tower);
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 125);
    EXPECT_EQ(board.addedPlaces.size(), 1u);
    // The refund is level gold and is never saved, so a restart reads 0.
    EXPECT_EQ(storedAmount(ScoreCounter::kGold), 0);
}

TEST_F(EconomyTest, DiggingPaysTheDigCostAndActivatesThePlace) {
    // The dig cost is 40: the level gold covers 10 and the second gold covers 30, which leaves 0
    // and 70.
    setAmount(ScoreCounter::kGold, 10);
    setAmount(ScoreCounter::kPersistentGold, 100, true);
    battle::digPlace(board, board.selected.get());
    EXPECT_EQ(counter().amount(ScoreCounter::kGold), 0);
    EXPECT_EQ(counter().amount(ScoreCounter::kPersistentGold), 70);
    EXPECT_EQ(board.activated, (std::vector<engine::Node*>{board.selected.get()}));
}

} // namespace
