// The description previewer: what it watches, when it builds again, and how
// it survives a broken description.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "ml/widgets/LayerExt.h"
#include "shell/AssetPreview.h"
#include "shell/CommandLine.h"
#include "shell/Previewer.h"

namespace fs = std::filesystem;
using engine::Director;

namespace {
// Each test gets a fresh Director and a resource root named by process id, and only non-debug log
// messages are kept.
class PreviewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        root_ = fs::path(::testing::TempDir()) / ("previewer_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        files->setResourceRoot(root_.string());
        engine::setLogSink([this](const std::string& message, bool debug) { if (!debug) logged.push_back(message); });
    }
    void TearDown() override {
        engine::setLogSink({});
        Director::destroyInstance();
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
        fs::remove_all(root_);
    }

    // Writes the file and moves its time on, as a later save by an editor would.
    void write(const std::string& name, const std::string& text) {
        fs::path file = root_ / name;
        fs::create_directories(file.parent_path());
        bool existed = fs::exists(file);
        auto before = existed ? fs::last_write_time(file) : fs::file_time_type();
        std::ofstream(file, std::ios::binary) << text;
        if (existed) fs::last_write_time(file, before + std::chrono::seconds(2));
    }
    // The tag of the main layer's child named title, -1 without one.
    static int titleTag(const shell::Previewer& previewer) {
        engine::Node* title = previewer.getScene()->getMainLayer()->getChildByName("title");
        return title ? title->getTag() : -1;
    }
    bool loggedSomething(const std::string& part) const {
        return std::any_of(logged.begin(), logged.end(), [&](auto& m) { return m.find(part) != std::string::npos; });
    }

    fs::path root_;
    std::vector<std::string> logged;

private:
    std::string oldRoot_;
};
}

// --preview takes the description path that follows, and fails without one.
TEST(PreviewOption, NeedsADescription) {
    auto ok = shell::parseCommandLine({"--preview", "ini/dialogs/shop.xml", "--headless"});
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->preview, "ini/dialogs/shop.xml");
    EXPECT_FALSE(shell::parseCommandLine({"--preview"}).options);
}

// The dialog uses title.xml, which uses base.xml, so all three are watched.
TEST_F(PreviewerTest, BuildsAgainWhenATemplateChanges) {
    write("ini/dialog.xml", R"(<node type="layerext"><children>
        <node name="title" template="ini/parts/title.xml"/></children></node>)");
    write("ini/parts/title.xml", R"(<node type="node" tag="1" template="ini/parts/base.xml"/>)");
    write("ini/parts/base.xml", R"(<node type="node"/>)");

    shell::Previewer previewer(shell::previewDescriptionPath((root_ / "ini/dialog.xml").string(), root_.string()));
    SmartScene* scene = previewer.createScene();
    ASSERT_TRUE(scene);
    // createScene schedules polling under kPollKey, and an unchanged watch reports no change.
    EXPECT_TRUE(scene->isScheduled(shell::Previewer::kPollKey));
    EXPECT_EQ(shell::descriptionWithTemplates("ini/dialog.xml"),
              (std::vector<std::string>{"ini/dialog.xml", "ini/parts/title.xml", "ini/parts/base.xml"}));
    EXPECT_EQ(previewer.getWatch().files().size(), 3u);
    EXPECT_EQ(titleTag(previewer), 1);
    EXPECT_FALSE(previewer.checkForChanges());

    engine::Layer* before = scene->getMainLayer();
    // Rewriting title.xml without its template gives a new main layer with tag 2. It also drops
    // base.xml from the watch, which is rebuilt from each build's files, and a second check finds
    // nothing.
    write("ini/parts/title.xml", R"(<node type="node" tag="2"/>)");
    EXPECT_TRUE(previewer.checkForChanges());
    EXPECT_NE(scene->getMainLayer(), before);
    EXPECT_EQ(titleTag(previewer), 2);
    EXPECT_EQ(previewer.getWatch().files().size(), 2u);  // base.xml is no longer used
    EXPECT_FALSE(previewer.checkForChanges());

    // Closed (a "close" button, the back key): shown again.
    scene->getMainLayer()->removeFromParent();
    // A main layer without a parent counts as a change and is put back on the scene.
    EXPECT_TRUE(previewer.checkForChanges());
    EXPECT_EQ(scene->getMainLayer()->getParent(), scene);
}

