// Whole levels played headless through the runner the simulator tool uses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/headless/BattleRunner.h"
#include "battle/headless/BuildScript.h"
#include "battle/board/GameBoard.h"
#include "battle/headless/HeadlessBattleView.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/FileUtils.h"
#include "ml/StoreTestFolder.h"

namespace {

using battle::BattleRunner;
using battle::BattleRunOptions;
using battle::BattleRunReport;
using battle::BuildOrder;
using battle::BuildScript;

// The fixture level: two lanes, two waves of four creeps, ten lives.
const char* const kWinningScript =
    "west guard 0\n"
    "east guard 0.5\n"
    "upgrade west 12\n";

// Test data comes ahead of the shipped resources in the search paths, so the fixture level is
// found first. The runner's shared services are reset before and after each test.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        // The shipped images give the units their health bars.
        files->setSearchPaths({battletest::dataFile("sim"), VELMARCH_SOURCE_RESOURCES});
        files->purgeCachedEntries();
        BattleRunner::resetBattleServices();
    }
    void TearDown() override {
        BattleRunner::resetBattleServices();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedPaths_);
        files->purgeCachedEntries();
    }

    // Resets the services on every call, so one test can play twice and compare the results. The
    // notices are copied out before the runner goes out of scope.
    BattleRunReport play(const std::string& script, uint32_t seed = 1, double maxSeconds = 600) {
        BattleRunner::resetBattleServices();
        BattleRunOptions options;
        options.seed = seed;
        options.maxSeconds = maxSeconds;
        options.script = BuildScript::parse(script);
        BattleRunner runner(options);
        std::string error;
        EXPECT_TRUE(runner.load(&error)) << error;
        BattleRunReport report = runner.run();
        notices = runner.view().notices();
        return report;
    }

    StoreTestFolder folder;
    battle::HeadlessBattleView::Notices notices;

private:
    std::vector<std::string> savedPaths_;
};

// Two lanes guarded from the start, and the west tower upgraded at 12 s. That invests 60 + 60 +
// 90. Eight creeps at 5 gold each give a kill gold of 40.
TEST_F(SimTest, TheScriptedDefenceWinsWithThreeStars) {
    const BattleRunReport report = play(kWinningScript);
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(report.result.livesLeft, 10);
    EXPECT_EQ(report.result.startingLives, 10);
    EXPECT_EQ(report.result.stars, 3);
    EXPECT_EQ(report.result.killGold, 8 * 5);
    EXPECT_EQ(report.result.investedGold, 60 + 60 + 90);
    EXPECT_EQ(report.wave, 2);
    EXPECT_EQ(report.totalWaves, 2);
    EXPECT_TRUE(report.orderFailures.empty()) << report.orderFailures.front();
    EXPECT_EQ(notices.wavesStarted, 2);
    // The second wave waited for its countdown after the first had finished spawning.
    EXPECT_GT(report.simulatedSeconds, 4 * 1.5 + 4);
    EXPECT_LT(report.simulatedSeconds, 60);
}

// All eight creeps get through, taking 10 lives down to 2, which still ends the level with one
// star.
TEST_F(SimTest, WithoutTowersEveryCreepCostsALife) {
    const BattleRunReport report = play("");
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(report.result.livesLeft, 2);
    EXPECT_EQ(report.result.stars, 1);
    EXPECT_EQ(report.result.killGold, 0);
    EXPECT_EQ(report.result.investedGold, 0);
    EXPECT_EQ(notices.playerDamaged, 8);
}

// Seed 7 is played twice. Equal step counts and results show nothing outside the seed changes the
// battle.
TEST_F(SimTest, TheSameSeedReplaysTheSameBattle) {
    const BattleRunReport first = play(kWinningScript, 7);
    const BattleRunReport second = play(kWinningScript, 7);
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.result.livesLeft, second.result.livesLeft);
    EXPECT_EQ(first.result.stars, second.result.stars);
    EXPECT_EQ(first.result.killGold, second.result.killGold);
    EXPECT_EQ(first.result.investedGold, second.result.investedGold);
}

