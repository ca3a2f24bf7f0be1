// Progress timers: the shape shown for a percentage, the progress actions,
// and what actually reaches the screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/View.h"

using namespace engine;

namespace {

Texture* whiteTexture(int w, int h) {
    // Every byte is 255, which makes w*h opaque white pixels, 4 bytes each.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    return Texture::createWithPixels(w, h, rgba.data(), "white");
}

class ProgressTimerTest : public ::testing::Test {
protected:
    // Each test starts without a Director left over from an earlier test.
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        Director::destroyInstance();
    }
    // A timer over a 100x40 sprite (its space: x 0..100, y 0..40).
    ProgressTimer* timer() { return ProgressTimer::create(Sprite::createWithTexture(whiteTexture(100, 40))); }
};

// ASSERT stops only this helper when the vertex counts differ; the coordinates are then compared
// vertex by vertex within 1e-3.
void expectShape(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << "vertex " << i;
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    struct Case {
        float percent;
        bool reverse;
        std::vector<Vec2> shape;  // centre, then the rim in sweep order
    };
    // 0% yields no vertices. In the expected shapes each 12.5% moves the rim one half-side
    // clockwise from (50, 40), so 25% ends at (100, 20), 50% at (50, 0), and 100% closes back at
    // (50, 40).
    const Case cases[] = {
        {0, false, {}},
        {12.5f, false, {{50, 20}, {50, 40}, {100, 40}}},  // exactly to the top-right corner
        {25, false, {{50, 20}, {50, 40}, {100, 40}, {100, 20}}},
        {50, false, {{50, 20}, {50, 40}, {100, 40}, {100, 0}, {50, 0}}},
        {100, false, {{50, 20}, {50, 40}, {100, 40}, {100, 0}, {0, 0}, {0, 40}, {50, 40}}},
        {25, true, {{50, 20}, {50, 40}, {0, 40}, {0, 20}}},
    };
    ProgressTimer* t = timer();
    EXPECT_EQ(t->getContentSize(), Size(100, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% reverse " << c.reverse);
        // Reversed, the sweep runs counter-clockwise from twelve o'clock, so 25% ends at the left
        // middle (0, 20).
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        expectShape(t->getVertexPositions(), c.shape);
    }
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongItsRate) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        std::vector<Vec2> corners;  // bottom-left, bottom-right, top-left, top-right
    };
    const Case cases[] = {
        {"left to right, empty", {0, 0.5f}, {1, 0}, 0, {}},
        {"left to right", {0, 0.5f}, {1, 0}, 25, {{0, 0}, {25, 0}, {0, 40}, {25, 40}}},
        {"left to right, full", {0, 0.5f}, {1, 0}, 100, {{0, 0}, {100, 0}, {0, 40}, {100, 40}}},
        {"right to left", {1, 0.5f}, {1, 0}, 25, {{75, 0}, {100, 0}, {75, 40}, {100, 40}}},
        {"bottom up", {0.5f, 0}, {0, 1}, 50, {{0, 0}, {100, 0}, {0, 20}, {100, 20}}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, {{25, 10}, {75, 10}, {25, 30}, {75, 30}}},
    };
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        expectShape(t->getVertexPositions(), c.corners);
    }
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentageAndSpriteComesLater) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->updateOnly(0);
    // Without a sprite the timer has nothing to shape, so it has no vertices.
    ProgressTimer* t = ProgressTimer::create();
    EXPECT_TRUE(t->getVertexPositions().empty());
    scene->addChild(t);
    t->setPercentage(20);
    t->runAction(ProgressTo::create(1, 60));
    Director::getInstance()->updateOnly(0.1f);  // the first step starts the action at its beginning
    EXPECT_NEAR(t->getPercentage(), 20, 1e-3);
    Director::getInstance()->updateOnly(0.5f);
    // Half of the 1 s duration covers half of the way from 20 to 60, which is 40.
    EXPECT_NEAR(t->getPercentage(), 40, 1e-3);
    Director::getInstance()->updateOnly(0.5f);
    EXPECT_NEAR(t->getPercentage(), 60, 1e-3);
    t->runAction(ProgressFromTo::create(1, 100, 0));
    Director::getInstance()->updateOnly(0.1f);
    // ProgressFromTo starts at its own 100 and ignores the 60 left by the first action; 0.25 s of
    // its 1 s then gives 75.
    EXPECT_NEAR(t->getPercentage(), 100, 1e-3);
    Director::getInstance()->updateOnly(0.25f);
    EXPECT_NEAR(t->getPercentage(), 75, 1e-3);

    t->setSprite(Sprite::createWithTexture(whiteTexture(100, 40)));
    EXPECT_EQ(t->getContentSize(), Size(100, 40));
    EXPECT_EQ(t->getVertexPositions().size(), 6u);  // 75%: centre, top, three corners, the left edge
}

TEST_F(ProgressTimerTest, RadialQuarterFillsOnlyTheTopRightQuadrant) {
    // The view draws offscreen at 200x100, so the frame can be read back and checked pixel by
    // pixel.
    auto view = View::createOffscreen(200, 100);
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(200, 100);
    Director* director = Director::getInstance();
    director->setView(view.release());
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    ProgressTimer* t = timer();
    t->getSprite()->setColor({0, 255, 0});
    t->setPosition(100, 50);  // covers x 50..150, y 30..70
    t->setPercentage(25);
    scene->addChild(t);
    // One frame renders the scene into the view so the pixels can be read.
    director->mainLoop(1.0f / 60);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(director->getView()->getDevice().readPixels(rgba, w, h));
    auto at = [&](int x, int yUp) {
        // Row h-1-yUp is read, so yUp counts up from the bottom of the image.
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    const Color4B green(0, 255, 0, 255), black(0, 0, 0, 255);
    // 25% fills from twelve to three o'clock around the centre (100, 50), so (125, 60) is covered
    // and the other three quadrants are not.
    EXPECT_EQ(at(125, 60), green);  // top right
    EXPECT_EQ(at(75, 60), black);   // top left
    EXPECT_EQ(at(75, 40), black);   // bottom left
    EXPECT_EQ(at(125, 40), black);  // bottom right
    // x 160 lies outside the sprite's span of 50..150, so the clear colour shows there.
    EXPECT_EQ(at(160, 60), black);  // beside the sprite
}

} // namespace
