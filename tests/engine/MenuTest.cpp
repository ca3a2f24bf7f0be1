// Menus: which item a touch presses, when it is activated, and what the
// menu keeps from the listeners behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;
using Code = EventTouch::EventCode;

namespace {

// Fixture that gives each test a running scene holding a menu of four 40x40 items, plus a touch
// listener behind it that only counts the presses the menu leaves unclaimed.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first means getInstance builds a new Director, so no scene or listener from
        // an earlier test remains.
        Director::destroyInstance();
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame at 60 fps runs with the scene set, before the menu is built and added to it.
        director->mainLoop(1.0f / 60);

        // Items 40x40 centred at (menu + x, menu + y); "back" and "front" overlap.
        menu = Menu::create();
        // Item offsets are relative to this point, so "a" at (-50, 0) covers world x 130..170 and
        // y 180..220, with its centre at (150, 200).
        menu->setPosition(200, 200);
        addItem("a", {-50, 0}, 0);
        addItem("b", {50, 0}, 0);
        // "front" spans x 180..220 and "back" spans x 190..230, both over y 250..290; where they
        // overlap, z 2 must beat z 1.
        addItem("front", {0, 70}, 2);
        addItem("back", {10, 70}, 1);
        scene->addChild(menu);

        // Asked after the scene graph: sees only the touches the menu does not claim.
        auto* behind = EventListenerTouchOneByOne::create();
        // Returning false means this listener never claims a touch, so it can only count presses.
        behind->onTouchBegan = [this](Touch*, Event*) { behindBegan++; return false; };
        dispatcher->addEventListenerWithFixedPriority(behind, 1);
    }
    void TearDown() override {
        // Draining before destroying the Director releases the autoreleased objects the test
        // created while the engine still exists.
        AutoreleasePool::shared().drain();
        Director::destroyInstance();
    }

    MenuItem* addItem(const std::string& name, Vec2 offset, int z) {
        // The name is captured by value, so the callback still has it after addItem returns; each
        // activation appends one entry to `activated`.
        MenuItem* item = MenuItem::create([this, name](Ref*) { activated.push_back(name); });
        item->setContentSize({40, 40});
        item->setPosition(offset);
        item->setName(name);
        menu->addChild(item, z);
        return item;
    }
    // The downcast holds for the names given to addItem, since each of those children is a
    // MenuItem.
    MenuItem* item(const std::string& name) { return static_cast<MenuItem*>(menu->getChildByName(name)); }
    // World points over each item and over nothing.
    static Vec2 at(const std::string& where) {
        if (where == "a") return {150, 200};
        if (where == "b") return {250, 200};
        // x 205 and y 270 fall inside both "front" (180..220) and "back" (190..230).
        if (where == "overlap") return {205, 270};
        // 80 below the menu centre, which is under every item: the lowest items reach down only to
        // y 180.
        return {200, 120};  // empty
    }
    // The names of the selected items, "-" when none.
    std::string selection() {
        std::string s;
        // The names are joined in getChildren order, so one selected item gives "a" and two give
        // something like "a,b".
        for (auto& child : menu->getChildren())
            if (static_cast<MenuItem*>(child.get())->isSelected()) s += (s.empty() ? "" : ",") + child->getName();
        return s.empty() ? "-" : s;
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    std::vector<std::string> activated;
    int behindBegan = 0;
};

// One simulated touch, the point it lands on, and the selection expected right after it.
struct Step {
    Code code;
    const char* where;
    const char* selectionAfter;
};
struct TouchCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> activated;
    int behindBegan;  // 0 when the menu claimed (and swallowed) the press
};

