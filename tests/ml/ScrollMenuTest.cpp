// Scroll menus: the grid, taps against drags, snapping to whole cells, rows
// scrolled by code, and menus with their items built from descriptions.
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Layer.h"
#include "engine/RenderDevice.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodeExt.h"

using engine::IntrusivePtr;
using engine::Vec2;

namespace {
// A layer whose descriptions may name callbacks "hit:WHAT".
class CallbackLayer : public engine::Layer, public NodeExt {
public:
    // hits() is a function-local static shared by every test, so tests that read it clear it
    // first.
    static CallbackLayer* create() { return finishCreate(new CallbackLayer()); }
    static std::vector<std::string>& hits() {
        static std::vector<std::string> list;
        return list;
    }
    engine::Node* as_node_pointer() override { return this; }
    // The rfind at position 0 is a starts-with test. "hit:play" becomes a callback that appends
    // "play" to hits(); any other text goes to NodeExt.
    MenuCallback get_callback_by_description(const std::string& text) override {
        if (text.rfind("hit:", 0) != 0) return NodeExt::get_callback_by_description(text);
        std::string what = text.substr(4);
        return [what](engine::Ref*) { hits().push_back(what); };
    }
};

class ScrollMenuTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Every cell item in this suite uses this 90 by 60 image.
        writeImage("images/cell.png", 90, 60);
    }

    // Ten 90 by 60 cells in one row, 100 apart, in a clip 300 wide.
    ScrollMenu* rowMenu() {
        ScrollMenu* menu = ScrollMenu::create();
        menu->setGridSize({100, 100});
        menu->setScissorRect({0, 0, 300, 100});
        menu->setScissorEnabled(true);
        menu->setScrollEnabled(true);
        menu->setAllowScrollByX(true);
        for (int i = 0; i < 10; ++i) {
            std::string name = std::to_string(i);
            // Each callback appends its index, so pressed shows which cell took a tap. The sound
            // is cleared.
            mlMenuItem* item = menu->addItem("images/cell.png", "", "", "", "", [this, name](engine::Ref*) { pressed += name; });
            item->setSound("");
        }
        // Ten columns keep all items in one row. Item i is centred at x 50 + 100·i, so item 1 sits
        // at 150.
        menu->align(10);
        scene->addChild(menu);
        return menu;
    }

    std::string pressed;
};
}

TEST_F(ScrollMenuTest, GridPlacesTheFifthItemAndSizesTheMenu) {
    ScrollMenu* menu = ScrollMenu::create();
    menu->setGridSize({100, -80});
    menu->setAlignStartPosition({50, 400});
    for (int i = 0; i < 5; ++i) menu->addItem("images/button.png", "", "", "", "", nullptr);
    // Items are centred at start plus (column + 0.5, row + 0.5) times the grid. Item 4 in three
    // columns is column 1, row 1: (50 + 1.5·100, 400 − 1.5·80) = (200, 280).
    menu->align(3);
    EXPECT_EQ(menu->getItems()[4]->getPosition(), Vec2(50 + 150, 400 - 120));
    // Items are 120 by 60; the box around them always takes in (0, 0).
    EXPECT_EQ(menu->getContentSize(), engine::Size(300 + 60, 360 + 30));
    EXPECT_EQ(menu->getItems()[4]->getParent(), menu->getContainer());
}

// A 20-point move still counts as a tap on item 1 at x 150. A 30-point move is a drag and presses
// nothing.
TEST_F(ScrollMenuTest, ShortDragStillPressesLongerOneScrolls) {
    ScrollMenu* menu = rowMenu();
    drag({150, 50}, {{130, 50}});  // 20 points
    EXPECT_EQ(pressed, "1");
    EXPECT_FALSE(menu->isDragging());

    drag({150, 50}, {{120, 50}});  // 30 points: a drag, snapped back to the first cell
    EXPECT_EQ(pressed, "1");
    // The offset takes the snapped value at once. The items move there over time, so two updates
    // let that move finish.
    EXPECT_EQ(menu->getScrollOffset(), Vec2());
    advance(0);
    advance(0.3f);
    EXPECT_FLOAT_EQ(menu->getItems()[1]->getPositionX(), 150);
}

