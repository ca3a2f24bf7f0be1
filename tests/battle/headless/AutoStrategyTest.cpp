// The automatic player's rules against a battle that only records orders, and
// the balance bar of the shipped campaign, judged by the simulator tool.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/headless/AutoStrategy.h"
#include "battle/units/Unit.h"
#include "engine/AutoreleaseScope.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"

namespace {

using battle::AutoStrategy;

// Battle that does whatever AutoStrategy orders and keeps what it was told. Its state is public so
// each test sets gold, countdown and offered kinds directly. build and upgrade charge prices from
// the shared mlTowersInfo table, which SetUp loads from the "auto" test data.
class FakeBattle : public AutoStrategy::Battle {
public:
    // Three places, p0, p1 and p2, at x = 0, 100 and 200 on y = 0. freePlaces hands them back in
    // this order, so draw 0 picks p0. A base at (210, 30) is nearest to p2: about 32 away, against
    // about 114 for p1.
    FakeBattle() {
        for (int i = 0; i < 3; ++i) {
            engine::IntrusivePtr<engine::Node> place(engine::Node::create());
            place->setName("p" + std::to_string(i));
            place->setPosition({100.0f * static_cast<float>(i), 0});
            places.push_back(place);
        }
    }
    int gold() const override { return purse; }
    void addGold(int amount) override { purse += amount; }
    bool battleStarted() const override { return started; }
    // Hands back the test's countdown through e and d whatever the value of waiting.
    bool waveWaiting(float& e, float& d) const override {
        e = elapsed, d = duration;
        return waiting;
    }
    // Marks the battle as started, so the strategy's next step sees a running battle and no longer
    // gives the bonus before the first wave.
    void callWave() override {
        ++calls;
        started = true;
    }
    std::vector<engine::Node*> freePlaces() const override {
        std::vector<engine::Node*> out;
        for (const auto& p : places) out.push_back(p.get());
        return out;
    }
    std::vector<engine::Vec2> basePoints() const override { return bases; }
    std::vector<std::string> towersOffered() const override { return offered; }
    // Charges the level-1 price and records the order as "tower@place". It removes the place so
    // freePlaces stops offering it. The unit is kept alive in towers, so the returned raw pointer
    // stays valid for the whole test.
    Unit* build(engine::Node* place, const std::string& tower) override {
        engine::IntrusivePtr<Unit> unit(Unit::create());
        unit->setTypeName(tower);
        unit->setLevel(1);
        unit->setMaxLevel(3);
        purse -= mlTowersInfo::shared().cost(tower, 1);
        built.push_back(tower + "@" + place->getName());
        for (auto it = places.begin(); it != places.end(); ++it)
            if (it->get() == place) {
                places.erase(it);
                break;
            }
        towers.push_back(unit);
        return unit.get();
    }
    // Leaves the old unit as it is and makes a new one a level higher, charging that level's
    // price. The old pointer goes to upgrades and the new unit is appended to towers, so towers
    // counts builds and upgrades together.
    Unit* upgrade(Unit* tower) override {
        engine::IntrusivePtr<Unit> next(Unit::create());
        next->setTypeName(tower->typeName());
        next->setLevel(tower->level() + 1);
        next->setMaxLevel(tower->maxLevel());
        purse -= mlTowersInfo::shared().cost(tower->typeName(), next->level());
        upgrades.push_back(tower);
        towers.push_back(next);
        return next.get();
    }

    // Nothing here refuses an order. purse can go below zero, so an expectation about what was
    // built checks the strategy's own decision that it can pay.
    int purse = 0, calls = 0;
    bool started = false, waiting = false;
    float elapsed = 0, duration = 0;
    std::vector<engine::IntrusivePtr<engine::Node>> places;
    std::vector<engine::Vec2> bases;
    std::vector<std::string> offered{"bow", "gun", "ice"};
    std::vector<std::string> built;
    std::vector<Unit*> upgrades;
    std::vector<engine::IntrusivePtr<Unit>> towers;
};

// SetUp destroys the mlTowersInfo singleton so its next use reloads prices from the "auto" folder.
// TearDown destroys it again so later tests never see these prices. Purging the cache keeps paths
// found under one root from being served under the other.
class AutoStrategyTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        files->setResourceRoot(battletest::dataFile("auto"));
        files->purgeCachedEntries();
        mlTowersInfo::destroyInstance();
    }
    void TearDown() override {
        mlTowersInfo::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->purgeCachedEntries();
    }
    // Draws from a fixed list, round and round.
    static std::function<int()> draws(std::vector<int> values) {
        // The index lives behind a shared_ptr so the const lambda can advance it and every copy of
        // the std::function shares one position. draws({1, 0}) yields 1, 0, 1, 0 and so on.
        auto index = std::make_shared<size_t>(0);
        return [values, index] { return values[(*index)++ % values.size()]; };
    }

    // Declared before battle, so it is constructed first and destroyed after it.
    engine::AutoreleaseScope pool;
    FakeBattle battle;