// Each case replays a touch sequence with touch id 1 and checks the selection after every step; at
// the end it checks the activations and whether the listener behind the menu saw the press.
TEST_F(MenuTest, PressLeaveReturnAndRelease) {
    const TouchCase cases[] = {
        {"tap", {{Code::Began, "a", "a"}, {Code::Ended, "a", "-"}}, {"a"}, 0},
        {"leave and release outside", {{Code::Began, "a", "a"}, {Code::Moved, "empty", "-"}, {Code::Ended, "empty", "-"}}, {}, 0},
        {"leave and come back", {{Code::Began, "a", "a"}, {Code::Moved, "empty", "-"}, {Code::Moved, "a", "a"}, {Code::Ended, "a", "-"}}, {"a"}, 0},
        {"slide onto another item", {{Code::Began, "a", "a"}, {Code::Moved, "b", "-"}, {Code::Ended, "b", "-"}}, {}, 0},
        {"cancelled", {{Code::Began, "a", "a"}, {Code::Cancelled, "a", "-"}}, {}, 0},
        {"front-most by z", {{Code::Began, "overlap", "front"}, {Code::Ended, "overlap", "-"}}, {"front"}, 0},
        {"press on nothing", {{Code::Began, "empty", "-"}, {Code::Moved, "a", "-"}, {Code::Ended, "a", "-"}}, {}, 1},
    };
    // The cases share one menu, so only `activated` and `behindBegan` are reset here; each case
    // has to leave no item pressed, which the last check confirms.
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        activated.clear();
        behindBegan = 0;
        int stepIndex = 0;
        for (const Step& step : c.steps) {
            dispatcher->simulateTouch(step.code, 1, at(step.where));
            EXPECT_EQ(selection(), step.selectionAfter) << "after step " << stepIndex++;
        }
        EXPECT_EQ(activated, c.activated);
        EXPECT_EQ(behindBegan, c.behindBegan);
        // After Ended or Cancelled the menu must hold no pressed item, otherwise the next case
        // would start mid-press.
        EXPECT_EQ(menu->getPressedItem(), nullptr);
    }
}

TEST_F(MenuTest, DisabledHiddenItemsAndDisabledMenuIgnoreTouches) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*setup)(Menu*, MenuItem* a);
    };
    const Case cases[] = {
        {"disabled item", [](Menu*, MenuItem* a) { a->setEnabled(false); }},
        {"hidden item", [](Menu*, MenuItem* a) { a->setVisible(false); }},
        {"disabled menu", [](Menu* m, MenuItem*) { m->setEnabled(false); }},
        {"hidden menu", [](Menu* m, MenuItem*) { m->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activated.clear();
        behindBegan = 0;
        c.setup(menu, item("a"));
        dispatcher->simulateTouch(Code::Began, 1, at("a"));
        EXPECT_EQ(selection(), "-");
        dispatcher->simulateTouch(Code::Ended, 1, at("a"));
        EXPECT_TRUE(activated.empty());
        EXPECT_EQ(behindBegan, 1);  // not claimed, so not swallowed
        // Back to normal: the same tap activates.
        menu->setEnabled(true);
        menu->setVisible(true);
        item("a")->setEnabled(true);
        item("a")->setVisible(true);
        dispatcher->simulateTouch(Code::Began, 1, at("a"));
        dispatcher->simulateTouch(Code::Ended, 1, at("a"));
        // `activated` was cleared at the top of this case, so exactly one "a" here shows that the
        // single tap worked.
        EXPECT_EQ(activated, std::vector<std::string>{"a"});
    }
}

// Disabling the item between press and release must cancel the press: it is neither activated nor
// left selected.
TEST_F(MenuTest, ItemDisabledDuringPressIsNotActivated) {
    dispatcher->simulateTouch(Code::Began, 1, at("a"));
    item("a")->setEnabled(false);
    dispatcher->simulateTouch(Code::Ended, 1, at("a"));
    EXPECT_TRUE(activated.empty());
    EXPECT_FALSE(item("a")->isSelected());
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    auto image = [] {
        Sprite* s = Sprite::create();
        s->setContentSize({30, 20});
        return s;
    };
    Sprite* normal = image();
    Sprite* selected = image();
    Sprite* disabled = image();
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    // The item takes its content size from the normal image.
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    auto shown = [&] {
        std::string s;
        for (Node* n : {static_cast<Node*>(normal), static_cast<Node*>(selected), static_cast<Node*>(disabled)})
            if (n->isVisible()) s += n->getName();  // the item names its images
        return s;
    };
    EXPECT_EQ(shown(), "normal");
    item->selected();
    EXPECT_EQ(shown(), "selected");
    item->unselected();
    // Unselecting first means the next check sees only the disabled state.
    item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");

    // Creation succeeds with a normal image even though the second path yields no selected image,
    // as the checks below show.
    MenuItemImage* fromFiles = MenuItemImage::create(VELMARCH_TEST_DATA "/particles/spark.png", "missing.png");
    ASSERT_TRUE(fromFiles);
    // The size comes from spark.png, the normal image, which is 8x8.
    EXPECT_EQ(fromFiles->getContentSize(), Size(8, 8));
    EXPECT_EQ(fromFiles->getSelectedImage(), nullptr);
    fromFiles->selected();  // no selected image: the normal one stays
    EXPECT_TRUE(fromFiles->getNormalImage()->isVisible());
}

} // namespace
