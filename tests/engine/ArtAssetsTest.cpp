// The art build's output as the engine reads it: a packed atlas (the test
// fixture is packed by the same packer as the game's atlases) and a
// generated bitmap font, drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct Ink {
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;  // y up, inclusive
    bool any() const { return right >= 0; }
};

class ArtAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        auto view = View::createOffscreen(400, 100);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(400, 100);
        Director::getInstance()->setView(view.release());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::destroyInstance(); }

    void frame() {
        Director::getInstance()->mainLoop(1.0f / 60);
        ASSERT_TRUE(Director::getInstance()->getView()->getDevice().readPixels(rgba, w, h));
    }
    Color4B at(int x, int yUp) const {
        const uint8_t* p = &rgba[(size_t(h - 1 - yUp) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    Ink ink() const {
        Ink box;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = at(x, y);
                if (c.r + c.g + c.b == 0) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        return box;
    }

    Scene* scene = nullptr;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};
}

TEST_F(ArtAssetsTest, PackedFrameLandsWithItsOffsetAndSourceSize) {
    auto cache = SpriteFrameCache::createPrivate();
    ASSERT_TRUE(cache->addSpriteFramesWithFile((fs::path(VELMARCH_TEST_DATA) / "atlas/fixture.plist").string()));
    SpriteFrame* block = cache->getSpriteFrameByName("block.png");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getOriginalSize(), Size(40, 30));
    EXPECT_EQ(block->getRect().size, Size(10, 6));
    EXPECT_FALSE(block->isRotated());
    // The same pixels share one place on the sheet.
    ASSERT_TRUE(cache->getSpriteFrameByName("block_copy.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("block_copy.png")->getRect(), block->getRect());
    // An empty frame stays usable at its size.
    ASSERT_TRUE(cache->getSpriteFrameByName("clear.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("clear.png")->getOriginalSize(), Size(16, 16));

    // The red 10x6 block sat at (5,4) from the top left of its 40x30 picture.
    Sprite* sprite = Sprite::createWithSpriteFrame(block);
    sprite->setPosition(100, 50);  // the picture spans x 80..120, y 35..65 (y up)
    scene->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    frame();
    Ink box = ink();
    ASSERT_TRUE(box.any());
    EXPECT_EQ(box.left, 85);
    EXPECT_EQ(box.right, 94);
    EXPECT_EQ(box.top, 60);  // 65 - 4 - 1
    EXPECT_EQ(box.bottom, 55);
    EXPECT_EQ(at(90, 57), Color4B(255, 0, 0, 255));

    // Anchored at the bottom left, the untrimmed size still places it.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(0, 0);
    frame();
    box = ink();
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 25);
}

TEST_F(ArtAssetsTest, GeneratedFontRendersAStringAtTheWidthOfItsAdvances) {
    const std::string fnt = (fs::path(VELMARCH_SOURCE_RESOURCES) / "fonts/number.fnt").string();
    auto font = BitmapFont::load(fnt);
    ASSERT_TRUE(font) << fnt;
    const std::u32string text = U"Wave 12 Волна";
    int advances = 0;
    for (char32_t c : text) {
        const BitmapFontChar* glyph = font->getChar(c);
        ASSERT_TRUE(glyph) << "missing code point " << uint32_t(c);
        advances += glyph->xAdvance;
    }
    EXPECT_GT(advances, 24 * 4);  // thirteen letters of a 24 px font are more than four ems wide

    Label* label = Label::createWithBMFont(fnt, "Wave 12 Волна");
    ASSERT_TRUE(label->getFontAtlas());
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(advances));
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(font->getLineHeight()));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 20);
    scene->addChild(label);
    frame();
    Ink box = ink();
    ASSERT_TRUE(box.any());
    // The ink (letters with their baked outline and shadow) fills the label's box.
    const int right = 20 + advances;
    EXPECT_NEAR(box.left, 20, 4);
    EXPECT_NEAR(box.right, right, 6);
    EXPECT_GE(box.bottom, 20 - 2);
    EXPECT_LE(box.top, 20 + font->getLineHeight());
    EXPECT_GT(box.top - box.bottom, font->getLineHeight() / 2);
}

// The amount fonts draw the currency signs as icons in their own colours: a
// white label shows a blue crystal for "@" and a gold coin for "&", as tall
// as a capital and standing on the same baseline.
TEST_F(ArtAssetsTest, CurrencySignsAreIconsOnTheBaseline) {
    struct Case {
        const char* font;
        const char* sign;
        bool blue;  // crystal: blue over red; coin: red and green over blue
    };
    const Case cases[] = {{"fonts/number.fnt", "@", true}, {"fonts/number.fnt", "&", false},
                          {"fonts/button.fnt", "@", true}, {"fonts/button.fnt", "&", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.sign);
        const std::string fnt = (fs::path(VELMARCH_SOURCE_RESOURCES) / c.font).string();
        auto draw = [&](const std::string& text) {
            scene->removeAllChildren();
            Label* label = Label::createWithBMFont(fnt, text);
            label->setAnchorPoint(Vec2(0, 0));
            label->setPosition(20, 20);
            label->setColor(Color3B::white());
            scene->addChild(label);
            frame();
            return ink();
        };
        const Ink capital = draw("H");
        const Ink sign = draw(c.sign);
        ASSERT_TRUE(capital.any());
        ASSERT_TRUE(sign.any());
        int coloured = 0;
        for (int y = sign.bottom; y <= sign.top; ++y)
            for (int x = sign.left; x <= sign.right; ++x) {
                const Color4B p = at(x, y);
                if (c.blue ? p.b > p.r + 60 : (p.r > p.b + 60 && p.g > p.b + 30)) ++coloured;
            }
        EXPECT_GT(coloured, 40);
        EXPECT_NEAR(sign.bottom, capital.bottom, 3);
        const int capitalHeight = capital.top - capital.bottom, signHeight = sign.top - sign.bottom;
        EXPECT_GE(signHeight, capitalHeight * 8 / 10);
        EXPECT_LE(signHeight, capitalHeight * 3 / 2);
    }
}