TEST_F(ScrollMenuTest, DragSnapsToWholeCellsExceptOnTheFarEdge) {
    struct Case {
        float drag;
        float contentWidth;  // 0: as laid out
        float expected;
    } cases[] = {{-149, 0, -100}, {-150, 0, -200}, {-151, 0, -200}, {-400, 537, -237}, {-40, 0, 0}};
    for (const Case& c : cases) {
        ScrollMenu* menu = rowMenu();
        if (c.contentWidth > 0) menu->setContentSize({c.contentWidth, 100});
        drag({250, 50}, {{250 + c.drag, 50}});
        EXPECT_FLOAT_EQ(menu->getScrollOffset().x, c.expected) << c.drag;
        advance(0);
        advance(0.3f);
        EXPECT_FLOAT_EQ(menu->getItems()[0]->getPositionX(), 50 + c.expected) << c.drag;
        EXPECT_EQ(pressed, "") << c.drag;
        menu->removeFromParent();
    }
}

TEST_F(ScrollMenuTest, FrozenMenuKeepsItsOffsetAndCallsTheHooks) {
    struct HookedMenu : ScrollMenu {
        using ScrollMenu::init;
        std::vector<float> changes;
        void onDragStart(engine::Touch*, const Vec2& change) override { changes.push_back(change.x); }
        void onDragMove(engine::Touch*, const Vec2& change) override { changes.push_back(change.x); }
        void onDragEnd(engine::Touch*, const Vec2& change) override { changes.push_back(change.x); }
    };
    auto* menu = new HookedMenu();
    ASSERT_TRUE(menu->init());
    menu->autorelease();
    menu->setGridSize({100, 100});
    menu->setScissorRect({0, 0, 300, 100});
    menu->setScrollEnabled(true);
    menu->setAllowScrollByX(true);
    for (int i = 0; i < 10; ++i) menu->addItem("images/cell.png", "", "", "", "", nullptr);
    menu->align(10);
    scene->addChild(menu);

    // The hooks get 0 at start and each move's change. The end hook gets the snap correction: −60
    // snapped to −100 gives −40.
    drag({250, 50}, {{220, 50}, {190, 50}});  // 30 then 30 more; -60 snaps on to -100
    EXPECT_EQ(menu->changes, (std::vector<float>{0, -30, -30, -40}));

    menu->changes.clear();
    // While frozen, the hooks still run with zero changes and the offset stays at −100.
    menu->setScrollFreeze(true);
    drag({250, 50}, {{150, 50}});
    EXPECT_EQ(menu->changes, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(menu->getScrollOffset(), Vec2(-100, 0));
}

// Negative rows raise the offset by 80 each. It never drops below 0 and never goes above 460 − 200
// = 260: −5 rows from 80 would reach 480 but stops at 260. Then 2 rows give 100.
TEST_F(ScrollMenuTest, RowsLaidDownwardsScrollUpByRows) {
    ScrollMenu* menu = ScrollMenu::create();
    menu->setGridSize({100, -80});
    menu->setAlignStartPosition({0, 200});
    menu->setScissorRect({0, 0, 100, 200});
    menu->setAllowScrollByY(true);
    // Freezing does not stop scrollByRows; disabling Y scrolling does.
    menu->setScrollFreeze(true);  // not asked by scrollByRows
    for (int i = 0; i < 6; ++i) menu->addItem("images/cell.png", "", "", "", "", nullptr);
    menu->align(1);
    // Items run from y 190 down to −270, giving 460.
    ASSERT_EQ(menu->getContentSize().height, 190 + 270);

    const struct { int rows; float offset; } steps[] = {{1, 0}, {-1, 80}, {-5, 260}, {2, 100}};
    for (auto step : steps) {
        menu->scrollByRows(step.rows);
        EXPECT_FLOAT_EQ(menu->getScrollOffset().y, step.offset) << step.rows;
        EXPECT_FLOAT_EQ(menu->getItems()[0]->getPositionY(), 160 + step.offset) << step.rows;
    }
    menu->setAllowScrollByY(false);
    menu->scrollByRows(-1);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 100);
}

