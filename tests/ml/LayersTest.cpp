// Description layers on the scene stack: appearance, the back key, the
// callback texts, the nine-piece panel, the blocking layer, and a dialog as
// it ends up on screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "StoreTestFolder.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/View.h"
#include "ml/events/EventBase.h"
#include "ml/widgets/BlockLayer.h"
#include "ml/widgets/LayerExt.h"
#include "ml/widgets/NodeExt_.h"
#include "ml/widgets/Panel.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::Director;
using engine::IntrusivePtr;

namespace {
// Counts how often each named list entry ran.
class CountEvent : public EventBase {
public:
    // Allocated and autoreleased like the engine's own create functions.
    static CountEvent* create() { auto* e = new CountEvent(); e->autorelease(); return e; }
    // One map shared by every CountEvent and every test, which SetUp clears. operator[] reads 0
    // for a name never counted.
    static std::map<std::string, int>& counts() { static std::map<std::string, int> c; return c; }
    // Keeps "name" for itself and passes every other attribute on to the base, so the common event
    // parameters still work.
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "name") name_ = value; else EventBase::setParam(name, value);
    }
    // Counts by name only; the node the event runs for is ignored.
    void execute(NodeExt*) override { ++counts()[name_]; }

private:
    std::string name_;
};

// A dialog layer that tells when it is gone.
class WatchedLayer : public LayerExt {
public:
    static WatchedLayer* create() { return finishCreate(new WatchedLayer()); }
    // A static flag, so it is still readable after the layer is gone; the destructor sets it and
    // each test resets it.
    static bool& destroyed() { static bool gone = false; return gone; }
    ~WatchedLayer() override { destroyed() = true; }
};