private:
    std::string oldRoot_;
};

// Half of 41, rounded down, is 20, giving 61. With nothing offered, nothing is bought, so the
// bonus is the purse's only change.
TEST_F(AutoStrategyTest, BeforeTheFirstWaveThePurseGrowsByHalfAndTheWaveIsCalled) {
    AutoStrategy rules(draws({0}));
    battle.purse = 41;
    battle.offered = {};
    battle.waiting = true;
    rules.step(battle);
    EXPECT_EQ(battle.purse, 41 + 20);
    EXPECT_EQ(battle.calls, 1);
    rules.step(battle);
    EXPECT_EQ(battle.purse, 61) << "no more once the battle has started";
}

// Two fifths of 20 is 8. At 8 nothing is called, since the wait must pass 8, and at 8.1 the call
// comes. waiting stays true, so 19 calls again and brings the count to 2.
TEST_F(AutoStrategyTest, LaterWavesAreCalledOnceTwoFifthsOfTheirCountdownHaveRun) {
    AutoStrategy rules(draws({0}));
    battle.started = true;
    battle.waiting = true;
    battle.duration = 20;
    battle.offered = {};
    struct Case {
        float elapsed;
        int calls;
    };
    for (const Case& c : {Case{0, 0}, Case{8, 0}, Case{8.1f, 1}, Case{19, 2}}) {
        battle.elapsed = c.elapsed;
        rules.step(battle);
        EXPECT_EQ(battle.calls, c.calls) << c.elapsed;
    }
}

// Draws alternate between picking the kind and picking the place. At 79 gold, one short of gun,
// the build waits but the kind already chosen is kept.
TEST_F(AutoStrategyTest, BuildsTheChosenKindOnlyWhenItCanPayAndNeverOneOfTheLastTwoKinds) {
    battle.started = true;
    // Draw 1 picks "gun" (80) from bow, gun, ice; 0 the first free place.
    AutoStrategy rules(draws({1, 0}));
    battle.purse = 79;
    rules.step(battle);
    EXPECT_TRUE(battle.built.empty());
    EXPECT_EQ(rules.chosenTower(), "gun") << "the choice waits for the gold";
    battle.purse = 80;
    rules.step(battle);
    ASSERT_EQ(battle.built, (std::vector<std::string>{"gun@p0"}));
    battle.purse = 1000;
    rules.step(battle);  // from bow and ice draw 1 gives ice, then the first free place
    rules.step(battle);  // gun and ice are the last two: bow
    EXPECT_EQ(battle.built, (std::vector<std::string>{"gun@p0", "ice@p1", "bow@p2"}));
}

// With only two kinds, shutting out the last two would leave nothing. The test shows draw 0 then
// switches between bow and ice.
TEST_F(AutoStrategyTest, WithTwoKindsOnOfferItAlternates) {
    battle.started = true;
    battle.purse = 1000;
    battle.offered = {"bow", "ice"};
    AutoStrategy rules(draws({0}));
    for (int i = 0; i < 3; ++i) rules.step(battle);
    ASSERT_EQ(battle.built.size(), 3u);
    EXPECT_EQ(battle.built[0].substr(0, 3), "bow");
    EXPECT_EQ(battle.built[1].substr(0, 3), "ice");
    EXPECT_EQ(battle.built[2].substr(0, 3), "bow");
}

// Draw 0 alone would give p0. Getting p2, the place nearest the base at (210, 30), shows the base
// point decides.
TEST_F(AutoStrategyTest, BuildsNextToABasePointWhenTheMapHasOne) {
    battle.started = true;
    battle.purse = 1000;
    battle.bases = {{210, 30}};
    AutoStrategy rules(draws({0}));
    rules.step(battle);
    ASSERT_EQ(battle.built.size(), 1u);
    EXPECT_EQ(battle.built[0], "bow@p2");
}

