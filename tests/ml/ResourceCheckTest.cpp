// The checker's look at what descriptions name in the resource folder:
// atlas frames, fonts and sounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Macros.h"
#include "ml/xml/ResourceCheck.h"

namespace fs = std::filesystem;

namespace {
// A one-frame atlas: only gamescene/icon_pause.png, with images.png as its texture.
const char* const kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>gamescene/icon_pause.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>
      <key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>images.png</string></dict>
</dict></plist>
)";

// Fixture: a temporary resource root with an ini/ folder, one atlas, one sound and one font. Sound
// paths are built from macros. TearDown puts the old root back, erases the macros and resets the
// checker.
class ResourceCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs apart, and remove_all clears a previous run's
        // leftovers.
        root = fs::path(::testing::TempDir()) / ("resource_check_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "ini");
        previous = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
        xmlLoader::macros::set("sound_dir", "audio/sound_wav/");
        xmlLoader::macros::set("sound_ext", ".wav");
        // Expands through the other two macros to audio/sound_wav/click.wav, which the fixture
        // writes below.
        xmlLoader::macros::set("sound_click", "##sound_dir##click##sound_ext##");
        write("images/images.plist", kAtlas);
        write("audio/sound_wav/click.wav", "RIFF");
        write("fonts/caption.fnt", "common lineHeight=10 base=8");
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(previous);
        for (const char* name : {"sound_dir", "sound_ext", "sound_click"}) xmlLoader::macros::erase(name);
        xmlcheck::resetResourceCheck();
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
        // Cached file lookups are dropped so the new file is seen.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    fs::path root;
    std::string previous;
};

// True if some problem is in that file, on exactly that line, and its message contains the text.
bool mentions(const std::vector<xmlcheck::Problem>& problems, const std::string& file, int line, const std::string& text) {
    for (auto& p : problems)
        if (p.file == file && p.line == line && p.message.find(text) != std::string::npos) return true;
    return false;
}
}

TEST_F(ResourceCheckTest, ReportsMissingFramesFontsAndSoundsWithFileAndLine) {
    write("ini/hud.xml", R"(<node type="node">
  <children>
    <node type="sprite" image="images::gamescene/icon_pause.png"/>
    <node type="sprite" image="images::gamescene/icon_play.png"/>
    <node type="sprite" image="towers::archer1/base.png"/>
    <node type="text" font="fonts/caption.fnt" text="a"/>
    <node type="text" font="fonts/missing.fnt" text="b"/>
    <node type="sprite" image="##runtime_image##"/>
  </children>
  <events><on_show>
    <playsound sound="##sound_click##"/>
    <playsound sound="audio/sound_wav/boom.wav"/>
    <playsound sound="##set_later##"/>
  </on_show></events>
</node>)");
    auto problems = xmlcheck::checkResourceTree(root.string());
    EXPECT_TRUE(mentions(problems, "ini/hud.xml", 4, "frame not found [images::gamescene/icon_play.png] in atlas [images/images.plist]"));
    // An alias with no other source maps to images/<alias>.plist.
    EXPECT_TRUE(mentions(problems, "ini/hud.xml", 5, "atlas [images/towers.plist] of frame [towers::archer1/base.png]"));
    EXPECT_TRUE(mentions(problems, "ini/hud.xml", 7, "font not found [fonts/missing.fnt]"));
    EXPECT_TRUE(mentions(problems, "ini/hud.xml", 12, "sound not found [audio/sound_wav/boom.wav]"));
    // Exactly four: the present frame, font and click sound, and the unexpanded macros, add
    // nothing.
    EXPECT_EQ(problems.size(), 4u);
    for (auto& p : problems) EXPECT_EQ(p.file, "ini/hud.xml") << p.line << ": " << p.message;
}

TEST_F(ResourceCheckTest, SoundTableEntriesMustNameFilesThatExist) {
    write("ini/sounds.xml", "<sounds>\n"
                            "  <sound name=\"click\" value=\"##sound_dir##click##sound_ext##\"/>\n"
                            "  <sound name=\"boom\" value=\"##sound_dir##boom##sound_ext##\"/>\n"
                            "</sounds>\n");
    auto problems = xmlcheck::checkResourceTree(root.string());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(mentions(problems, "ini/sounds.xml", 3, "(file [audio/sound_wav/boom.wav]) for [boom]"));
}

TEST_F(ResourceCheckTest, AliasesComeFromTheLoadingListFirst) {
    write("ini/levelloadingscene.xml", R"(<node type="node"><resources>
  <atlases><atlas path="images/images.plist" name="hud"/></atlases>
</resources></node>)");
    // The alias given in levelloadingscene.xml wins; other aliases still map to
    // images/<alias>.plist.
    EXPECT_EQ(xmlcheck::atlasOfAlias("hud"), "images/images.plist");
    EXPECT_EQ(xmlcheck::atlasOfAlias("creeps"), "images/creeps.plist");
    // An empty result means the frame was found.
    EXPECT_EQ(xmlcheck::missingImage("hud::gamescene/icon_pause.png"), "");
    // An atlas changed on disk is read again.
    write("images/images.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    // Moving the time forward five seconds makes the change visible by modification time, so the
    // atlas is read again and the frame is now missing.
    fs::last_write_time(root / "images/images.plist", fs::last_write_time(root / "images/images.plist") + std::chrono::seconds(5));
    EXPECT_NE(xmlcheck::missingImage("hud::gamescene/icon_pause.png"), "");
}
