/*
 * Exercises the campaign map screen on CampaignFixture's small map: the flag template each level
 * gets from stored progress, the star macros, the launch dialog's mode switch and award, the
 * ticket check, the rate prompt's schedule, the kept scroll position, the screen left when
 * description files are deleted, and button callbacks outliving their layers. Each test writes
 * UserData or the campaign seams before openMap, because the map reads them while it is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "campaign/DialogConfirm.h"
#include "campaign/LaunchGameLayer.h"
#include "campaign/TitleLayer.h"
#include "engine/AutoreleaseScope.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "engine/MenuItem.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Scroller.h"
#include "ml/widgets/Text.h"
#include "ml/xml/NodePath.h"

namespace {
// Every level costs 5 entry tickets and awards 80 in hard mode, 40 in normal; tests install it
// with setLevelInfo and the fixture clears it.
struct CostlyLevels : campaign::LevelInfo {
    int entryCost(int) const override { return 5; }
    int award(int, int, bool hard) const override { return hard ? 80 : 40; }
};
}

class MapScreensTest : public CampaignFixture {};

TEST_F(MapScreensTest, FreshStoreOpensOnlyLevelZeroAndStartsAtTheKeptDefaultView) {
    openMap();
    // A fresh store opens only level 0, so levels 1 and 2 and the additional level 100 get the
    // inactive template.
    EXPECT_EQ(map()->getFlagTemplateUsed(0), "ini/mapscene/flag0.xml");
    EXPECT_EQ(map()->getFlagTemplateUsed(1), "ini/mapscene/flag0_nonactive.xml");
    EXPECT_EQ(map()->getFlagTemplateUsed(2), "ini/mapscene/flag0_nonactive.xml");
    EXPECT_EQ(map()->getFlagTemplateUsed(100), "ini/mapscene/flag0_nonactive.xml");
    // The view without a stored position: target -730 by 0 at scale 1, which the drag test later
    // compares against.
    EXPECT_EQ(map()->getScroller()->getTargetPosition(), engine::Vec2(-730, 0));
    EXPECT_FLOAT_EQ(map()->getScroller()->getTargetScale(), 1);
    ASSERT_NE(map()->getFlag(0), nullptr);
    EXPECT_EQ(visibleStars(map()->getFlag(0)), 0);
    // The flags are named for scripts.
    EXPECT_NE(map()->getFlagsMenu()->getItemByName("level2"), nullptr);
}

TEST_F(MapScreensTest, FlagTemplateAndStarMacrosFollowTheStars) {
    UserData& store = UserData::shared();
    store.setLevelComplete(0);
    store.setLevelStars(0, 0, 3);
    store.setLevelStars(0, 1, 1);
    store.setLevelComplete(1);
    store.setLevelStars(1, 0, 2);
    store.setInt(progress::kLevelPassed, 2);
    openMap();
    // Level 0 holds 3 normal and 1 hard star, 4 lit in all; level 1 holds 2; level 2 is open but
    // unplayed and shows flag0.
    EXPECT_EQ(map()->getFlagTemplateUsed(0), "ini/mapscene/flag2.xml");
    EXPECT_EQ(visibleStars(map()->getFlag(0)), 4);
    EXPECT_EQ(map()->getFlagTemplateUsed(1), "ini/mapscene/flag1.xml");
    EXPECT_EQ(visibleStars(map()->getFlag(1)), 2);
    EXPECT_EQ(map()->getFlagTemplateUsed(2), "ini/mapscene/flag0.xml");
    // The macros are gone once the flags are built.
    EXPECT_FALSE(xmlLoader::macros::has("star_visible1"));
    EXPECT_FALSE(xmlLoader::macros::has("flag_position"));
}

TEST_F(MapScreensTest, AdditionalLevelWaitsForItsDependence) {
    // At level_passed 3 the dependence 4 is not met and the additional flag stays inactive; at 4
    // it turns bonus.
    for (int passed : {3, 4}) {
        UserData::shared().setInt(progress::kLevelPassed, passed);
        // The second openMap replaces the first scene, so the flags are rebuilt from the updated
        // store.
        openMap();
        EXPECT_EQ(map()->getFlagTemplateUsed(100),
                  passed < 4 ? "ini/mapscene/flag0_nonactive.xml" : "ini/mapscene/flag3_bonus.xml")
            << "level_passed " << passed;
    }
}

TEST_F(MapScreensTest, TwoNormalStarsKeepTheModeSwitchOffAndTheDialogNormal) {
    UserData::shared().setLevelStars(0, 0, 2);
    // Hard mode is stored as chosen, but two normal stars do not unlock it, so the dialog opens in
    // mode 0 with the toggle disabled, and toggleMode leaves it at 0.
    UserData::shared().setInt(progress::kLaunchMode, 1);
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), 0);
    auto* toggle = dynamic_cast<engine::MenuItem*>(getNodeByPath(dialog, "menu/mode"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(getNodeByPath(dialog, "stars/2")->isVisible());
    EXPECT_FALSE(getNodeByPath(dialog, "stars/3")->isVisible());
    dialog->toggleMode();
    EXPECT_EQ(dialog->getMode(), 0);
}

TEST_F(MapScreensTest, ThreeNormalStarsAllowHardAndTheStartGoesThroughTheStarter) {
    UserData::shared().setLevelStars(0, 0, 3);
    UserData::shared().setInt(progress::kLaunchMode, 1);
    CostlyLevels costs;
    campaign::setLevelInfo(&costs);
    // Exactly the cost of 5, so the launch passes the ticket check, unlike the 2 of the next test.
    ScoreCounter::shared().add(ScoreCounter::kEntry, 5, false);
    int startedLevel = -1, startedMode = -1;
    campaign::LevelStarter::set([&](int level, int mode) { startedLevel = level, startedMode = mode; });
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), 1);
    EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(getNodeByPath(dialog, "menu/mode"))->isEnabled());
    // The award shown is the hard one, 80, with an "@" prefix.
    EXPECT_EQ(dynamic_cast<Text*>(getNodeByPath(dialog, "award"))->getString(), "@80");
    dialog->toggleMode();
    EXPECT_EQ(dialog->getMode(), 0);
    dialog->start();
    // The starter is not called on the pressing frame, so 20 frames are run before it is checked.
    for (int i = 0; i < 20; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(startedLevel, 0);
    EXPECT_EQ(startedMode, 0);
    // The mode chosen at start, 0, is written back over the stored 1.
    EXPECT_EQ(UserData::shared().getInt(progress::kLaunchMode), 0);
}

TEST_F(MapScreensTest, TooFewTicketsOpenTheLackOfCurrencyDialog) {
    CostlyLevels costs;
    campaign::setLevelInfo(&costs);
    ScoreCounter::shared().add(ScoreCounter::kEntry, 2, false);
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogName(), "dialog_lackscores");
    // The flags stay disabled while the dialog is open.
    EXPECT_FALSE(map()->getFlagsMenu()->isEnabled());
}

TEST_F(MapScreensTest, LockedAndUnbuiltFlagsOpenTheLockedDialog) {
    openMap();
    map()->pressLevel(1, false, false);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogName(), "noname");
}

TEST_F(MapScreensTest, GameItemBeyondTheLastLocationOpensTheLast) {
    // 50 passed levels lie beyond the three locations, so the game button opens the last one,
    // index 2.
    UserData::shared().setInt(progress::kLevelPassed, 50);
    openMap();
    auto callback = map()->get_callback_by_description("game");
    ASSERT_TRUE(callback);
    callback(nullptr);
    auto* dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 2);
}

TEST_F(MapScreensTest, RatePromptEveryThirdEntryAndNeverAfterLater) {
    std::vector<bool> shown;
    // Every third entry shows the prompt: the third and the sixth of six.
    for (int i = 0; i < 6; ++i) shown.push_back(RateMe::countEntryAndDecide());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true}));

    RateMe::resetRun();
    openMap();
    openMap();
    // The third entry of the run puts the prompt on top.
    openMap();
    auto* prompt = dynamic_cast<RateMe*>(topLayer());
    ASSERT_NE(prompt, nullptr);
    // After later, no further entry in this run shows it.
    prompt->later();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(RateMe::countEntryAndDecide());

    RateMe::resetRun();
    // resetRun restarts the count, but the stored never flag still keeps the prompt away.
    UserData::shared().setBool(progress::kRateNever, true);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(RateMe::countEntryAndDecide());
}

TEST_F(MapScreensTest, TouchEndKeepsTheViewAndClosingADialogGivesTheFlagsBack) {
    openMap();
    // A 200 px leftward drag moves the target off the default -730; after one more frame its x is
    // stored.
    drag({600, 300}, {{500, 300}, {400, 300}});
    director->mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(UserData::shared().getFloat(progress::kMapPositionX), map()->getScroller()->getTargetPosition().x);
    EXPECT_NE(map()->getScroller()->getTargetPosition().x, -730.f);

    map()->pressLevel(0, false, false);
    EXPECT_FALSE(map()->getFlagsMenu()->isEnabled());
    auto* dialog = dynamic_cast<LayerExt*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    // Closing the dialog and running a frame hands the flags menu back.
    dialog->disappearance(true);
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(map()->getFlagsMenu()->isEnabled());
}

TEST_F(MapScreensTest, MissingDescriptionsStillGiveAUsableScreenAndSayWhichFile) {
    std::vector<std::string> logged;
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    auto saidSomethingAbout = [&](const std::string& file) {
        for (const std::string& line : logged)
            if (line.find(file) != std::string::npos) return true;
        return false;
    };

    const std::filesystem::path root = engine::FileUtils::getInstance()->getResourceRoot();
    // Without the inactive template, flag 0 is still built from flag0 while flag 1 is left out,
    // and the log names the missing file.
    std::filesystem::remove(root / "ini/mapscene/flag0_nonactive.xml");
    openMap();
    EXPECT_NE(map()->getFlag(0), nullptr);
    EXPECT_EQ(map()->getFlag(1), nullptr);
    EXPECT_TRUE(saidSomethingAbout("flag0_nonactive.xml"));

    // Without the map layout the screen still has a scroller, only no locations.
    std::filesystem::remove(root / "ini/mapscene/layer.xml");
    openMap();
    ASSERT_NE(map()->getScroller(), nullptr);
    EXPECT_TRUE(map()->getLocations().empty());
    EXPECT_TRUE(saidSomethingAbout("ini/mapscene/layer.xml"));

    // No title description: the title still loads and opens the map.
    mapScene_.reset();
    director->replaceScene(SmartScene::create(TitleLayer::create()));
    // Up to 240 frames, four seconds at 60 per second, for the title to open the map.
    for (int i = 0; i < 60 * 4 && !dynamic_cast<MapScene*>(director->getRunningScene()); ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<MapScene*>(director->getRunningScene()), nullptr);
    // The fixture writes no layer_short.xml, so the title logs its absence and goes on.
    EXPECT_TRUE(saidSomethingAbout("layer_short.xml"));
    engine::setLogSink({});
}

// A button's callback may fire after its layer is gone (a press queued while
// the scene changes): it then does nothing.
TEST_F(MapScreensTest, CallbacksOfAGoneLayerDoNothing) {
    // Each case pairs a callback name with a factory for a layer that provides it.
    struct Case {
        const char* callback;
        std::function<LayerExt*()> make;
    } cases[] = {
        {"never", [] { return static_cast<LayerExt*>(RateMe::create()); }},
        {"rate", [] { return static_cast<LayerExt*>(RateMe::create()); }},
        {"ok", [] { return static_cast<LayerExt*>(DialogConfirm::create("ini/dialogs/gameexit.xml", "gameexit", true)); }},
        {"dontask", [] { return static_cast<LayerExt*>(DialogConfirm::create("ini/dialogs/gameexit.xml", "gameexit", true)); }},
    };
    for (const Case& c : cases) {
        MenuCallback callback;
        engine::LifeToken::Watch watch;
        {
            // The pool frees the autoreleased layer when the block ends, while the copied callback
            // lives on.
            engine::AutoreleaseScope pool;
            LayerExt* layer = c.make();
            ASSERT_NE(layer, nullptr) << c.callback;
            callback = layer->get_callback_by_description(c.callback);
            // The watch outlives the layer and reports whether it has been freed.
            watch = layer->lifeToken().watch();
        }
        ASSERT_TRUE(watch.expired()) << c.callback << ": the layer is freed";
        ASSERT_TRUE(callback) << c.callback;
        // Called on a freed layer, the callback must leave both rate flags in the store false.
        callback(nullptr);
        EXPECT_FALSE(UserData::shared().getBool(progress::kRateNever)) << c.callback;
        EXPECT_FALSE(UserData::shared().getBool(progress::kRateAlreadyRated)) << c.callback;
    }
}
