// Labels that fit themselves on every string change and follow the language;
// the counting action; the scroller's zoom limits and its tap-or-drag flag.
#include <cmath>

#include "WidgetFixture.h"
#include "engine/ActionsInterval.h"
#include "ml/widgets/ActionText.h"
#include "ml/widgets/Scroller.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"

using engine::IntrusivePtr;
using engine::Vec2;

namespace {
class TextTest : public WidgetFixture {};

// The scale "min" gives for the label's current content inside a box.
float fitScale(const Text* text, float width, float height) {
    const engine::Size& size = text->getContentSize();
    return std::min(width / size.width, height / size.height);
}
}

TEST_F(TextTest, FitRuleShrinksAndStretchesOnEveryStringChange) {
    IntrusivePtr<Text> text(Text::create());
    text->setFontSize(10);
    text->setFitRule("100x20:min");

    text->setString("a rather long line of text for a small box");
    const float shrunk = fitScale(text.get(), 100, 20);
    ASSERT_LT(shrunk, 1.0f);
    EXPECT_FLOAT_EQ(text->getScaleX(), shrunk);
    EXPECT_FLOAT_EQ(text->getScaleY(), shrunk);

    text->setString("ab");
    const float grown = fitScale(text.get(), 100, 20);
    ASSERT_GT(grown, 1.0f);
    EXPECT_FLOAT_EQ(text->getScaleX(), grown);

    // An upper limit stops the stretching.
    text->setFitRule("100x20:min[max:1]");
    EXPECT_FLOAT_EQ(text->getScaleX(), 1.0f);
    text->setString("a rather long line of text for a small box");
    EXPECT_FLOAT_EQ(text->getScaleX(), fitScale(text.get(), 100, 20));
}

TEST_F(TextTest, FollowsTheLanguageByItsRememberedKey) {
    IntrusivePtr<Text> inCode(Text::create());
    inCode->setString("title");  // the first string set in code is the key
    inCode->setString("title (shown)");
    pugi::xml_document doc;
    doc.load_string("<node type='text' text='play' strech='300x100:min'/>");
    IntrusivePtr<engine::Node> loaded = xmlLoader::load_node(doc.document_element());
    auto* fromDescription = dynamic_cast<Text*>(loaded.get());
    ASSERT_TRUE(fromDescription);
    EXPECT_EQ(fromDescription->getString(), "Play");
    EXPECT_EQ(fromDescription->getKey(), "play");
    EXPECT_EQ(fromDescription->getFitRule(), "300x100:min");
    IntrusivePtr<Text> frozen(Text::create("title"));
    frozen->setHotLocalisation(false);

    Language::shared().setLanguage("ru");
    EXPECT_EQ(inCode->getString(), "Privet");
    EXPECT_EQ(fromDescription->getString(), "Igrat");
    EXPECT_FLOAT_EQ(fromDescription->getScaleX(), fitScale(fromDescription, 300, 100));
    EXPECT_EQ(frozen->getString(), "title");

    // A label that is gone no longer listens.
    inCode = nullptr;
    engine::AutoreleasePool::shared().drain();
    Language::shared().setLanguage("en");
    EXPECT_EQ(fromDescription->getString(), "Play");
}

TEST_F(TextTest, ActionTextCountsInWholeOrDecimalNumbers) {
    struct Case {
        bool integerMode;
        float at;
        const char* expected;
    } cases[] = {{true, 0.5f, "50"}, {true, 1.0f / 3, "33"}, {false, 1.0f / 3, "33.3333"}, {true, 1, "100"}};
    for (const Case& c : cases) {
        Text* label = Text::create("0");
        scene->addChild(label);
        label->runAction(ActionText::create(1, c.integerMode, 100));
        advance(0);  // the first step starts the count
        advance(c.at);
        EXPECT_EQ(label->getString(), c.expected) << c.integerMode << " at " << c.at;
        label->removeFromParent();
    }

    Text* gold = Text::create("@1250");
    scene->addChild(gold);
    gold->runAction(ActionText::create(0.5f, true, 1800, "@"));  // counts on from the number after the prefix
    advance(0);
    advance(0.25f);
    EXPECT_EQ(gold->getString(), "@1525");
}

TEST_F(TextTest, ScrollerZoomStaysBetweenCoverAndMaximum) {
    IntrusivePtr<Scroller> scroller(Scroller::create());
    scroller->setViewSize({1366, 768});
    scroller->setAreaSize({2000, 1000});

    scroller->zoomTo(0.5f, {683, 384});
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 0.768f);  // 768/1000 beats 1366/2000
    scroller->zoomTo(5, {683, 384});
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 2.0f);
    scroller->setMaxScale(2.5f);
    scroller->zoomTo(5, {683, 384});
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 2.5f);

    // Whatever the focus, the scaled area still covers the view.
    scroller->zoomTo(1, {0, 0});
    scroller->zoomTo(2, {1366, 768});
    const Vec2 p = scroller->getTargetPosition();
    EXPECT_LE(p.x, 0);
    EXPECT_GE(p.x, 1366 - 2000 * 2);
    EXPECT_LE(p.y, 0);
    EXPECT_GE(p.y, 768 - 1000 * 2);
}

TEST_F(TextTest, ScrollerTellsATapFromADrag) {
    Scroller* scroller = Scroller::create();
    scroller->setViewSize({1366, 768});
    scroller->setAreaSize({2000, 1000});
    scene->addChild(scroller);

    touch(Code::Began, {500, 400});
    touch(Code::Moved, {460, 400});
    EXPECT_FALSE(scroller->isMoved());  // 40 points: still a tap
    touch(Code::Moved, {440, 400});
    EXPECT_TRUE(scroller->isMoved());   // 60 points
    touch(Code::Ended, {440, 400});
    advance(1.0f / 60);
    EXPECT_EQ(scroller->getPosition(), Vec2(-60, 0));  // the frame applies the target

    // Two fingers: the pinch distance has to change by more than 50.
    touch(Code::Began, {600, 400}, 1);
    EXPECT_FALSE(scroller->isMoved());
    touch(Code::Began, {800, 400}, 2);
    touch(Code::Moved, {840, 400}, 2);
    EXPECT_FALSE(scroller->isMoved());
    EXPECT_FLOAT_EQ(scroller->getTargetScale(), 240.0f / 200);
    touch(Code::Moved, {860, 400}, 2);
    EXPECT_TRUE(scroller->isMoved());
}