TEST_F(PreviewerTest, KeepsRunningThroughABrokenDescription) {
    write("ini/dialog.xml", R"(<node type="layerext"><children><node type="node" name="title" tag="1"/></children></node>)");
    shell::Previewer previewer("ini/dialog.xml");
    SmartScene* scene = previewer.createScene();
    ASSERT_EQ(titleTag(previewer), 1);

    // Broken on line 2: the log names file and line, an empty layer stands in.
    write("ini/dialog.xml", "<node type=\"layerext\">\n<children><node type=\"node\" name=\"title\" tag=\"2\"></children></node>");
    EXPECT_TRUE(previewer.checkForChanges());
    EXPECT_TRUE(loggedSomething("cannot parse description [ini/dialog.xml] at line 2"));
    ASSERT_TRUE(dynamic_cast<LayerExt*>(scene->getMainLayer()));
    EXPECT_EQ(scene->getMainLayer()->getChildrenCount(), 0u);

    // Mistakes that still build are reported with their line too.
    write("ini/dialog.xml", "<node type=\"layerext\">\n<children>\n<node type=\"nosuchtype\"/><node type=\"node\" name=\"title\" tag=\"3\"/></children></node>");
    EXPECT_TRUE(previewer.checkForChanges());
    EXPECT_TRUE(loggedSomething("ini/dialog.xml:3: unknown type [nosuchtype]"));
    EXPECT_EQ(titleTag(previewer), 3);
}

TEST_F(PreviewerTest, ShowsAnAtlasAsItsFramesAndBuildsAgainWhenThePictureChanges) {
    // release gives up the unique_ptr's hold, so the 800 by 600 offscreen view is left to the
    // Director.
    auto view = engine::View::createOffscreen(800, 600);
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(800, 600);
    Director::getInstance()->setView(view.release());
    fs::create_directories(root_ / "images");
    // The atlas and its picture are copied from the test data into the resource root.
    for (const char* file : {"fixture.plist", "fixture.png"})
        fs::copy_file(fs::path(VELMARCH_TEST_DATA) / "atlas" / file, root_ / "images" / file);

    // assetKindOf goes by the path, so the wav needn't exist: a plist is an atlas, a wav a sound,
    // and an xml description neither.
    EXPECT_EQ(shell::assetKindOf("images/fixture.plist"), shell::AssetKind::Atlas);
    EXPECT_EQ(shell::assetKindOf("audio/sound_wav/x.wav"), shell::AssetKind::Sound);
    EXPECT_EQ(shell::assetKindOf("ini/x.xml"), shell::AssetKind::None);

    shell::Previewer previewer("images/fixture.plist");
    SmartScene* scene = previewer.createScene();
    ASSERT_TRUE(scene);
    EXPECT_TRUE(loggedSomething("preview: showing [images/fixture.plist]"));
    EXPECT_EQ(previewer.getWatch().files().size(), 2u);  // the atlas and its picture
    // One sprite per frame on the sheet, with its name under it.
    int sprites = 0;
    // The frames sit in the main layer's first child. Only Sprite children are counted, so the
    // name labels are left out, and the fixture sheet has four frames.
    for (auto& child : scene->getMainLayer()->getChildren().front()->getChildren())
        if (dynamic_cast<engine::Sprite*>(child.get())) ++sprites;
    EXPECT_EQ(sprites, 4);

    engine::Layer* before = scene->getMainLayer();
    // Only the picture's time is pushed on, and the rebuild shows it is watched along with the
    // atlas.
    auto time = fs::last_write_time(root_ / "images/fixture.png");
    fs::last_write_time(root_ / "images/fixture.png", time + std::chrono::seconds(2));
    EXPECT_TRUE(previewer.checkForChanges());
    EXPECT_NE(scene->getMainLayer(), before);

    // A missing atlas: said in the log, an empty layer stands in.
    shell::Previewer missing("images/none.plist");
    missing.createScene();
    EXPECT_TRUE(loggedSomething("preview: [images/none.plist] cannot be shown"));
}
