// The launch sequence's macros and search paths, and the full-screen switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "ml/store/ProgressKeys.h"
#include "engine/FileUtils.h"
#include "ml/WidgetFixture.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/widgets/LayerExt.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Macros.h"
#include "shell/Launch.h"
#include "shell/Settings.h"

namespace macros = xmlLoader::macros;

// Removes the launch listeners before the fixture's own teardown runs.
class LaunchTest : public WidgetFixture {
protected:
    void TearDown() override {
        shell::removeLaunchListeners();
        WidgetFixture::TearDown();
    }
};

// The table's sound_dir loses to the built-in value, its later click entry replaces the earlier
// one, and bare is defined though it has no value.
TEST_F(LaunchTest, BuiltInSoundEntriesWinOverTheSoundTable) {
    write("ini/sounds.xml", R"(<sounds>
        <sound name="sound_dir" value="elsewhere/"/>
        <sound name="click" value="##sound_dir##click##sound_ext##"/>
        <sound name="click" value="second"/>
        <sound name="bare"/>
    </sounds>)");
    shell::applySettingsMacros();
    EXPECT_EQ(macros::get("sound_dir"), "audio/sound_wav/");
    EXPECT_EQ(macros::get("music_ext"), ".wav");
    EXPECT_EQ(macros::get("PLATFORM_MOBILE"), "yes");
    EXPECT_EQ(macros::get("click"), "second");
    EXPECT_TRUE(macros::has("bare"));
    EXPECT_EQ(macros::get("fullscreen"), "on");
}

// Erasing first shows the value comes from applySettingsMacros, with no sounds.xml in this folder.
TEST_F(LaunchTest, MissingSoundTableStillGivesTheBuiltInEntries) {
    macros::erase("sound_dir");
    shell::applySettingsMacros();
    EXPECT_EQ(macros::get("sound_dir"), "audio/sound_wav/");
}

// After the language switch, the paths name ru and no longer en. The mobile path is the exception
// and stays first of the three.
TEST_F(LaunchTest, SearchPathsFollowTheLanguage) {
    shell::launchSequence();
    auto paths = [] { return engine::FileUtils::getInstance()->getSearchPaths(); };
    auto names = [&](const std::string& code) {
        auto list = paths();
        return std::any_of(list.begin(), list.end(), [&](const std::string& p) {
            return p.find(code) != std::string::npos && p.find("mobile") == std::string::npos;
        });
    };
    EXPECT_TRUE(names("en"));
    Language::shared().setLanguage("ru");
    EXPECT_TRUE(names("ru"));
    EXPECT_FALSE(names("en"));
    ASSERT_EQ(paths().size(), 3u);
    EXPECT_NE(paths().front().find("mobile"), std::string::npos);
}

// Each toggle flips the saved flag and the fullscreen macro, and puts one more level on the scene,
// two then three. Reading with the opposite default makes sure the flag was really stored.
TEST_F(LaunchTest, FullScreenTwiceRestoresTheChoiceAndAsksTwice) {
    write("ini/dialogs/restart_app.xml", R"(<node><children><node type="menu" name="menu"/></children></node>)");
    shell::applySettingsMacros();
    engine::IntrusivePtr<SmartScene> scene(SmartScene::create(LayerExt::create()));
    director->replaceScene(scene.get());
    director->mainLoop(1.0f / 60);

    shell::toggleFullscreen(nullptr);
    EXPECT_FALSE(UserData::shared().getBool(progress::kUseFullscreen, true));
    EXPECT_EQ(macros::get("fullscreen"), "off");
    EXPECT_EQ(scene->getLevels().size(), 2u);
    shell::toggleFullscreen(nullptr);
    EXPECT_TRUE(UserData::shared().getBool(progress::kUseFullscreen, false));
    EXPECT_EQ(macros::get("fullscreen"), "on");
    EXPECT_EQ(scene->getLevels().size(), 3u);
    // Saved at once: a fresh load of the store sees it.
    UserData::destroyInstance();
    EXPECT_EQ(UserData::shared().getString(progress::kUseFullscreen), "yes");
}