class LayersTest : public ::testing::Test {
protected:
    // The Director is destroyed first, so no scene from an earlier test is left running while
    // files and paths change.
    void SetUp() override {
        Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        root_ = fs::path(::testing::TempDir()) /
                ("layers_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        files->setResourceRoot(root_.string());
        // The game's own content (shadow image, blocking layer) behind the test's files.
        files->setSearchPaths({"", VELMARCH_SOURCE_RESOURCES});
        // CountEvent answers to the "count" elements in the descriptions, and its counts start
        // from zero in every test.
        Factory::shared().registerType<CountEvent>("count");
        CountEvent::counts().clear();
    }
    void TearDown() override {
        // Some tests install a sink that captures local variables, so it is cleared before those
        // go away. The scene reference is dropped before the Director is destroyed.
        engine::setLogSink({});
        scene = nullptr;
        Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(oldPaths_);
        files->setResourceRoot(oldRoot_);
        fs::remove_all(root_);
    }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Writes a single-colour RGBA PNG. An ASSERT inside this void helper leaves only the helper,
    // not the test.
    void writeImage(const std::string& name, int w, int h, Color4B color) {
        fs::create_directories((root_ / name).parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        EXPECT_EQ(IMG_SavePNG(surface, (root_ / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // Corners 20 by 20, everything else 10 by 10; `skip` is left out.
    void writePanelPieces(const std::string& folder, int skip = 0) {
        for (int i = 1; i <= 9; ++i) {
            if (i == skip) continue;
            // Pieces are numbered left to right and top to bottom, so 1, 3, 7 and 9 are the
            // corners.
            bool corner = i == 1 || i == 3 || i == 7 || i == 9;
            writeImage(folder + std::to_string(i) + ".png", corner ? 20 : 10, corner ? 20 : 10, Color4B(255, 255, 255, 255));
        }
    }

    void startScene() {
        // One zero-length frame lets the director settle the new scene before any layer is pushed
        // onto it.
        scene = SmartScene::create(engine::Layer::create());
        Director::getInstance()->runWithScene(scene.get());
        step(0);
    }
    static void step(float dt) { Director::getInstance()->updateOnly(dt); }
    // Gives back a null pointer when the file's root is not a LayerExt.
    static IntrusivePtr<LayerExt> loadLayer(const std::string& path) {
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
        return IntrusivePtr<LayerExt>(dynamic_cast<LayerExt*>(node.get()));
    }
    static void releaseBackKey() {
        // Only a release of Escape is sent (the false flag), and that release is what the layers
        // react to here.
        engine::EventKeyboard key(engine::KeyCode::Escape, false);
        Director::getInstance()->getEventDispatcher()->dispatchKeyboardEvent(key);
    }

    IntrusivePtr<SmartScene> scene;
    fs::path root_;

private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};
}

TEST_F(LayersTest, AppearancePlaysOncePerInstance) {
    write("ini/dialog.xml", R"(<node type="layerext"><events>
        <event name="appearance"><count name="appearance"/></event></events></node>)");
    startScene();
    auto dialog = loadLayer("ini/dialog.xml");
    ASSERT_TRUE(dialog);
    // Pushing the dialog runs its appearance list once.
    scene->pushLayer(dialog.get(), true);
    EXPECT_EQ(CountEvent::counts()["appearance"], 1);

    // Covered by another dialog and back again: no second appearance.
    IntrusivePtr<engine::Layer> cover(engine::Layer::create());
    scene->pushLayer(cover.get(), true);
    // Covering the dialog takes it out of the running state, and removing the cover brings it
    // back. That second entry does not play appearance again, so the count is kept per instance,
    // not per entry.
    EXPECT_FALSE(dialog->isRunning());
    cover->removeFromParent();
    ASSERT_TRUE(dialog->isRunning());
    EXPECT_EQ(CountEvent::counts()["appearance"], 1);

    // A new instance of the same description appears again.
    dialog->removeFromParent();
    auto again = loadLayer("ini/dialog.xml");
    scene->pushLayer(again.get(), true);
    EXPECT_EQ(CountEvent::counts()["appearance"], 2);
}

TEST_F(LayersTest, BackKeyClosesWhenAllowed) {
    write("ini/withlist.xml", R"(<node type="layerext"><events>
        <event name="disappearance"><count name="disappearance"/></event></events></node>)");
    write("ini/withoutlist.xml", R"(<node type="layerext"/>)");
    // The description file, whether the back key may close the dialog, and the expected
    // disappearance count and removal.
    struct Case {
        const char* file;
        bool closeOnBackKey;
        int disappearances;
        bool removed;
    };
    const Case cases[] = {
        {"ini/withlist.xml", false, 0, false},
        {"ini/withlist.xml", true, 1, false},    // the list decides when it goes
        {"ini/withoutlist.xml", true, 0, true},  // no list: it removes itself
    };
    startScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.closeOnBackKey ? " closing" : " not closing"));
        CountEvent::counts().clear();
        auto dialog = loadLayer(c.file);
        ASSERT_TRUE(dialog);
        dialog->setCloseOnBackKey(c.closeOnBackKey);
        scene->pushLayer(dialog.get(), true);
        releaseBackKey();
        step(0);
        EXPECT_EQ(CountEvent::counts()["disappearance"], c.disappearances);
        EXPECT_EQ(dialog->getParent() == nullptr, c.removed);
        // The levels are the base level plus the dialog while it stays.
        EXPECT_EQ(scene->getLevels().size(), c.removed ? 1u : 2u);
        // Cleans up so each case starts with only the base level.
        if (dialog->getParent()) dialog->removeFromParent();
    }
}

TEST_F(LayersTest, CallbackTexts) {
    write("ini/dialog.xml", R"(<node type="layerext"><events>
        <event name="ping"><count name="ping"/></event>
        <event name="disappearance"><count name="closed"/></event></events></node>)");
    write("ini/child.xml", R"(<node type="layerext"><children><node type="nodeext" name="group"/></children></node>)");
    write("ini/plain.xml", R"(<node type="node"/>)");
    startScene();
    auto dialog = loadLayer("ini/dialog.xml");
    scene->pushLayer(dialog.get(), true);

    // Text that is not recognised gives an empty callable.
    EXPECT_FALSE(dialog->get_callback_by_description("unknown"));
    dialog->get_callback_by_description("runevent:ping")(nullptr);
    EXPECT_EQ(CountEvent::counts()["ping"], 1);

    // A description whose root is a plain node, or a missing file, pushes nothing.
    for (const char* nothing : {"pushlayer:ini/plain.xml", "pushlayer:ini/missing.xml"}) {
        dialog->get_callback_by_description(nothing)(nullptr);
        EXPECT_EQ(scene->getLevels().size(), 2u) << nothing;
    }
    dialog->get_callback_by_description("pushlayer:ini/child.xml")(nullptr);
    ASSERT_EQ(scene->getLevels().size(), 3u);
    // The last layer in the newest level is the child dialog that was just pushed.
    auto* child = scene->getLevels().back().back().get();
    EXPECT_TRUE(dynamic_cast<NodeExt_*>(child->getChildByName("group")));
    // Two shadows, one for each dialog pushed over the base layer.
    EXPECT_EQ(scene->getShadows().size(), 2u);

    // Covered, the dialog does not close unless forced.
    auto close = dialog->get_callback_by_description("close");
    close(nullptr);
    EXPECT_EQ(CountEvent::counts()["closed"], 0);
    child->removeFromParent();
    // Once uncovered, close runs the disappearance list.
    close(nullptr);
    EXPECT_EQ(CountEvent::counts()["closed"], 1);
    dialog->removeFromParent();
    // Passing true forces the disappearance even though the dialog has already left its parent.
    dialog->disappearance(true);
    EXPECT_EQ(CountEvent::counts()["closed"], 2);
}

// A menu item kept alive after its dialog is destroyed still holds the
// dialog's callbacks; activating it then does nothing (and touches no freed memory).
TEST_F(LayersTest, CallbacksOutlivingTheirLayerDoNothing) {
    Factory::shared().registerType<WatchedLayer>("watchedlayer");
    write("ini/dialog.xml", R"(<node type="watchedlayer"><events>
        <event name="ping"><count name="ping"/></event>
        <event name="disappearance"><count name="closed"/></event></events>
        <children><node type="menu" name="menu"><children>
            <node type="menuitem" name="close" callback="close"/>
            <node type="menuitem" name="ping" callback="runevent:ping"/>
        </children></node></children></node>)");
    startScene();
    // Reset, because an earlier test may have destroyed a WatchedLayer and set the flag.
    WatchedLayer::destroyed() = false;
    // These references keep the menu items alive after the dialog is gone.
    std::vector<IntrusivePtr<mlMenuItem>> items;
    {
        IntrusivePtr<engine::Node> dialog = xmlLoader::load_node("ini/dialog.xml");
        ASSERT_TRUE(dynamic_cast<WatchedLayer*>(dialog.get()));
        for (const char* name : {"close", "ping"})
            items.emplace_back(dynamic_cast<mlMenuItem*>(dialog->getChildByName("menu")->getChildByName(name)));
        ASSERT_TRUE(items[0] && items[1]);
        scene->pushLayer(static_cast<engine::Layer*>(dialog.get()), true);
        items[1]->activate();
        EXPECT_EQ(CountEvent::counts()["ping"], 1);
        dialog->removeFromParent();
    }
    // A frame and a drain of the autorelease pool release the last references, so the dialog's
    // destructor runs.
    step(0);
    engine::AutoreleasePool::shared().drain();
    ASSERT_TRUE(WatchedLayer::destroyed());
    for (auto& item : items) item->activate();
    // Neither the ping nor the close of the destroyed dialog runs.
    EXPECT_EQ(CountEvent::counts()["ping"], 1);
    EXPECT_EQ(CountEvent::counts()["closed"], 0);
}

TEST_F(LayersTest, PanelStretchesItsMiddles) {
    writePanelPieces("panel/");
    // Corners are 20x20 and the other pieces 10x10. Middles stretch to fill 300x200: (300-2*20)/10
    // gives 26 across and (200-2*20)/10 gives 16 down.
    auto panel = IntrusivePtr<Panel>(Panel::create());
    panel->setFolder("panel/");
    // Setting the folder alone builds no pieces while the size is still zero.
    EXPECT_EQ(panel->getChildrenCount(), 0u);  // no size yet

    pugi::xml_document doc;
    doc.load_string(R"(<node type="panel" folder="panel/" size="300x200"/>)");
    IntrusivePtr<engine::Node> loaded = xmlLoader::load_node(doc.document_element());
    for (auto* built : {panel.get(), dynamic_cast<Panel*>(loaded.get())}) {
        ASSERT_TRUE(built);
        // The hand-built panel gets its size after its folder; the loaded one takes both from
        // attributes. Both must end up with the same nine pieces.
        if (built == panel.get()) built->setContentSize({300, 200});
        ASSERT_EQ(built->getChildrenCount(), 9u);
        for (int i = 1; i <= 9; ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            engine::Sprite* piece = built->getPiece(i);
            ASSERT_TRUE(piece);
            bool stretchesX = i == 2 || i == 5 || i == 8, stretchesY = i == 4 || i == 5 || i == 6;
            EXPECT_FLOAT_EQ(piece->getScaleX(), stretchesX ? 26 : 1);
            EXPECT_FLOAT_EQ(piece->getScaleY(), stretchesY ? 16 : 1);
            // Piece i sits in column (i-1)%3 and row (i-1)/3, counted from the top. Piece 6, for
            // example, has anchor (1, 0.5) and position (300, 100).
            engine::Vec2 place((i - 1) % 3 * 0.5f, 1 - (i - 1) / 3 * 0.5f);
            EXPECT_EQ(piece->getAnchorPoint(), place);
            EXPECT_EQ(piece->getPosition(), engine::Vec2(300 * place.x, 200 * place.y));
        }
    }
    // Cascading opacity lets a fade of the panel reach every piece.
    EXPECT_TRUE(panel->isCascadeOpacityEnabled());
}

TEST_F(LayersTest, PanelWithAMissingPiecePlacesTheOthers) {
    writePanelPieces("broken/", 5);
    std::vector<std::string> logged;
    // Only non-debug messages are kept.
    engine::setLogSink([&](const std::string& message, bool debug) { if (!debug) logged.push_back(message); });
    auto panel = IntrusivePtr<Panel>(Panel::create());
    panel->setContentSize({300, 200});
    panel->setFolder("broken/");
    // The eight pieces that exist are still created and placed.
    EXPECT_EQ(panel->getChildrenCount(), 8u);
    EXPECT_EQ(panel->getPiece(5), nullptr);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Sprite with resource [broken/5.png] not created."), logged.end());
    // Piece 2 still stretches by (300-40)/10 = 26.
    EXPECT_FLOAT_EQ(panel->getPiece(2)->getScaleX(), 26);
    EXPECT_FLOAT_EQ(panel->getPiece(4)->getScaleY(), 1);  // no middle to measure by
}

TEST_F(LayersTest, BlockLayerWaitsAndGoes) {
    startScene();
    // A new block layer already carries its "waiting" child.
    auto block = IntrusivePtr<BlockLayer>(BlockLayer::create());
    ASSERT_TRUE(block->getChildByName("waiting"));
    scene->pushLayer(block.get(), true);
    step(0.1f);
    // A non-forced disappearance does not remove the layer at once; it is gone only after the
    // following 0.4 s of frames.
    block->disappearance(false);
    for (int i = 0; i < 4; ++i) step(0.1f);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(scene->getLevels().size(), 1u);
}

// A small dialog (panel, label, two buttons) pushed over a blue main layer,
// drawn offscreen: the shadow dims the main layer, not the dialog.
TEST_F(LayersTest, DialogOverMainLayerOnScreen) {
    StoreTestFolder store;  // labels look their text up in the player's language
    // Pieces that meet: edges as thick as the corners.
    const std::pair<int, engine::Size> pieces[] = {{1, {20, 20}}, {2, {10, 20}}, {3, {20, 20}}, {4, {20, 10}}, {5, {10, 10}},
                                                   {6, {20, 10}}, {7, {20, 20}}, {8, {10, 20}}, {9, {20, 20}}};
    for (auto& [i, size] : pieces)
        writeImage("frame/" + std::to_string(i) + ".png", int(size.width), int(size.height), Color4B(255, 255, 255, 255));
    writeImage("buttons/yes.png", 40, 30, Color4B(255, 0, 0, 255));
    writeImage("buttons/no.png", 40, 30, Color4B(0, 255, 0, 255));
    // The blue square from the source resources is scaled to fill the whole 400x300 screen.
    write("ini/main.xml", R"(<node type="layerext"><children>
        <node type="sprite" image="images/square.png" scale="400x300" pos="200x150" color="0000FF"/>
        </children></node>)");
    // With its corner pixel expected at 105,95, the panel covers x 100 to 300 and y 90 to 210, and
    // the buttons are centred at 160,120 and 240,120.
    write("ini/dialog.xml", R"(<node type="layerext"><children>
        <node type="panel" name="frame" folder="frame/" size="200x120" pos="100x90"/>
        <node type="text" name="title" text="Sure?" fontsize="20" color="000000" pos="200x180"/>
        <node type="menu" name="menu" pos="0x0"><children>
            <node type="menuitem" name="yes" imageN="buttons/yes.png" pos="160x120" callback="close"/>
            <node type="menuitem" name="no" imageN="buttons/no.png" pos="240x120" callback="close"/>
        </children></node>
        </children></node>)");

    auto view = engine::View::createOffscreen(400, 300);
    ASSERT_TRUE(view);
    // A design resolution equal to the view size makes node coordinates the same as pixel
    // coordinates.
    view->setDesignResolutionSize(400, 300);
    // release() hands the view's ownership to the Director.
    Director::getInstance()->setView(view.release());
    auto main = loadLayer("ini/main.xml");
    auto dialog = loadLayer("ini/dialog.xml");
    ASSERT_TRUE(main && dialog);
    scene = SmartScene::create(main.get());
    Director::getInstance()->runWithScene(scene.get());
    scene->pushLayer(dialog.get(), true);
    // Twenty full frames let the push and its shadow finish before the pixels are read.
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(1.0f / 60);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Director::getInstance()->getView()->getDevice().readPixels(rgba, w, h));
    ASSERT_EQ(w, 400);
    auto at = [&](int x, int yUp) {
        // Changes a y counted up from the bottom into buffer row h-1-yUp, at 4 bytes a pixel.
        // Alpha is forced to 255 so that only colour is compared.
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], 255);
    };
    for (auto [x, y] : {std::pair{20, 20}, {350, 150}}) {  // the main layer under the shadow
        Color4B c = at(x, y);
        EXPECT_EQ(c.r, 0);
        // The shadow has dimmed full blue to about half, 127 plus or minus 3, and red stays 0.
        EXPECT_NEAR(c.b, 127, 3);
    }
    EXPECT_EQ(at(105, 95), Color4B(255, 255, 255, 255));   // a panel corner
    // The bottom edge pieces are 20 tall, so y 100 falls on one of them.
    EXPECT_EQ(at(200, 100), Color4B(255, 255, 255, 255));  // the stretched bottom edge
    EXPECT_EQ(at(160, 120), Color4B(255, 0, 0, 255));      // the buttons
    EXPECT_EQ(at(240, 120), Color4B(0, 255, 0, 255));

    // The label draws dark letters on the panel.
    engine::Node* title = dialog->getChildByName("title");
    ASSERT_TRUE(title);
    engine::Rect box = title->getBoundingBox();
    ASSERT_GT(box.size.width, 0);
    int dark = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x)
            dark += at(x, y).r < 100;
    // More than 10 pixels inside the label's box have red below 100 against the white panel.
    EXPECT_GT(dark, 10);

    // Clicking a button runs its "close": the dialog goes and its shadow with it.
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // A complete tap, begin and end, on the green "no" button at 240,120.
    dispatcher->simulateTouch(engine::EventTouch::EventCode::Began, 1, {240, 120});
    dispatcher->simulateTouch(engine::EventTouch::EventCode::Ended, 1, {240, 120});
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(scene->getLevels().size(), 1u);
    // With the dialog closed, the main layer is running again.
    EXPECT_TRUE(main->isRunning());
}

