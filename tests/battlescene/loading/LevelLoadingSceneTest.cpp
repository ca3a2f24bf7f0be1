/*
 * These tests cover the level loading screen: how it picks a hint, how it counts a level's
 * enemies, and how it reports a missing picture or an unplayable level and returns to the map.
 * They also cover LayerLoader, which loads atlases in the background and fills a progress bar. The
 * fixture can switch the resource root to the test levels and collect log lines. Its `frame` waits
 * for pending texture loads and then runs one main-loop tick, so the loads of the previous frame
 * are delivered in that tick.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battlescene/GameLayer.h"
#include "battlescene/GameScene.h"
#include "battlescene/levelend/BattleExits.h"
#include "battlescene/loading/LevelLoadingScene.h"
#include "battlescene/BattleSceneFixture.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/TextureCache.h"
#include "ml/store/ProgressKeys.h"
#include "ml/widgets/Text.h"
#include "ml/xml/NodePath.h"

namespace {

// A counter within hintmax is used as it is, and 3 with a max of 4 stays 3. Past the max it wraps,
// so 10 with a max of 4 gives 2, unless an advice10 entry exists, which keeps 10. A max of 0, or
// no hintmax at all, gives 0.
TEST(LevelLoadingHints, CounterPastTheHintsWrapsByHintMax) {
    struct Case {
        int counter;
        NodeExt::ParamCollection params;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{10, {{"hintmax", "4"}}, 2},
                                           {10, {{"hintmax", "4"}, {"advice10", "x"}}, 10},
                                           {3, {{"hintmax", "4"}}, 3},
                                           {7, {{"hintmax", "0"}}, 0},
                                           {7, {}, 0}}) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        EXPECT_EQ(LevelLoadingScene::hintIndex(c.counter, c.params), c.expected);
    }
}

// The loading scene on a running director, over the test data's small level or the shipped one.
class LevelLoadingSceneTest : public BattleSceneTest {
protected:
    // The cache is purged so paths resolved against the previous root are not reused.
    void useTestData() {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(std::string(VELMARCH_TEST_DATA) + "/levels");
        files->purgeCachedEntries();
    }

    void catchLog() {
        // The sink captures `this`, so TearDown clears it before the fixture goes away.
        engine::setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
    }

    bool loggedWith(const std::string& part) const {
        for (const std::string& line : logged)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // One frame, with the background loads of the frame before arrived.
    void frame() {
        director->getTextureCache()->waitForAsyncLoads();
        director->mainLoop(1.0f / 60);
    }

    // The log sink is cleared and the loading scene released before the base teardown runs.
    void TearDown() override {
        engine::setLogSink({});
        loading = nullptr;
        BattleSceneTest::TearDown();
    }

    engine::IntrusivePtr<LevelLoadingScene> loading;
    std::vector<std::string> logged;
};

TEST_F(LevelLoadingSceneTest, CountsWavesTheirUnitsAndWhatTheySpawn) {
    useTestData();
    // The second argument selects the wave set: 0 gives the full list below, and 1 gives only
    // three orcs. An unknown level, 99, gives no counts.
    const LevelLoadingScene::EnemyCounts normal = LevelLoadingScene::countEnemies(1, 0);
    // The nine-fold template: count 2 gives 18, and one more goblin rides in the next wave.
    EXPECT_EQ(normal, (LevelLoadingScene::EnemyCounts{
                          {"goblin", 19}, {"orc", 3}, {"necromancer", 1}, {"skeleton", 1}, {"bat", 1}}));
    EXPECT_EQ(LevelLoadingScene::countEnemies(1, 1), (LevelLoadingScene::EnemyCounts{{"orc", 3}}));
    EXPECT_TRUE(LevelLoadingScene::countEnemies(99, 0).empty());
}

// With the test data, the bar picture and the hint are both missing. Each absence leaves its part
// empty and is logged. Creating the scene also advances the hint counter from 10 to 11 and records
// one replay of level 1.
TEST_F(LevelLoadingSceneTest, MissingHintAndBarPictureLeaveThoseEmptyAndSaySo) {
    useTestData();
    catchLog();
    UserData::shared().setInt(progress::kLoadingHintIndex, 10);
    loading = LevelLoadingScene::create(1, 0);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->getBar(), nullptr);
    EXPECT_TRUE(loggedWith("Sprite with resource [images/progbar2.png] not created."));
    EXPECT_TRUE(loggedWith("[advice2]"));
    auto* advice = dynamic_cast<Text*>(getNodeByPath(loading.get(), "cloud/advice"));
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->getString(), "");
    EXPECT_EQ(UserData::shared().getInt(progress::kLoadingHintIndex), 11);
    EXPECT_EQ(UserData::shared().getReplayCount(1, 0), 1);
    // 25 is the sum of the normal counts: 19 + 3 + 1 + 1 + 1.
    EXPECT_EQ(loading->creepTotal(), 25);
    // The fixed atlases and the bundle of a unit the level brings, not of one it lacks.
    std::vector<std::string> queued;
    for (const LayerLoader::Atlas& atlas : loading->queuedAtlases()) queued.push_back(atlas.name);
    // "necro" is queued because the level brings a necromancer.
    EXPECT_EQ(queued, (std::vector<std::string>{"base", "necro"}));
    ASSERT_NE(loading->loader(), nullptr);
    EXPECT_EQ(loading->loader()->queuedCount(), 2u);
    // The loader is attached to the scene under kLoaderTag.
    EXPECT_EQ(loading->getChildByTag(LevelLoadingScene::kLoaderTag), loading->loader());
}

// This test uses the shipped data, not the small test level. Up to ten frames run until the
// running scene becomes a GameScene. The battle must then carry the creep total computed during
// loading, and the goblin frames must already be registered.
TEST_F(LevelLoadingSceneTest, GivesWayToTheBattleOnceTheAtlasesAreIn) {
    loading = LevelLoadingScene::create(1, 0);
    ASSERT_TRUE(loading);
    director->runWithScene(loading.get());
    const int expectedCreeps = loading->creepTotal();
    EXPECT_GT(expectedCreeps, 0);
    EXPECT_FALSE(loading->isReady());  // nothing has arrived before the first frame
    for (int i = 0; i < 10 && !dynamic_cast<GameScene*>(director->getRunningScene()); ++i) frame();
    auto* battle = dynamic_cast<GameScene*>(director->getRunningScene());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->levelIndex(), 1);
    ASSERT_NE(battle->gameLayer(), nullptr);
    EXPECT_EQ(battle->gameLayer()->creepTotal(), expectedCreeps);
    EXPECT_TRUE(loading->loader()->isDone());
    EXPECT_NE(ImageManager::shared().spriteFrame("creeps::goblin/walk_side_0001.png"), nullptr);
}

// A level file the battle could not play is refused: the screen names the file
// and its line, and goes back to the map instead of building the battle.
TEST_F(LevelLoadingSceneTest, ARefusedLevelSaysWhyAndGoesBackToTheMap) {
    namespace fs = std::filesystem;
    // The temporary folder name carries the process id, so concurrent runs do not share it.
    const fs::path levels = fs::temp_directory_path() / ("velmarch-refused-level-" + std::to_string(::getpid()));
    fs::create_directories(levels / "ini/maps");
    // The unknown unit sits on the fifth line of the file, which the refusal reports as ":5".
    std::ofstream(levels / "ini/maps/map99.xml")
        << "<map>\n<routes><r name='0'><main><p x='0' y='100'/><p x='900' y='100'/></main></r></routes>\n"
           "<towerplaces/>\n<waves>\n<wave name='nosuchunit' count='3'/>\n</waves>\n</map>\n";
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({levels.string() + "/"});
    files->purgeCachedEntries();
    int toMap = 0;
    // The first exit callback counts returns to the map; the second is left null.
    battlescene::setBattleExits({[&toMap] { ++toMap; }, nullptr});
    catchLog();

    loading = LevelLoadingScene::create(99, 0);
    ASSERT_TRUE(loading);
    ASSERT_EQ(loading->refusals().size(), 1u);
    EXPECT_EQ(loading->refusals()[0], "ini/maps/map99.xml:5: wave [0] unit file not found [ini/units/nosuchunit.xml]");
    EXPECT_TRUE(loggedWith("level 99 cannot be played: ini/maps/map99.xml:5: wave [0] unit file not found"));
    auto* advice = dynamic_cast<Text*>(getNodeByPath(loading.get(), "cloud/advice"));
    ASSERT_NE(advice, nullptr);
    EXPECT_NE(advice->getString().find("ini/maps/map99.xml:5"), std::string::npos) << advice->getString();
    // A refused level records no replay.
    EXPECT_EQ(UserData::shared().getReplayCount(99, 0), 0) << "no attempt was played";

    director->runWithScene(loading.get());
    // Five seconds of frames give the scene time to go back to the map, which must happen exactly
    // once.
    for (int i = 0; i < 60 * 5; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(toMap, 1);
    EXPECT_EQ(dynamic_cast<GameScene*>(director->getRunningScene()), nullptr) << "no battle was built";
    // The exits, the search paths and the temporary folder are restored or removed, so later tests
    // see the normal data.
    battlescene::setBattleExits({});
    files->setSearchPaths({});
    files->purgeCachedEntries();
    fs::remove_all(levels);
}

// The atlas still registers its frames and the done callback still fires one frame later, even
// though no test reference to the loader is left.
TEST_F(LevelLoadingSceneTest, LoaderTakenOffTheScreenStillRegistersItsAtlas) {
    bool done = false;
    engine::IntrusivePtr<LayerLoader> loader(LayerLoader::create({}, [&done] { done = true; }));
    ASSERT_TRUE(loader);
    loader->addAtlases({{"images/splash.plist", "splash"}});
    EXPECT_EQ(loader->queuedCount(), 1u);
    loader = nullptr;  // only the pending load holds it now
    director->getTextureCache()->waitForAsyncLoads();
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(done);
    EXPECT_NE(ImageManager::shared().spriteFrame("splash::splash1_0001.png"), nullptr);
}

// The percentage is 0 before any image arrives. It reaches 100 once both atlases are in, and the
// bar mirrors it.
TEST_F(LevelLoadingSceneTest, BarIsTheShareOfImagesLoadedAndFullOnlyAtTheEnd) {
    bool done = false;
    engine::IntrusivePtr<LayerLoader> loader(LayerLoader::create({}, [&done] { done = true; }));
    ASSERT_TRUE(loader);
    loader->addAtlases({{"images/splash.plist", "splash"}, {"images/tesla_lighting.plist", "tesla_lighting"}});
    EXPECT_FLOAT_EQ(loader->getPercent(), 0);
    director->getTextureCache()->waitForAsyncLoads();
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(loader->getPercent(), 100);
    ASSERT_NE(loader->getBar(), nullptr);
    EXPECT_FLOAT_EQ(loader->getBar()->getPercentage(), 100);
}

// Destroying the director while the delivery is still queued releases the loader without ever
// calling its done callback.
TEST_F(LevelLoadingSceneTest, ShutdownWithALoadStillUndeliveredFreesTheLoader) {
    bool done = false;
    engine::IntrusivePtr<LayerLoader> loader(LayerLoader::create({}, [&done] { done = true; }));
    ASSERT_TRUE(loader);
    loader->addAtlases({{"images/splash.plist", "splash"}});
    loader = nullptr;
    director->getTextureCache()->waitForAsyncLoads();  // decoded, its delivery still queued
    engine::Director::destroyInstance();
    // The pointer is cleared so the fixture does not touch the destroyed director.
    director = nullptr;
    EXPECT_FALSE(done);
}

} // namespace
