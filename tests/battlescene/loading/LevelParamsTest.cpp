/*
 * These tests cover LevelParams, the level table built from the levels file and the grant file in
 * the test data, over a fresh save. SetUp remembers the file lookup root and search paths, points
 * them at the test levels and destroys the LevelParams and ScoreCounter singletons, so each test
 * reads them anew. TearDown undoes those steps in reverse. Log lines are collected so the
 * missing-file test can check what was reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/economy/ScoreCounter.h"
#include "battlescene/loading/LevelParams.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/StoreTestFolder.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"

namespace {

// The level table of tests/data/levels over a fresh save.
class LevelParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoot(std::string(VELMARCH_TEST_DATA) + "/levels");
        files->setSearchPaths({});
        files->purgeCachedEntries();
        store_ = std::make_unique<StoreTestFolder>();
        ScoreCounter::destroyInstance();
        // Destroying both singletons makes the next shared() call read the fresh save from this
        // test's store folder.
        LevelParams::destroyInstance();
        engine::setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
    }

    void TearDown() override {
        engine::setLogSink({});
        LevelParams::destroyInstance();
        ScoreCounter::destroyInstance();
        store_.reset();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
    }

    // What a new program start finds: the store and the counter read again from the save.
    static void restartProgram() {
        // The save folder itself is kept, so the next shared() calls read back only what was
        // stored.
        LevelParams::destroyInstance();
        ScoreCounter::destroyInstance();
        UserData::destroyInstance();
    }

    static int amount(int currency) { return ScoreCounter::shared().amount(currency); }

    bool loggedWith(const std::string& part) const {
        for (const std::string& line : logged)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logged;

private:
    std::unique_ptr<StoreTestFolder> store_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_F(LevelParamsTest, LaterElementOverwritesAndMapFileGivesStartFigures) {
    // A local table is loaded directly, without touching the shared instance or paying the grant.
    LevelParams table;
    table.load(LevelParams::kLevelsFile, LevelParams::kGrantFile);
    EXPECT_EQ(table.startingGrant(), 40);
    ASSERT_EQ(table.levels().size(), 2u);
    const LevelParams::Level* one = table.level(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->starAwards, (std::array<int, 3>{10, 15, 20}));
    EXPECT_EQ(one->hardStars, 2);
    EXPECT_EQ(one->excludeText, "level_exclude_1");
    EXPECT_EQ(one->startScore, (std::array<int, 2>{250, 100}));  // hard falls back to the map's own figure
    EXPECT_EQ(one->lives, (std::array<int, 2>{20, 15}));
    EXPECT_EQ(one->exclude, "tesla,flame");
    EXPECT_EQ(one->waveCount, (std::array<int, 2>{2, 3}));
    // Level 2 has no map file: defaults, and its figures stay 0.
    const LevelParams::Level* two = table.level(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->starAwards, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(two->lives, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(two->waveCount, (std::array<int, 2>{0, 0}));
}

TEST_F(LevelParamsTest, AwardsEntryCostsAndMaxStars) {
    LevelParams table;
    table.load(LevelParams::kLevelsFile, LevelParams::kGrantFile);
    struct Case {
        int level, stars;
        bool hard;
        int award, maxStars;
    };
    // Level 7 is not in the table, so it awards nothing and has zero max stars. Entry cost is 0 in
    // every case.
    for (const Case& c : std::vector<Case>{{1, 0, false, 0, 3},
                                           {1, 1, false, 20, 3},
                                           {1, 3, false, 40, 3},
                                           {1, 0, true, 0, 2},
                                           {1, 2, true, 50, 2},
                                           {2, 2, false, 2, 3},
                                           {7, 3, false, 0, 0},
                                           {7, 3, true, 0, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " stars " + std::to_string(c.stars) +
                     (c.hard ? " hard" : " normal"));
        EXPECT_EQ(table.award(c.level, c.stars, c.hard), c.award);
        EXPECT_EQ(table.maxStars(c.level, c.hard), c.maxStars);
        EXPECT_EQ(table.entryCost(c.level, c.hard), 0);
    }
}

// The first hard win of level 1 adds 5 stars and 50 gold and records 5 stars as paid. Repeating
// the hard win, or winning with 3 normal stars, adds no stars but pays gold again: 50, then 40.
TEST_F(LevelParamsTest, HardVictoryCountsItsStarsOnceAndPaysEveryTime) {
    LevelParams& table = LevelParams::shared();
    const int gold = amount(ScoreCounter::kCampaign);
    table.recordResult(1, 1, true);
    EXPECT_EQ(amount(ScoreCounter::kStars), 5);
    EXPECT_EQ(amount(ScoreCounter::kCampaign), gold + 50);
    EXPECT_EQ(UserData::shared().getInt(progress::levelStarsPaid(1)), 5);

    table.recordResult(1, 1, true);
    table.recordResult(1, 3, false);
    EXPECT_EQ(amount(ScoreCounter::kStars), 5);
    EXPECT_EQ(amount(ScoreCounter::kCampaign), gold + 50 + 50 + 40);

    // Normal stars above those paid pay the difference; a defeat pays nothing.
    table.recordResult(2, 2, false);
    table.recordResult(2, 3, false);
    table.recordResult(2, 0, false);
    EXPECT_EQ(amount(ScoreCounter::kStars), 8);
    EXPECT_EQ(UserData::shared().getInt(progress::levelStarsPaid(2)), 3);
}

// The first shared() call pays the 40 grant and sets the paid flag. After a restart the flag
// prevents a second payment.
TEST_F(LevelParamsTest, StartingGrantIsPaidOncePerPlayer) {
    LevelParams::shared();
    EXPECT_EQ(amount(ScoreCounter::kCampaign), 40);
    restartProgram();
    LevelParams::shared();
    EXPECT_EQ(amount(ScoreCounter::kCampaign), 40);
    EXPECT_EQ(UserData::shared().getInt(progress::kStartingGrantPaid), 1);
}

// Each missing file is named in brackets in the log. The table stays empty, and every lookup
// returns 0.
TEST_F(LevelParamsTest, MissingFilesLeaveTheTableEmptyAndSaySo) {
    LevelParams table;
    table.load("ini/nolevels.xml", "ini/nogold.xml");
    EXPECT_TRUE(table.levels().empty());
    EXPECT_EQ(table.startingGrant(), 0);
    EXPECT_EQ(table.award(1, 3, false), 0);
    EXPECT_EQ(table.maxStars(1, false), 0);
    EXPECT_TRUE(loggedWith("[ini/nolevels.xml]"));
    EXPECT_TRUE(loggedWith("[ini/nogold.xml]"));
}

} // namespace