TEST_F(ScrollMenuTest, DescriptionBuildsItemsWithCallbacks) {
    Factory::shared().registerType<CallbackLayer>("callbacklayer");
    CallbackLayer::hits().clear();
    write("ini/menu.xml", R"(
<node type="callbacklayer">
  <children>
    <node type="scrollmenu" name="menu" cols="2" gridsize="150x-100" alignstartpos="0x500">
      <items>
        <item name="play" imageN="images/button.png" text="play" callback="hit:play" sound=""/>
        <item name="quit" imageN="images/button.png" callback="hit:quit" scale_effect="no" sound=""/>
      </items>
      <children_nonscissor>
        <node type="text" name="caption" text="title"/>
      </children_nonscissor>
    </node>
  </children>
</node>)");
    IntrusivePtr<engine::Node> layer = xmlLoader::load_node("ini/menu.xml");
    ASSERT_TRUE(layer);
    auto* menu = dynamic_cast<ScrollMenu*>(layer->getChildByName("menu"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->getItems().size(), 2u);
    auto* play = dynamic_cast<mlMenuItem*>(menu->getItemByName("play"));
    auto* quit = dynamic_cast<mlMenuItem*>(menu->getItemByName("quit"));
    ASSERT_TRUE(play && quit);
    // Text attributes are not displayed verbatim: "play" shows as "Play", and later "title" shows
    // as "Hello". Quit has no text, so its label is hidden.
    EXPECT_EQ(play->getLabelNormal()->getString(), "Play");
    EXPECT_FALSE(quit->getLabelNormal()->isVisible());
    EXPECT_FALSE(quit->isScaleEffect());
    // Column 1, row 0 of a 150 by −100 grid from (0, 500): (1.5·150, 500 − 0.5·100).
    EXPECT_EQ(quit->getPosition(), Vec2(225, 450));
    // The menu finds the item by name even though items live in its container.
    EXPECT_EQ(menu->getChildByName("quit"), quit);

    auto* caption = dynamic_cast<Text*>(menu->getChildByName("caption"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->getParent(), menu);  // drawn outside the clip
    EXPECT_EQ(caption->getString(), "Hello");

    scene->addChild(layer.get());
    // A drag with no moves is a tap on play's cell at (75, 450). Activating quit then fires its
    // callback directly.
    drag({75, 450}, {});
    quit->activate();
    EXPECT_EQ(CallbackLayer::hits(), (std::vector<std::string>{"play", "quit"}));
}

TEST(ScissorDrawing, ClipsTheContainerButNotTheUnclippedChildren) {
    using namespace engine;
    Director::destroyInstance();
    auto view = View::createOffscreen(200, 100);
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(200, 100);
    // release() hands the view to the Director as a raw pointer.
    Director::getInstance()->setView(view.release());
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);

    // The buffer is sized for the 160 by 20 bar and also serves the smaller square.
    std::vector<uint8_t> white(160 * 20 * 4, 255);
    ScrollMenu* menu = ScrollMenu::create();
    // The clip is in menu coordinates: it covers screen x 20 to 120. The bar spans x 20 to 180,
    // and the square is centred at screen (170, 80).
    menu->setPosition(20, 0);  // the clip follows the menu
    menu->setScissorRect({0, 0, 100, 100});
    menu->setScissorEnabled(true);
    Sprite* clipped = Sprite::createWithTexture(Texture::createWithPixels(160, 20, white.data(), "white-bar"));
    clipped->setPosition(80, 50);  // menu x 0..160
    menu->addChild(clipped);
    Sprite* unclipped = Sprite::createWithTexture(Texture::createWithPixels(20, 20, white.data(), "white-square"));
    unclipped->setPosition(150, 80);
    menu->addChildNonScissor(unclipped);
    scene->addChild(menu);

    Director::getInstance()->mainLoop(1.0f / 60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Director::getInstance()->getView()->getDevice().readPixels(rgba, w, h));
    // Reads the red channel and flips y, because rows are indexed from the top.
    auto at = [&](int x, int yUp) { return rgba[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4]; };
    EXPECT_EQ(at(60, 50), 255);   // inside the clip
    EXPECT_EQ(at(150, 50), 0);    // the bar beyond the clip's right edge
    EXPECT_EQ(at(170, 80), 255);  // the menu's own child is never clipped
    // This test does not use the fixture, so it destroys the Director itself.
    Director::destroyInstance();
}