// Three bow builds fill p0 to p2. Steps 4 to 6 raise each tower to level 2. Steps 7 to 9 raise the
// new units to level 3. Steps 10 to 12 find every tower at its maximum of 3 and upgrade nothing.
TEST_F(AutoStrategyTest, OnceThePlacesAreTakenEveryTowerIsUpgradedOnceBeforeAnyTwice) {
    battle.started = true;
    battle.purse = 10000;
    battle.offered = {"bow"};
    AutoStrategy rules(draws({0}));
    for (int i = 0; i < 3; ++i) rules.step(battle);
    ASSERT_EQ(battle.towers.size(), 3u);
    EXPECT_EQ(rules.towersToUpgrade(), 3u);
    // These are the level-1 units. upgrades holds old pointers, so counting each one shows every
    // tower was upgraded exactly once.
    const std::vector<Unit*> first{battle.towers[0].get(), battle.towers[1].get(), battle.towers[2].get()};
    for (int i = 0; i < 3; ++i) rules.step(battle);
    ASSERT_EQ(battle.upgrades.size(), 3u);
    for (Unit* tower : first)
        EXPECT_EQ(std::count(battle.upgrades.begin(), battle.upgrades.end(), tower), 1) << "each once";
    EXPECT_EQ(rules.towersToUpgrade(), 3u) << "the upgraded towers form the next round";
    for (int i = 0; i < 3; ++i) rules.step(battle);
    EXPECT_EQ(battle.upgrades.size(), 6u);
    for (int i = 0; i < 3; ++i) rules.step(battle);
    EXPECT_EQ(battle.upgrades.size(), 6u) << "level 3 is the top";
}

// 240 pays for three guns at 80. The level-2 gun costs 90 in this data, so 89 buys nothing and the
// next step at 90 buys one.
TEST_F(AutoStrategyTest, AnUpgradeItCannotPayIsTriedAgainLater) {
    battle.started = true;
    battle.offered = {"gun"};
    battle.purse = 240;
    AutoStrategy rules(draws({0}));
    for (int i = 0; i < 3; ++i) rules.step(battle);
    ASSERT_EQ(battle.towers.size(), 3u);
    battle.purse = 89;
    rules.step(battle);
    EXPECT_TRUE(battle.upgrades.empty());
    battle.purse = 90;
    rules.step(battle);
    EXPECT_EQ(battle.upgrades.size(), 1u);
}

// --- the shipped campaign ------------------------------------------------------

// Building nothing loses every level in both modes; each reference script wins
// in every seed (3 stars in normal mode); the automatic player wins every normal
// level often enough; hard mode is harder. The tool judges; this reads its verdict.
TEST(CampaignBalance, EveryShippedLevelClearsTheBalanceBarOverTwentySeeds) {
#if defined(__SANITIZE_ADDRESS__)
    // 1,200 battles under the sanitizers would take many minutes; the balance
    // is a property of the data and is judged in the plain build.
    GTEST_SKIP() << "the balance bar is judged in the build without sanitizers";
#endif
    namespace fs = std::filesystem;
    // The folder is wiped first so a balance.csv left by an earlier run cannot pass the checks.
    const fs::path folder = fs::path(::testing::TempDir()) / "velmarch_balance";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string resources = VELMARCH_SOURCE_RESOURCES;
    // The reference scripts live in tools/sim, beside the resources folder.
    const std::string scripts = (fs::path(resources).parent_path() / "tools" / "sim").string();
    const std::string output = (folder / "out.txt").string();
    // The tool's output goes to out.txt, which is printed if the exit status is not 0.
    const int status = battletest::runSimTool({"--campaign", "--seeds", "20", "--resources", resources, "--scripts", scripts,
                                "--report", (folder / "report").string()}, "", output);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(status, 0) << text.str();

    std::ifstream csv(folder / "report" / "balance.csv");
    ASSERT_TRUE(csv) << "no balance.csv";
    std::string line;
    std::map<std::string, int> rowsPerMode;
    // Skips the header row.
    std::getline(csv, line);
    // Only the first three comma-separated fields are read, and rows are counted per mode and
    // player pair.
    while (std::getline(csv, line)) {
        std::stringstream fields(line);
        std::string level, mode, player;
        std::getline(fields, level, ',');
        std::getline(fields, mode, ',');
        std::getline(fields, player, ',');
        ++rowsPerMode[mode + "/" + player];
    }
    // Exactly 10 rows are expected for each of the six pairs, so a missing or doubled pair fails
    // here.
    for (const char* key : {"normal/none", "normal/script", "normal/auto", "hard/none", "hard/script", "hard/auto"})
        EXPECT_EQ(rowsPerMode[key], 10) << key;
    fs::remove_all(folder);
}

} // namespace