// A button template may give its label a font size and a fit rule that only
// narrows: the item's text, set after the template, keeps them, so a short
// word and a long one stand equally tall.
TEST_F(LayersTest, ButtonTemplateLabelFitOnlyNarrows) {
    writeImage("button.png", 96, 48, Color4B(255, 255, 255, 255));
    // The template labels get font size 17 and a fit box 74 wide. The items' own text is set after
    // the template and must keep both.
    write("ini/button.xml", R"(<node type="menuitem" imageN="button.png" imageS="button.png" scale="1.7x1.5"><children>
        <node path="normal/text" fontsize="17" strech="74x36:xy[max:1]"/>
        <node path="selected/text" fontsize="17" strech="74x36:xy[max:1]"/></children></node>)");
    write("ini/menu.xml", R"(<node type="menu"><children>
        <node template="ini/button.xml" name="short" text="Quit"/>
        <node template="ini/button.xml" name="long" text="Settings of the game"/></children></node>)");
    startScene();
    IntrusivePtr<engine::Node> menu = xmlLoader::load_node("ini/menu.xml");
    ASSERT_TRUE(menu);
    // Returns null when the named child is not an mlMenuItem.
    auto label = [&](const char* name, bool selected) -> Text* {
        auto* item = dynamic_cast<mlMenuItem*>(menu->getChildByName(name));
        if (!item) return nullptr;
        return selected ? item->getLabelSelected() : item->getLabelNormal();
    };
    // The normal and the selected labels are checked the same way.
    for (bool selected : {false, true}) {
        Text* shortWord = label("short", selected);
        Text* longWord = label("long", selected);
        ASSERT_TRUE(shortWord && longWord);
        EXPECT_FLOAT_EQ(shortWord->getFontSize(), 17);
        EXPECT_FLOAT_EQ(shortWord->getScaleX(), 1);  // never grown
        EXPECT_FLOAT_EQ(shortWord->getScaleY(), 1);
        EXPECT_FLOAT_EQ(longWord->getScaleY(), 1);  // as tall as the short word
        EXPECT_LT(longWord->getScaleX(), 1);
        // After narrowing, the long text's drawn width comes to the fit width of 74.
        EXPECT_NEAR(longWord->getContentSize().width * longWord->getScaleX(), 74, 0.01);
    }
}
