// The automatic player's round from the real campaign map through level 0 and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battlescene/BattleSceneFixture.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "campaign/CampaignSeams.h"
#include "campaign/map/MapScene.h"
#include "engine/Log.h"
#include "ml/store/UserData.h"

namespace {

// Stops any automatic player still running so a failed test does not leave it driving the next
// one, then clears the starter each test installs.
class AutoPlayerTest : public BattleSceneTest {
protected:
    void TearDown() override {
        if (AutoPlayer* player = AutoPlayer::running()) player->stop();
        campaign::LevelStarter::set(nullptr);
        BattleSceneTest::TearDown();
    }
};

TEST_F(AutoPlayerTest, ADefeatReplaysTheLevelAVictoryMovesOnAndTheLastStopsOnTheMap) {
    // The starter turns a launch into a battle; when GameScene::create returns null the map stays.
    campaign::LevelStarter::set([this](int level, int mode) {
        if (GameScene* battle = GameScene::create(level, mode)) director->replaceScene(battle);
    });
    director->runWithScene(MapScene::create());

    std::vector<AutoPlayer::LevelReport> reports;
    int finished = -1;
    AutoPlayer::Options options;
    // lastLevel 0 makes level 0 the whole campaign; with lives not infinite, zeroing them loses
    // the battle.
    options.lastLevel = 0;
    options.infiniteLives = false;
    options.onLevelPlayed = [&](const AutoPlayer::LevelReport& report) { reports.push_back(report); };
    // finished stays -1 until onFinished runs, then holds 1 for a played campaign or 0 otherwise,
    // which ends the loop.
    options.onFinished = [&](bool campaignPlayed) { finished = campaignPlayed; };
    ASSERT_NE(AutoPlayer::create(options), nullptr);
    // While one player runs, creating another gives nullptr.
    EXPECT_EQ(AutoPlayer::create(99), nullptr) << "one player at a time";

    // The first battle is lost as soon as it starts.
    bool lost = false;
    // 20000 frames, about 333 simulated seconds at 1/60 s each, bound the test if the player never
    // finishes.
    for (int frame = 0; frame < 20000 && finished < 0; ++frame) {
        director->mainLoop(1.0f / 60);
        GameLayer* layer = GameLayer::current();
        if (!lost && layer && layer->board().battleStarted()) {
            // Subtracting the current amount leaves exactly zero lives; the lost flag makes only
            // the first battle a defeat, so the replay runs untouched.
            ScoreCounter::shared().add(ScoreCounter::kLives, -ScoreCounter::shared().amount(ScoreCounter::kLives), false);
            lost = true;
        }
    }
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, 0);
    EXPECT_FALSE(reports[0].victory);
    EXPECT_EQ(reports[1].level, 0);
    EXPECT_TRUE(reports[1].victory);
    EXPECT_GT(reports[1].livesLeft, 0);
    // The won replay lasted more than 60 simulated seconds.
    EXPECT_GT(reports[1].simulatedSeconds, 60);
    EXPECT_EQ(UserData::shared().getInt("level_passed", 0), 1);
    EXPECT_NE(dynamic_cast<MapScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(AutoPlayer::running(), nullptr);
    // The player leaves the director's time scale back at 1.
    EXPECT_EQ(director->getTimeScale(), 1.0f);
}

// A level it cannot win is not replayed for ever.
TEST_F(AutoPlayerTest, ALevelLostThreeTimesInARowIsGivenUp) {
    campaign::LevelStarter::set([this](int level, int mode) {
        if (GameScene* battle = GameScene::create(level, mode)) director->replaceScene(battle);
    });
    director->runWithScene(MapScene::create());
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& m, bool) { log.push_back(m); });

    std::vector<AutoPlayer::LevelReport> reports;
    int finished = -1;
    AutoPlayer::Options options;
    options.lastLevel = 0;
    options.infiniteLives = false;
    options.onLevelPlayed = [&](const AutoPlayer::LevelReport& report) { reports.push_back(report); };
    options.onFinished = [&](bool campaignPlayed) { finished = campaignPlayed; };
    ASSERT_NE(AutoPlayer::create(options), nullptr);
    // Every battle is lost as soon as it starts.
    for (int frame = 0; frame < 20000 && finished < 0; ++frame) {
        director->mainLoop(1.0f / 60);
        GameLayer* layer = GameLayer::current();
        const int lives = ScoreCounter::shared().amount(ScoreCounter::kLives);
        // Only a running battle with lives left is emptied, so an ended one is not hit again on
        // its remaining frames.
        if (layer && !layer->isFinished() && layer->board().battleStarted() && lives > 0)
            ScoreCounter::shared().add(ScoreCounter::kLives, -lives, false);
    }
    engine::setLogSink({});
    // 0 means the player gave up after three defeats rather than finishing the campaign.
    ASSERT_EQ(finished, 0) << "stopped early, not with the campaign played";
    ASSERT_EQ(reports.size(), 3u);
    for (const auto& report : reports) EXPECT_FALSE(report.victory);
    EXPECT_NE(std::find(log.begin(), log.end(), "automatic player: level 0 lost 3 times in a row; giving up"), log.end());
    EXPECT_NE(dynamic_cast<MapScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(AutoPlayer::running(), nullptr);
}

} // namespace
