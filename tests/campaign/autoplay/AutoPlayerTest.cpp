// The automatic player's round from the real campaign map through level 0 and back.
#include <gtest/gtest.h>

#include <vector>

#include "battlescene/BattleSceneFixture.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "campaign/CampaignSeams.h"
#include "campaign/map/MapScene.h"
#include "ml/store/UserData.h"

namespace {

class AutoPlayerTest : public BattleSceneTest {
protected:
    void TearDown() override {
        if (AutoPlayer* player = AutoPlayer::running()) player->stop();
        campaign::LevelStarter::set(nullptr);
        BattleSceneTest::TearDown();
    }
};

TEST_F(AutoPlayerTest, ADefeatReplaysTheLevelAVictoryMovesOnAndTheLastStopsOnTheMap) {
    campaign::LevelStarter::set([this](int level, int mode) {
        if (GameScene* battle = GameScene::create(level, mode)) director->replaceScene(battle);
    });
    director->runWithScene(MapScene::create());

    std::vector<AutoPlayer::LevelReport> reports;
    int finished = -1;
    AutoPlayer::Options options;
    options.lastLevel = 0;
    options.infiniteLives = false;
    options.onLevelPlayed = [&](const AutoPlayer::LevelReport& report) { reports.push_back(report); };
    options.onFinished = [&](bool campaignPlayed) { finished = campaignPlayed; };
    ASSERT_NE(AutoPlayer::create(options), nullptr);
    EXPECT_EQ(AutoPlayer::create(99), nullptr) << "one player at a time";

    // The first battle is lost as soon as it starts.
    bool lost = false;
    for (int frame = 0; frame < 20000 && finished < 0; ++frame) {
        director->mainLoop(1.0f / 60);
        GameLayer* layer = GameLayer::current();
        if (!lost && layer && layer->board().battleStarted()) {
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
    EXPECT_GT(reports[1].simulatedSeconds, 60);
    EXPECT_EQ(UserData::shared().getInt("level_passed", 0), 1);
    EXPECT_NE(dynamic_cast<MapScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(AutoPlayer::running(), nullptr);
    EXPECT_EQ(director->getTimeScale(), 1.0f);
}

} // namespace
