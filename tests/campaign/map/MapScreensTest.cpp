/*
 * Exercises the campaign map screen through CampaignFixture. It covers which flag template each
 * level gets from the stored stars and progress, the launch dialog's mode switch, award and ticket
 * check, and the rate prompt's count of entries. It also covers the stored view, the progress
 * reset, the location editor writing back the map description, and how the title and map cope with
 * missing or unwritable files. Most tests set the store first, then call openMap, then act through
 * pressLevel or callbacks found by name and inspect topLayer. Log sinks and folder permissions
 * changed inside a test are set back before its checks end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "campaign/CampaignFixture.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/launch/LaunchGameLayer.h"
#include "campaign/map/MapLocations.h"
#include "campaign/title/TitleLayer.h"
#include "engine/AutoreleaseScope.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "ml/resources/Language.h"
#include "ml/store/ProgressKeys.h"
#include "engine/MenuItem.h"
#include "ml/resources/ImageManager.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/widgets/Scroller.h"
#include "ml/widgets/Text.h"
#include "ml/xml/NodePath.h"

namespace {
// Every level costs 5 tickets to enter and awards 80 in hard mode or 40 otherwise. Tests install
// it with setLevelInfo.
struct CostlyLevels : campaign::LevelInfo {
    int entryCost(int) const override { return 5; }
    int award(int, int, bool hard) const override { return hard ? 80 : 40; }
};
}

class MapScreensTest : public CampaignFixture {};

TEST_F(MapScreensTest, FreshStoreOpensOnlyLevelZeroAndStartsAtTheKeptDefaultView) {
    openMap();
    // On a fresh store only level 0 uses the active flag; levels 1, 2 and the additional level 100
    // use the inactive one.
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(0), "ini/mapscene/flag0.xml");
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(1), "ini/mapscene/flag0_nonactive.xml");
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(2), "ini/mapscene/flag0_nonactive.xml");
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(100), "ini/mapscene/flag0_nonactive.xml");
    // With no view in the store, the scroller starts at this target and at scale 1.
    EXPECT_EQ(map()->getScroller()->getTargetPosition(), engine::Vec2(-730, 0));
    EXPECT_FLOAT_EQ(map()->getScroller()->getTargetScale(), 1);
    ASSERT_NE(map()->flags().getFlag(0), nullptr);
    EXPECT_EQ(visibleStars(map()->flags().getFlag(0)), 0);
    // The flags are named for scripts.
    EXPECT_NE(map()->flags().menu()->getItemByName("level2"), nullptr);
}

TEST_F(MapScreensTest, NewlyOpenedFlagShowsWithinHalfASecondAndStaysShown) {
    // The game's own open flag, with its appearance and pulse.
    std::ifstream real(std::string(VELMARCH_SOURCE_RESOURCES) + "/ini/mapscene/flag0.xml");
    ASSERT_TRUE(real);
    // Copies the game's real flag0 layout into the test resources so that its actual appearance
    // and pulse actions run.
    write("ini/mapscene/flag0.xml", std::string(std::istreambuf_iterator<char>(real), {}));
    openMap();
    engine::Node* flag = map()->flags().getFlag(0);
    ASSERT_NE(flag, nullptr);
    float smallest = 10;
    for (int frame = 1; frame <= 60 * 3; ++frame) {
        director->mainLoop(1.0f / 60);
        // Only frames from 30 on, half a second at 60 fps, are measured, so the appearance may
        // start small.
        if (frame >= 30) smallest = std::min(smallest, flag->getScaleX());
    }
    // Full size is 1.2; the pulse of "showself" only grows it.
    EXPECT_GE(smallest, 1.1f);
}

TEST_F(MapScreensTest, FlagTemplateAndStarMacrosFollowTheStars) {
    UserData& store = UserData::shared();
    store.setLevelComplete(0);
    store.setLevelStars(0, 0, 3);
    store.setLevelStars(0, 1, 1);
    store.setLevelComplete(1);
    store.setLevelStars(1, 0, 2);
    // Level 0 holds 3 + 1 stars over the two modes and level 1 holds 2. With level_passed at 2,
    // level 2 is the next to play.
    store.setInt(progress::kLevelPassed, 2);
    openMap();
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(0), "ini/mapscene/flag2.xml");
    EXPECT_EQ(visibleStars(map()->flags().getFlag(0)), 4);
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(1), "ini/mapscene/flag1.xml");
    EXPECT_EQ(visibleStars(map()->flags().getFlag(1)), 2);
    EXPECT_EQ(map()->flags().getFlagTemplateUsed(2), "ini/mapscene/flag0.xml");
    // The macros are gone once the flags are built.
    EXPECT_FALSE(xmlLoader::macros::has("star_visible1"));
    EXPECT_FALSE(xmlLoader::macros::has("flag_position"));
}

TEST_F(MapScreensTest, AdditionalLevelWaitsForItsDependence) {
    for (int passed : {3, 4}) {
        UserData::shared().setInt(progress::kLevelPassed, passed);
        openMap();
        // Level 100 opens only once level_passed reaches 4; at 3 it stays inactive.
        EXPECT_EQ(map()->flags().getFlagTemplateUsed(100),
                  passed < 4 ? "ini/mapscene/flag0_nonactive.xml" : "ini/mapscene/flag3_bonus.xml")
            << "level_passed " << passed;
    }
}

TEST_F(MapScreensTest, TwoNormalStarsKeepTheModeSwitchOffAndTheDialogNormal) {
    UserData::shared().setLevelStars(0, 0, 2);
    // The stored hard mode is overridden because level 0 has only two normal stars, so the dialog
    // opens in mode 0 and toggling changes nothing.
    UserData::shared().setInt(progress::kLaunchMode, 1);
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), 0);
    auto* toggle = dynamic_cast<engine::MenuItem*>(getNodeByPath(dialog, "menu/mode"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(getNodeByPath(dialog, "hardlocked")->isVisible()) << "the greyed switch says how hard mode opens";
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
    // Five tickets exactly meet the entry cost, so the launch dialog opens instead of the lack
    // dialog.
    ScoreCounter::shared().add(ScoreCounter::kEntry, 5, false);
    int startedLevel = -1, startedMode = -1;
    // The starter records the level and mode instead of starting a battle.
    campaign::LevelStarter::set([&](int level, int mode) { startedLevel = level, startedMode = mode; });
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), 1);
    EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(getNodeByPath(dialog, "menu/mode"))->isEnabled());
    EXPECT_FALSE(getNodeByPath(dialog, "hardlocked")->isVisible());
    // Hard mode shows the stub's 80. Toggling to normal changes the caption text.
    EXPECT_EQ(dynamic_cast<Text*>(getNodeByPath(dialog, "award"))->getString(), "@80");
    auto* caption = dynamic_cast<Text*>(getNodeByPath(dialog, "awardcaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), Language::shared().string("gamemode_award_hard"));
    dialog->toggleMode();
    EXPECT_EQ(dialog->getMode(), 0);
    EXPECT_EQ(caption->getString(), Language::shared().string("gamemode_award"));
    EXPECT_NE(caption->getString(), Language::shared().string("gamemode_award_hard"));
    dialog->start();
    // start calls the starter only after some frames, and it stores the chosen mode as the launch
    // mode.
    for (int i = 0; i < 20; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(startedLevel, 0);
    EXPECT_EQ(startedMode, 0);
    EXPECT_EQ(UserData::shared().getInt(progress::kLaunchMode), 0);
}

TEST_F(MapScreensTest, TooFewTicketsOpenTheLackOfCurrencyDialog) {
    CostlyLevels costs;
    campaign::setLevelInfo(&costs);
    // Two tickets are short of the cost of 5, so the lack dialog opens and the flag menu stays
    // disabled under it.
    ScoreCounter::shared().add(ScoreCounter::kEntry, 2, false);
    openMap();
    map()->pressLevel(0, false, false);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogName(), "dialog_lackscores");
    EXPECT_FALSE(map()->flags().menu()->isEnabled());
}

TEST_F(MapScreensTest, LockedAndUnbuiltFlagsOpenTheLockedDialog) {
    openMap();
    map()->pressLevel(1, false, false);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    // Locked level 1 gets the dialog named "noname".
    EXPECT_EQ(dialog->getDialogName(), "noname");
}

TEST_F(MapScreensTest, GameItemBeyondTheLastLocationOpensTheLast) {
    // level_passed of 50 runs past the three locations, so the "game" callback opens the last one,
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
    // Every third counted entry prompts: false, false, true, then the pattern repeats.
    for (int i = 0; i < 6; ++i) shown.push_back(RateMe::countEntryAndDecide());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true}));

    RateMe::resetRun();
    openMap();
    openMap();
    openMap();
    auto* prompt = dynamic_cast<RateMe*>(topLayer());
    ASSERT_NE(prompt, nullptr);
    // "Later" silences the prompt for the rest of the run. resetRun starts a new count, but the
    // stored never flag keeps it silent anyway.
    prompt->later();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(RateMe::countEntryAndDecide());

    RateMe::resetRun();
    UserData::shared().setBool(progress::kRateNever, true);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(RateMe::countEntryAndDecide());
}

TEST_F(MapScreensTest, AMapRebuiltForANewLanguageIsNoEntryForTheRatePrompt) {
    RateMe::resetRun();
    openMap();
    openMap();
    // The player switches the language: the map is built again in place, unasked for.
    map()->get_callback_by_description("lang_en")(map());
    director->mainLoop(1.0f / 60);
    auto* rebuilt = dynamic_cast<MapScene*>(director->getRunningScene());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, mapScene_.get());
    EXPECT_EQ(rebuilt->getLevels().size(), 1u) << "no prompt over the rebuilt map";
    // The third real entry is still the one that asks.
    openMap();
    EXPECT_NE(dynamic_cast<RateMe*>(topLayer()), nullptr);
}

TEST_F(MapScreensTest, TouchEndKeepsTheViewAndClosingADialogGivesTheFlagsBack) {
    openMap();
    // Dragging moves the view, and at touch end the scroller's target x is stored under
    // kMapPositionX.
    drag({600, 300}, {{500, 300}, {400, 300}});
    director->mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(UserData::shared().getFloat(progress::kMapPositionX), map()->getScroller()->getTargetPosition().x);
    EXPECT_NE(map()->getScroller()->getTargetPosition().x, -730.f);

    map()->pressLevel(0, false, false);
    // A level dialog disables the flag menu beneath it; closing the dialog enables the menu again
    // after one frame.
    EXPECT_FALSE(map()->flags().menu()->isEnabled());
    auto* dialog = dynamic_cast<LayerExt*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    dialog->disappearance(true);
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(map()->flags().menu()->isEnabled());
}

TEST_F(MapScreensTest, ClearingTheProgressLeavesNoViewOfTheOldMapInTheStore) {
    UserData::shared().setInt(progress::kLevelPassed, 2);
    openMap();
    drag({600, 300}, {{500, 300}, {400, 300}});
    director->mainLoop(1.0f / 60);
    ASSERT_FALSE(UserData::shared().getString(progress::kMapPositionX).empty());

    auto callback = map()->get_callback_by_description("clearud");
    ASSERT_TRUE(callback);
    callback(nullptr);
    auto* dialog = dynamic_cast<DialogConfirm*>(topLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogName(), "userdatadialog");
    // Keeps the old scene alive so the test can check that it stopped running once it was
    // replaced.
    engine::IntrusivePtr<MapScene> old = mapScene_;
    dialog->answer(DialogConfirm::kOk);
    // The old map is replaced and leaves the stage.
    for (int i = 0; i < 5; ++i) director->mainLoop(1.0f / 60);
    ASSERT_NE(director->getRunningScene(), old.get());
    ASSERT_NE(dynamic_cast<MapScene*>(director->getRunningScene()), nullptr);
    EXPECT_FALSE(old->isRunning());
    // The reset leaves all three view keys as empty strings and level_passed at 0.
    for (const std::string& key : {progress::kMapPositionX, progress::kMapPositionY, progress::kMapPositionScale})
        EXPECT_EQ(UserData::shared().getString(key), "") << key;
    EXPECT_EQ(UserData::shared().getInt(progress::kLevelPassed), 0);
    // Both references are released here, before the fixture takes the director down.
    old.reset();
    mapScene_.reset();
}

namespace {
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// For the length of a scope the process acts as an ordinary user, whom a
// folder without write permission stops even when the tests run as root.
struct OrdinaryUser {
    OrdinaryUser() {
        // The effective user changes only when running as root; dropped records whether that
        // succeeded, so the destructor returns to root only then.
        if (::geteuid() == 0) dropped = ::seteuid(65534) == 0;
    }
    ~OrdinaryUser() {
        // Failing to regain root is reported as a test failure rather than passed over.
        if (dropped && ::seteuid(0) != 0) ADD_FAILURE() << "cannot become root again";
    }
    bool dropped = false;
};
}

TEST_F(MapScreensTest, EditingWritesTheMovedFlagIntoTheGamesOwnMapDescription) {
    openMap();
    map()->editor().setEditing(true);
    // Picks the location under 100,100, which the written file shows to be the first of the three.
    ASSERT_TRUE(map()->editor().pickPoint({100, 100}));
    map()->editor().dragPickedTo({120, 130});
    EXPECT_TRUE(map()->editor().releasePicked());
    pugi::xml_document doc;
    // The edit goes into the resource root's own description. All three locations, an availabled
    // of 3 and the map child are kept.
    const auto file = std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot()) / MapLayer::kDescription;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    const auto written = maplocations::read(doc.document_element().child("locations"));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].pos, engine::Vec2(120, 130));
    EXPECT_STREQ(doc.document_element().child("locations").attribute("availabled").value(), "3");
    EXPECT_NE(doc.document_element().child("children").find_child_by_attribute("name", "map"), pugi::xml_node());
}

TEST_F(MapScreensTest, EditingAMapInAFolderThatCannotBeWrittenWritesNothingAndSaysWhichFile) {
    std::vector<std::string> logged;
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    openMap();
    const auto folder = std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot()) / "ini/mapscene";
    const auto file = folder / "layer.xml";
    const std::string before = fileText(file);
    // Write permission is removed from the folder, which blocks an ordinary user but not root,
    // hence the release inside OrdinaryUser.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    map()->editor().setEditing(true);
    ASSERT_TRUE(map()->editor().pickPoint({100, 100}));
    map()->editor().dragPickedTo({120, 130});
    bool written = true, ordinary = false;
    {
        OrdinaryUser user;
        ordinary = ::geteuid() != 0;
        // A process that stayed root never releases, so written stays true and the check that
        // follows fails.
        if (ordinary) written = map()->editor().releasePicked();
    }
    // Owner write is restored before any assertion can end the test, so the folder can still be
    // changed afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    engine::setLogSink({});
    ASSERT_TRUE(ordinary) << "cannot act as an ordinary user";
    EXPECT_FALSE(written);
    EXPECT_EQ(fileText(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    bool named = false;
    for (const std::string& line : logged)
        if (line.find(file.lexically_normal().string()) != std::string::npos && line.find("not writable") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

TEST_F(MapScreensTest, EditingAMapReadFromAnotherSearchFolderWritesNeitherFile) {
    const auto root = std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot());
    const std::string own = fileText(root / MapLayer::kDescription);
    write(std::string("en/") + MapLayer::kDescription, own);
    // Searching "en" first makes the map read the copy in that folder, and the editor then refuses
    // to write to either file.
    engine::FileUtils::getInstance()->setSearchPaths({"en", ""});
    openMap();
    map()->editor().setEditing(true);
    ASSERT_TRUE(map()->editor().pickPoint({100, 100}));
    map()->editor().dragPickedTo({120, 130});
    EXPECT_FALSE(map()->editor().releasePicked());
    EXPECT_EQ(fileText(root / MapLayer::kDescription), own);
    EXPECT_EQ(fileText(root / "en" / MapLayer::kDescription), own);
}

TEST_F(MapScreensTest, MissingDescriptionsStillGiveAUsableScreenAndSayWhichFile) {
    std::vector<std::string> logged;
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    // Resets the sink from a destructor, so an ASSERT that returns early still clears it.
    struct SinkReset {
        ~SinkReset() { engine::setLogSink({}); }
    } sinkReset;  // also when an assertion ends the test early
    auto saidSomethingAbout = [&](const std::string& file) {
        for (const std::string& line : logged)
            if (line.find(file) != std::string::npos) return true;
        return false;
    };

    const std::filesystem::path root = engine::FileUtils::getInstance()->getResourceRoot();
    // Without the inactive template, flag 0 is still built but flag 1 is not, and a log line names
    // the file.
    std::filesystem::remove(root / "ini/mapscene/flag0_nonactive.xml");
    openMap();
    EXPECT_NE(map()->flags().getFlag(0), nullptr);
    EXPECT_EQ(map()->flags().getFlag(1), nullptr);
    EXPECT_TRUE(saidSomethingAbout("flag0_nonactive.xml"));

    // Without layer.xml the map still has a scroller but no locations.
    std::filesystem::remove(root / "ini/mapscene/layer.xml");
    openMap();
    ASSERT_NE(map()->getScroller(), nullptr);
    EXPECT_TRUE(map()->getLocations().empty());
    EXPECT_TRUE(saidSomethingAbout("ini/mapscene/layer.xml"));

    // No title description: the title still reads the interface atlas and opens
    // a map whose buttons have their pictures.
    writeInterfaceAtlas();
    write("ini/mapscene/layer.xml", R"(<node><children>
        <node type="sprite" name="map" image="images/map.png" center="0x0"/>
        <node type="menu" name="menu" pos="0x0"><children>
            <node type="menuitem" name="shop" imageN="images::common/button_normal.png" callback="shop"/>
        </children></node></children>
        <locations><location pos="100x100" controlA="0x0" controlB="0x0"/></locations></node>)");
    write("ini/mapscene/flag0.xml", R"(<node type="menuitem" imageN="images::common/button_normal.png" pos="##flag_position##"/>)");
    // Drops the fixture's reference to the map before the title scene replaces it.
    mapScene_.reset();
    engine::IntrusivePtr<SmartScene> title(SmartScene::create(TitleLayer::create()));
    director->replaceScene(title.get());
    // The old map runs until the next frame: wait for the title's own map.
    auto titlesMap = [&]() -> MapScene* {
        auto* running = dynamic_cast<MapScene*>(director->getRunningScene());
        // A map counts as the title's only once it differs from the title and the title has
        // stopped running.
        return running && director->getRunningScene() != title.get() && !title->isRunning() ? running : nullptr;
    };
    director->mainLoop(1.0f / 60);
    ASSERT_EQ(director->getRunningScene(), title.get());
    for (int i = 0; i < 60 * 4 && !titlesMap(); ++i) {
        // Pictures load in the background; waiting for them each frame lets the title finish,
        // within four seconds of frames at most.
        director->getTextureCache()->waitForAsyncLoads();  // the pictures arrive in the background
        director->mainLoop(1.0f / 60);
    }
    MapScene* shown = titlesMap();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(static_cast<TitleLayer*>(title->getMainLayer())->isLoaded());
    // The title logs its missing layer_short.xml. The absence of any log about button_normal.png
    // shows that the picture was found in the atlas.
    EXPECT_TRUE(saidSomethingAbout("layer_short.xml"));
    EXPECT_NE(ImageManager::shared().spriteFrame("images::common/button_normal.png"), nullptr);
    auto* button = dynamic_cast<mlMenuItem*>(getNodeByPath(shown->getMapLayer(), "menu/shop"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->getNormalImage(), nullptr);
    auto* flag = dynamic_cast<mlMenuItem*>(shown->getMapLayer()->flags().getFlag(0));
    ASSERT_NE(flag, nullptr);
    EXPECT_NE(flag->getNormalImage(), nullptr);
    EXPECT_FALSE(saidSomethingAbout("button_normal.png"));
    engine::setLogSink({});
}

TEST_F(MapScreensTest, TitleQuitAsksBeforeTheGameEnds) {
    engine::IntrusivePtr<SmartScene> scene = SmartScene::create(TitleLayer::create());
    director->replaceScene(scene.get());
    director->mainLoop(1.0f / 60);
    auto* title = dynamic_cast<TitleLayer*>(scene->getMainLayer());
    ASSERT_NE(title, nullptr);
    MenuCallback quit = title->get_callback_by_description("exit");
    ASSERT_TRUE(quit);
    quit(nullptr);
    // Quitting pushes the gameexit dialog as a new level instead of ending the game; cancel brings
    // the scene back to one level.
    ASSERT_GT(scene->getLevels().size(), 1u);
    auto* dialog = dynamic_cast<DialogConfirm*>(scene->getLevels().back().back().get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogName(), "gameexit");
    dialog->answer(DialogConfirm::kCancel);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(scene->getLevels().size(), 1u);
}

TEST_F(MapScreensTest, OptionsMarkTheLanguageInUse) {
    const std::string current = Language::shared().currentLanguage();
    // The macro language_current_<code> is true only for the language in use, and it is removed
    // once the options are built.
    write("ini/layers/settings.xml", R"(<node><children>
        <node type="node" name="mine" visible="##language_current_)" + current + R"(##"/>
        <node type="node" name="other" visible="##language_current_zz##"/>
        </children></node>)");
    openMap();
    map()->get_callback_by_description("settings")(nullptr);
    auto* options = topLayer();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->getChildByName("mine")->isVisible());
    EXPECT_FALSE(options->getChildByName("other")->isVisible());
    EXPECT_FALSE(xmlLoader::macros::has("language_current_" + current));
}

// A button's callback may fire after its layer is gone (a press queued while
// the scene changes): it then does nothing.
TEST_F(MapScreensTest, CallbacksOfAGoneLayerDoNothing) {
    // Each case builds a layer, keeps one of its callbacks and a watch on its life token, then
    // lets the layer be freed before calling the callback. None of the cases may set the rate
    // flags.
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
            // The pool drains when the scope closes, which frees a layer that nothing else holds.
            engine::AutoreleaseScope pool;
            LayerExt* layer = c.make();
            ASSERT_NE(layer, nullptr) << c.callback;
            callback = layer->get_callback_by_description(c.callback);
            watch = layer->lifeToken().watch();
        }
        ASSERT_TRUE(watch.expired()) << c.callback << ": the layer is freed";
        ASSERT_TRUE(callback) << c.callback;
        callback(nullptr);
        EXPECT_FALSE(UserData::shared().getBool(progress::kRateNever)) << c.callback;
        EXPECT_FALSE(UserData::shared().getBool(progress::kRateAlreadyRated)) << c.callback;
    }
}