// Stopped after 3 s at 180 steps, which is 60 steps per simulated second. It is still in wave 1
// with no lives lost, and an unfinished run earns 0 stars.
TEST_F(SimTest, ALevelOutOfTimeIsReportedUnfinished) {
    const BattleRunReport report = play(kWinningScript, 1, 3);
    EXPECT_FALSE(report.finished);
    EXPECT_EQ(report.steps, 180);
    EXPECT_EQ(report.result.stars, 0);
    EXPECT_EQ(report.result.livesLeft, 10);
    EXPECT_EQ(report.wave, 1);
}

TEST_F(SimTest, OrdersThatCannotBeCarriedOutAreReportedWithTheirLine) {
    const BattleRunReport report = play("far guard 0\n"
                                        "nowhere guard 0\n"
                                        "upgrade east 0\n"
                                        "west cannon 0\n"
                                        "dig far 1\n"
                                        "far guard 1\n"
                                        "sell far 2\n"
                                        "sell far 3\n");
    ASSERT_EQ(report.orderFailures.size(), 5u);
    const char* expected[] = {"line 1 at 0.00 s: build guard on far: the place must be dug first",
                              "line 2 at 0.00 s: build guard on nowhere: no free place",
                              "line 3 at 0.00 s: upgrade east: no tower there",
                              "line 4 at 0.00 s: build cannon on west: not built",
                              "line 8 at 3.00 s: sell far: no tower there"};
    // rfind at position 0 tests only that the message starts with the expected text, so whatever
    // follows may vary.
    for (size_t i = 0; i < report.orderFailures.size(); ++i)
        EXPECT_EQ(report.orderFailures[i].rfind(expected[i], 0), 0u) << report.orderFailures[i];
    // Dug for 50, built for 60, sold back for 30.
    EXPECT_EQ(report.result.investedGold, 60 - 30);
}

// Automatic wave calls are switched off before load. 120 steps, 2 s at 60 steps per second, leave
// wave 0 with one pending-first-wave notice. resume() then starts the wave within two steps.
TEST_F(SimTest, WithoutAutomaticCallsTheFirstWaveWaitsForThePlayer) {
    BattleRunner runner(BattleRunOptions{});
    runner.view().setAutoResumeWaves(false);
    ASSERT_TRUE(runner.load());
    for (int i = 0; i < 120; ++i) runner.step();
    EXPECT_EQ(runner.report().wave, 0);
    EXPECT_EQ(runner.view().notices().firstWavePending, 1);
    EXPECT_FALSE(runner.board().battleStarted());

    WaveGenerator::shared().resume();
    for (int i = 0; i < 2; ++i) runner.step();
    EXPECT_EQ(runner.report().wave, 1);
    EXPECT_TRUE(runner.board().battleStarted());
}

// Level 99 has no map, so load fails and names the file. run() after a failed load reports
// unfinished instead of playing.
TEST_F(SimTest, AMissingLevelNamesItsMapFile) {
    BattleRunOptions options;
    options.levelIndex = 99;
    BattleRunner runner(options);
    std::string error;
    EXPECT_FALSE(runner.load(&error));
    EXPECT_NE(error.find("ini/maps/map99.xml"), std::string::npos) << error;
    EXPECT_FALSE(runner.run().finished);
}

TEST(BuildScriptTest, ReadsOrdersSortedByTimeAndSkipsBadLines) {
    const BuildScript script = BuildScript::parse("# opening\n"
                                                  "west guard 4   # after the scouts\n"
                                                  "\n"
                                                  "upgrade west 10\n"
                                                  "sell east 2.5\n"
                                                  "dig far 0\n"
                                                  "west guard\n"
                                                  "east guard soon\n"
                                                  "east guard -1\n"
                                                  "a b c d\n");
    struct Expected {
        BuildOrder::Kind kind;
        const char* place;
        const char* tower;
        double time;
        int line;
    };
    const Expected expected[] = {{BuildOrder::kDig, "far", "", 0, 6},
                                 {BuildOrder::kSell, "east", "", 2.5, 5},
                                 {BuildOrder::kBuild, "west", "guard", 4, 2},
                                 {BuildOrder::kUpgrade, "west", "", 10, 4}};
    ASSERT_EQ(script.orders.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const BuildOrder& order = script.orders[i];
        EXPECT_EQ(order.kind, expected[i].kind) << i;
        EXPECT_EQ(order.place, expected[i].place) << i;
        EXPECT_EQ(order.tower, expected[i].tower) << i;
        EXPECT_DOUBLE_EQ(order.time, expected[i].time) << i;
        EXPECT_EQ(order.line, expected[i].line) << i;
    }
    ASSERT_EQ(script.errors.size(), 4u);
    EXPECT_EQ(script.errors[0].rfind("line 7: ", 0), 0u) << script.errors[0];
    EXPECT_EQ(script.errors[1].rfind("line 8: bad time 'soon'", 0), 0u) << script.errors[1];
    EXPECT_EQ(script.errors[2].rfind("line 9: bad time '-1'", 0), 0u) << script.errors[2];
    EXPECT_EQ(script.errors[3].rfind("line 10: ", 0), 0u) << script.errors[3];
}

