// Draws into the offscreen image and probes pixels: what the headless mode
// and the screenshots rely on.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"

using namespace engine;

namespace {
struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Color4B at(int x, int yUp) const {  // design-style coordinates: y up from the bottom row
        int y = h - 1 - yUp;
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Renders a scene into a 200x100 offscreen view with a design area of the same size.
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        auto view = View::createOffscreen(200, 100);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(200, 100);
        Director::getInstance()->setView(view.release());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::destroyInstance(); }

    Pixels frame() {
        Director::getInstance()->mainLoop(1.0f / 60);
        Pixels p;
        EXPECT_TRUE(Director::getInstance()->getView()->getDevice().readPixels(p.rgba, p.w, p.h));
        return p;
    }

    // A white texture with a red left half, so orientation shows.
    static Texture* halfRedTexture(int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[1] = p[2] = 0;
            }
        return Texture::createWithPixels(w, h, rgba.data(), "half-red");
    }

    Scene* scene = nullptr;
};
}

TEST_F(OffscreenRender, SpritePlacedByAnchorAndPosition) {
    Sprite* sprite = Sprite::createWithTexture(halfRedTexture(40, 20));
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    Pixels p = frame();
    EXPECT_EQ(p.at(85, 50), Color4B(255, 0, 0, 255));      // left half red
    EXPECT_EQ(p.at(115, 50), Color4B(255, 255, 255, 255)); // right half white
    EXPECT_EQ(p.at(70, 50), Color4B(0, 0, 0, 255));        // outside: cleared
    EXPECT_EQ(p.at(100, 65), Color4B(0, 0, 0, 255));
}

TEST_F(OffscreenRender, TintedRotatedClippedSprite) {
    Sprite* sprite = Sprite::createWithTexture(halfRedTexture(40, 20));
    sprite->setPosition(100, 50);
    sprite->setRotation(90);          // clockwise: the red (left) half ends on top
    sprite->setColor({128, 255, 255});  // tint: red becomes dark red, white becomes light cyan
    scene->addChild(sprite);

    // Clip to the lower 55 rows of the frame with a node that scissors its children.
    class Clip : public Node {
    public:
        static Clip* create() { auto* c = new Clip(); c->autorelease(); return c; }
        void visit(Renderer& r, const AffineTransform& t, bool dirty) override {
            r.pushScissor(Rect(0, 45, 200, 55));  // device pixels, y down: rows 45..99
            Node::visit(r, t, dirty);
            r.popScissor();
        }
    };
    sprite->retain();
    sprite->removeFromParent();
    Clip* clip = Clip::create();
    clip->addChild(sprite);
    sprite->release();
    scene->addChild(clip);

    Pixels p = frame();
    EXPECT_EQ(p.at(100, 40), Color4B(128, 255, 255, 255));  // lower (white) half, tinted
    EXPECT_EQ(p.at(100, 52), Color4B(128, 0, 0, 255));    // upper (red) half, tinted, inside the clip
    EXPECT_EQ(p.at(100, 62), Color4B(0, 0, 0, 255));      // red half above the clip: not drawn
    EXPECT_EQ(p.at(115, 40), Color4B(0, 0, 0, 255));      // rotated: only 20 wide now
}

TEST_F(OffscreenRender, OpacityBlendsAndAdditiveAdds) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255)));
    Sprite* half = Sprite::createWithTexture(halfRedTexture(40, 20));
    half->setPosition(50, 50);
    half->setOpacity(128);
    scene->addChild(half);
    Sprite* add = Sprite::createWithTexture(halfRedTexture(40, 20));
    add->setPosition(150, 50);
    add->setBlendMode(BlendMode::Additive);
    scene->addChild(add);
    Pixels p = frame();
    Color4B mixed = p.at(40, 50);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 100, 3);
    EXPECT_EQ(p.at(140, 50), Color4B(255, 0, 200, 255));
}

TEST_F(OffscreenRender, AtlasFrameFromPropertyList) {
    // Frames of an atlas: one plain, one stored turned a quarter clockwise.
    Texture* atlas = halfRedTexture(64, 64);
    const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
 <key>plain.png</key><dict><key>frame</key><string>{{0,0},{64,32}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{64,32}</string></dict>
 <key>turned.png</key><dict><key>frame</key><string>{{0,0},{20,64}}</string><key>offset</key><string>{2,0}</string>
  <key>rotated</key><true/><key>sourceSize</key><string>{24,64}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";
    std::string path = ::testing::TempDir() + "/test_atlas.plist";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(plist, f);
    std::fclose(f);
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(path, atlas));
    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), Size(24, 64));
    EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);

    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(24, 64));
    cache->removeSpriteFramesFromFile(path);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(OffscreenRender, ShowAllKeepsTheWholeDesignAreaWithBorders) {
    View* view = Director::getInstance()->getView();
    view->setDesignResolutionSize(100, 100);  // square design in a 200x100 frame: borders left and right
    EXPECT_FLOAT_EQ(view->getScale(), 1.0f);
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 100, 100));
    Pixels p = frame();
    EXPECT_EQ(p.at(49, 50), Color4B(0, 0, 0, 255));
    EXPECT_EQ(p.at(51, 50), Color4B(0, 255, 0, 255));
    EXPECT_EQ(p.at(149, 50), Color4B(0, 255, 0, 255));
    EXPECT_EQ(p.at(151, 50), Color4B(0, 0, 0, 255));
    Vec2 d = view->pixelsToDesign(50, 99);  // bottom-left pixel of the design area
    EXPECT_NEAR(d.x, 0, 1e-3);
    EXPECT_NEAR(d.y, 1, 1e-3);
}

TEST_F(OffscreenRender, GlobalZOrderDrawsLaterWhateverTheTree) {
    LayerColor* front = LayerColor::create(Color4B(255, 0, 0, 255), 50, 50);
    front->setGlobalZOrder(1);
    scene->addChild(front, 0);
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 50, 50), 10);
    Pixels p = frame();
    EXPECT_EQ(p.at(25, 25), Color4B(255, 0, 0, 255));
}
