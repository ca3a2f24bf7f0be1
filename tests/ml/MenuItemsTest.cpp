// Buttons: press, leave, return and release; the press delay; images changed
// under a label; missing images.
#include <algorithm>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "ml/widgets/MenuExt.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/mlMenuItem.h"

using engine::IntrusivePtr;
using engine::Node;
using engine::Vec2;

namespace {
// Fixture: a menu at the origin holding one 120 by 60 button. Its callback and its three listeners
// each append one character to `log`: "!" for the callback given to create, "+" selected, "-"
// unselected, "a" activated. A test then checks the whole order of events with one string
// comparison.
class MenuItemsTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        menu = MenuExt::create();
        menu->setPosition(0, 0);
        scene->addChild(menu);
        // 120 by 60, centred on (200, 200).
        item = mlMenuItem::create("images/button.png", "", "", "", "Play", [this](engine::Ref*) { log += "!"; });
        item->setSound("");
        item->setPosition(200, 200);
        // Each listener is registered under id 1 in its own list.
        item->selectedListeners().add(1, [this](mlMenuItem*) { log += "+"; });
        item->unselectedListeners().add(1, [this](mlMenuItem*) { log += "-"; });
        item->activatedListeners().add(1, [this](mlMenuItem*) { log += "a"; });
        menu->addChild(item);
    }

    MenuExt* menu = nullptr;
    mlMenuItem* item = nullptr;
    std::string log;
};
}

// The button covers x 140 to 260 and y 170 to 230. The press selects (+). Moving to (400, 400)
// unselects (-). (250, 210) is still inside, so it selects again (+). The release unselects (-),
// then runs the callback (!) before the activated listener (a).
TEST_F(MenuItemsTest, PressLeaveReturnAndRelease) {
    touch(Code::Began, {200, 200});
    EXPECT_TRUE(item->isSelected());
    // The pressed look is a scale action on the normal image, found by its tag.
    EXPECT_TRUE(item->getNormalImage()->getActionByTag(mlMenuItem::kScaleEffectTag));
    touch(Code::Moved, {400, 400});
    EXPECT_FALSE(item->isSelected());
    touch(Code::Moved, {250, 210});  // back over the button
    touch(Code::Ended, {250, 210});
    EXPECT_EQ(log, "+-+-!a");

    log.clear();
    // Released outside the button: only select and unselect, with no callback and no activation.
    drag({200, 200}, {{400, 400}});  // leaves and is released elsewhere
    EXPECT_EQ(log, "+-");
}

TEST_F(MenuItemsTest, TouchAreaIsWhereTheScaledPictureStands) {
    // A map flag: anchored at its foot, drawn larger than its picture.
    item->setAnchorPoint({0.5f, 0.1f});
    item->setScale(1.5f);
    // Scaled size is 180 by 90. Left is 200 - 0.5 * 180 = 110, bottom is 200 - 0.1 * 90 = 191, so
    // the picture's top is at 281.
    EXPECT_EQ(item->rect(), engine::Rect(110, 191, 180, 90));
    // An empty path presses and releases at the same point.
    drag({200, 270}, {});  // the top of the picture
    EXPECT_EQ(log, "+-!a");
    log.clear();
    drag({200, 185}, {});  // below its foot
    EXPECT_EQ(log, "");
}

TEST_F(MenuItemsTest, PressDelayHoldsTheCallbackButNotTheEvents) {
    item->setDelayOnActivate(0.5f);
    drag({200, 200}, {});
    // With a delay the activated listener runs at release, ahead of the callback, unlike the "!a"
    // order without one.
    EXPECT_EQ(log, "+-a");
    advance(0);
    advance(0.4f);
    EXPECT_EQ(log, "+-a");
    // 0.4 plus 0.2 passes the 0.5 second delay, so only now does the callback run.
    advance(0.2f);
    EXPECT_EQ(log, "+-a!");
}

TEST_F(MenuItemsTest, NewNormalImageKeepsLabelAndChildren) {
    Text* label = item->getLabelNormal();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Play");
    EXPECT_TRUE(label->isVisible());
    // The fit rule and the label's position both follow the normal image's size. Position (60, 30)
    // is the centre of 120 by 60.
    EXPECT_EQ(label->getFitRule(), "84x48:min");  // 70% by 80% of 120 by 60
    EXPECT_EQ(label->getPosition(), Vec2(60, 30));
    engine::Sprite* badge = engine::Sprite::create("images/icon.png");
    badge->setName("badge");
    item->getNormalImage()->addChild(badge);

    item->setImageNormal("images/wide.png");
    Node* normal = item->getNormalImage();
    // The new image is 200 by 80 and is placed at its own centre. The label is recentred to (100,
    // 40). The touch area grows to 200 by 80 around (200, 200).
    EXPECT_EQ(normal->getContentSize(), engine::Size(200, 80));
    EXPECT_EQ(normal->getPosition(), Vec2(100, 40));
    // The same label and badge objects move to the new image node, found by name.
    EXPECT_EQ(normal->getChildByName("text"), label);
    EXPECT_EQ(normal->getChildByName("badge"), badge);
    EXPECT_EQ(label->getPosition(), Vec2(100, 40));
    EXPECT_EQ(item->rect(), engine::Rect(100, 160, 200, 80));

    item->setText("");
    // Empty text hides the label; the label object stays in place.
    EXPECT_FALSE(label->isVisible());
}

TEST_F(MenuItemsTest, MissingImageIsLoggedAndTheButtonStillWorks) {
    std::vector<std::string> logged;
    // Captures log messages only around the failing load, then clears the sink.
    engine::setLogSink([&](const std::string& message, bool) { logged.push_back(message); });
    item->setImageSelected("images/none.png");
    engine::setLogSink({});
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Sprite with resource [images/none.png] not created."),
              logged.end());
    // The missing image leaves no selected image, yet the full press sequence still runs.
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    drag({200, 200}, {});
    EXPECT_EQ(log, "+-!a");
}