// The --help run also proves that the tool at VELMARCH_SIM_TOOL starts at all, and its path is
// printed if not. Status 0 means finished, won or lost. Status 1 means out of time. Status 2
// covers a missing level, an unknown mode, a missing build file and no arguments.
TEST(SimToolTest, ExitStatusTellsHowTheRunWent) {
    ASSERT_EQ(battletest::runSimTool({"--help"}), 0) << VELMARCH_SIM_TOOL;
    const std::string resources = battletest::dataFile("sim");
    const std::string script = resources + "/build.txt";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> reported;  // lines of the report that must be there
    };
    const Case cases[] = {
        // A finished run ends with status 0 won or lost: the report tells which.
        {{"1", "--resources", resources, "--build", script}, 0,
         {"level 1 (normal), seed 1: victory", "lives          10 / 10", "stars          3", "waves          2 / 2"}},
        {{"1", "--resources", resources}, 0, {": victory", "lives          2 / 10", "stars          1"}},
        {{"1", "--resources", resources, "--max-seconds", "2"}, 1, {": unfinished"}},
        {{"9", "--resources", resources}, 2, {}},
        {{"1", "--resources", resources, "--mode", "easy"}, 2, {}},
        {{"1", "--resources", resources, "--build", resources + "/missing.txt"}, 2, {}},
        {{}, 2, {}},
    };
    // The pid in the name keeps parallel test processes from sharing one report file, which is
    // reused for every case.
    const std::string output = ::testing::TempDir() + "velmarch_sim_report_" + std::to_string(getpid()) + ".txt";
    for (const Case& c : cases) {
        EXPECT_EQ(battletest::runSimTool(c.args, "", output), c.status) << testing::PrintToString(c.args);
        std::ifstream in(output);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The appended newline means each expected text must end a line of the report.
        for (const std::string& line : c.reported)
            EXPECT_NE(report.find(line + "\n"), std::string::npos)
                << testing::PrintToString(c.args) << " should report [" << line << "]:\n" << report;
    }
    std::remove(output.c_str());
}

// A level that cannot load its tower table is no game: every tower would be free.
TEST(SimToolTest, AnUnreadableTowerTableEndsTheRunWithStatusTwo) {
    namespace fs = std::filesystem;
    // Works on a copy so truncating towers.xml never touches the shared test data.
    const fs::path copy = fs::temp_directory_path() / ("velmarch_sim_towers_" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(battletest::dataFile("sim"), copy, fs::copy_options::recursive);
    const std::string resources = copy.string();
    // The healthy copy stops unfinished with status 1, which shows it loaded and played, so the
    // later status 2 comes from the tower table.
    EXPECT_EQ(battletest::runSimTool({"1", "--resources", resources, "--max-seconds", "2"}), 1);  // whole, it plays
    // A truncated tag makes the table unreadable. Removing the file next shows that a missing
    // table also ends with status 2.
    std::ofstream(copy / "ini" / "towers.xml", std::ios::trunc) << "<towers><tower name=";
    EXPECT_EQ(battletest::runSimTool({"1", "--resources", resources, "--max-seconds", "2"}), 2);
    fs::remove(copy / "ini" / "towers.xml");
    EXPECT_EQ(battletest::runSimTool({"1", "--resources", resources, "--max-seconds", "2"}), 2);
    fs::remove_all(copy);
}

} // namespace
