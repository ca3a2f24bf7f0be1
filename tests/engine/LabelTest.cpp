// Labels: layout of TrueType and bitmap font text, the system font fallback,
// the shared glyph atlases, and one frame drawn offscreen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FontAtlas.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/View.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Every label here is built with the system font file, so widths and atlases are shared.
const std::string kDejaVu = FontAtlasCache::kSystemFontFile;
constexpr float kSize = 20;

class LabelTest : public ::testing::Test {
protected:
    // Each test starts with an empty atlas cache and a fresh director drawing into a 200x100
    // offscreen view.
    void SetUp() override {
        Director::destroyInstance();
        // Purging first lets the texture and atlas counts in the tests start from zero.
        FontAtlasCache::purgeCachedData();
        auto view = View::createOffscreen(200, 100);
        ASSERT_TRUE(view);
        // The design size matches the view, so positions and read-back pixels are in the same
        // units.
        view->setDesignResolutionSize(200, 100);
        // release() gives up the unique pointer's ownership, leaving the director holding the
        // view.
        Director::getInstance()->setView(view.release());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // An empty sink undoes captureLog, whose lambda holds the captured vector.
        setLogSink({});
        Director::destroyInstance();
    }

    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    // Both the sink and the fixture hold the vector through a shared pointer. Debug messages are
    // dropped, so only warnings and errors are counted.
    void captureLog() {
        auto lines = std::make_shared<std::vector<std::string>>();
        captured = lines;
        setLogSink([lines](const std::string& message, bool debug) { if (!debug) lines->push_back(message); });
    }

    // Width of the text laid out as one unwrapped line at the test size, which other cases use as
    // a wrap width or an expected width.
    static float widthOf(const std::string& text) { return Label::createWithTTF(text, kDejaVu, kSize)->getContentSize().width; }

    // The drawn letters of one line (blanks have no glyph).
    static std::u32string lineText(const Label* label, int line) {
        std::u32string text;
        // Glyphs carry their line index, so one line's letters are gathered in order by filtering
        // on it.
        for (const auto& g : label->getGlyphs()) if (g.line == line) text += g.codePoint;
        return text;
    }

    Scene* scene = nullptr;
    std::shared_ptr<std::vector<std::string>> captured;
};
}

TEST(Utf8, DecodesCodePointsAndReplacesMalformedSequences) {
    struct Case { std::string text; std::u32string expected; };
    const Case cases[] = {
        {"Привет", {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442}},
        {"café", {U'c', U'a', U'f', 0xE9}},
        {"\xF0\x9F\x99\x82!", {0x1F642, U'!'}},
        {"a\xFF" "b", {U'a', 0xFFFD, U'b'}},
        {"\xD0", {0xFFFD}},              // cut short at the end
        {"\xD0" "a", {0xFFFD, U'a'}},    // cut short by a plain byte, which survives
        {"\xC0\xAF", {0xFFFD}},          // overlong form of '/'
        {"\xED\xA0\x80", {0xFFFD}},      // a UTF-16 surrogate
    };
    // Malformed input yields U+FFFD instead of failing, and a plain byte after a cut-short
    // sequence is kept.
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
}

TEST_F(LabelTest, CyrillicAndLatin1RenderWithTheSystemFont) {
    Label* label = Label::createWithSystemFont("Привет café", "Arial", kSize);
    std::u32string drawn = lineText(label, 0);
    EXPECT_EQ(drawn, U"Приветcafé");  // the space has no glyph, and no letter became a replacement
    // The length counts code points, 6 + 1 + 4 = 11, not bytes, and it includes the space.
    EXPECT_EQ(label->getStringLength(), 11);
}

TEST_F(LabelTest, WrapsAtSpacesAndBreaksWordsLongerThanALine) {
    struct Case { const char* text; const char* lineFits; std::vector<std::u32string> lines; };
    const Case cases[] = {
        {"aaa bbb aaa bbb aaa", "aaa bbb", {U"aaabbb", U"aaabbb", U"aaa"}},
        {"aaaaaaaaaa", "aaaa", {U"aaaa", U"aaaa", U"aa"}},
        {"aa aaaaaaaaaa", "aaaa", {U"aa", U"aaaa", U"aaaa", U"aa"}},  // the long word starts a line of its own
        {"aaa\n\nbbb", "", {U"aaa", U"", U"bbb"}},
        {"aaa bbb", "", {U"aaabbb"}},  // no width: no wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty lineFits means a width of 0, which turns wrapping off.
        const float maxWidth = *c.lineFits ? widthOf(c.lineFits) : 0;
        Label* label = Label::createWithTTF(c.text, kDejaVu, kSize, maxWidth);
        ASSERT_EQ(label->getStringNumLines(), int(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lineText(label, int(i)), c.lines[i]);
            if (maxWidth > 0) {
                // No wrapped line is wider than the limit. Words longer than a line are cut, for
                // example ten a's at a four-a width give 4, 4 and 2.
                EXPECT_LE(label->getLines()[i].width, maxWidth);
            }
        }
        // Height is lines times line height, and an empty line from "\n\n" counts as one.
        EXPECT_FLOAT_EQ(label->getContentSize().height, float(c.lines.size()) * label->getLineHeight());
    }
    // A wrapped line is as wide as the same text alone: trailing spaces do not count.
    Label* label = Label::createWithTTF("aaa bbb aaa bbb aaa", kDejaVu, kSize, widthOf("aaa bbb"));
    EXPECT_FLOAT_EQ(label->getLines()[0].width, widthOf("aaa bbb"));
    EXPECT_FLOAT_EQ(label->getLines()[2].width, widthOf("aaa"));
    EXPECT_FLOAT_EQ(label->getContentSize().width, widthOf("aaa bbb"));
}

TEST_F(LabelTest, AlignsEachLineInsideTheBox) {
    struct Case { TextHAlignment h; TextVAlignment v; float hFactor, vFactor; };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0},
        {TextHAlignment::Center, TextVAlignment::Center, 0.5f, 0.5f},
        {TextHAlignment::Right, TextVAlignment::Bottom, 1, 1},
    };
    const float wide = widthOf("aaaaaaaa"), narrow = widthOf("aa");
    Label* reference = Label::createWithTTF("aaaaaaaa\naa", kDejaVu, kSize);
    // Left edge of the first glyph in an unaligned label, used as the reference for shifted lines.
    const float firstLetterX = reference->getGlyphs().front().rect.getMinX();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h));
        Label* label = Label::createWithTTF("aaaaaaaa\naa", kDejaVu, kSize, 0, c.h, c.v);
        ASSERT_EQ(label->getStringNumLines(), 2);
        EXPECT_EQ(label->getContentSize(), Size(wide, 2 * label->getLineHeight()));
        EXPECT_NEAR(label->getLines()[0].x, 0, 0.01);
        EXPECT_NEAR(label->getLines()[1].x, c.hFactor * (wide - narrow), 1);
        // Index 8 is the first glyph of the second line, because the first line has eight letters.
        const Label::Glyph& firstOfLine1 = label->getGlyphs()[8];
        EXPECT_NEAR(firstOfLine1.rect.getMinX(), firstLetterX + label->getLines()[1].x, 0.01);

        // In a fixed box the block moves vertically as well.
        label->setDimensions(150, 90);
        EXPECT_EQ(label->getContentSize(), Size(150, 90));
        EXPECT_NEAR(label->getLines()[1].x, c.hFactor * (150 - narrow), 1);
        // Once the box is fixed at 150x90, the spare height is what is left after two lines. The
        // block's top drops from 90 by the factor times that spare height, so centring puts it at
        // 90 - spare/2.
        const float spare = 90 - 2 * label->getLineHeight();
        const float topOfBlock = 90 - c.vFactor * spare;
        // Offset of the first glyph's top from the top of the box, measured in the reference label
        // and reused at each block position.
        const float firstTop = reference->getGlyphs().front().rect.getMaxY() - reference->getContentSize().height;
        EXPECT_NEAR(label->getGlyphs().front().rect.getMaxY(), topOfBlock + firstTop, 1);
    }
}

TEST_F(LabelTest, DrawsWithTextColourTimesNodeColour) {
    Label* label = Label::createWithTTF("\u2588", kDejaVu, 40);  // a full block: solid in the middle
    label->setTextColor(Color4B(255, 255, 0, 255));
    // Text colour and node colour are multiplied channel by channel: (255,255,0) times (255,0,255)
    // gives (255,0,0).
    label->setColor(Color3B(255, 0, 255));
    label->setPosition(100, 50);
    scene->addChild(label);
    frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Director::getInstance()->getView()->getDevice().readPixels(rgba, w, h));
    auto at = [&](int x, int yUp) {
        // Row 0 of the buffer is the top row, so a y counted up from the bottom is turned into row
        // h-1-yUp.
        const uint8_t* p = &rgba[(size_t(h - 1 - yUp) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // The label's centre is at (100,50) and should be solid red; x = 20 lies outside the glyph.
    EXPECT_EQ(at(100, 50), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(20, 50), Color4B(0, 0, 0, 255));
}

TEST_F(LabelTest, BitmapFontFixtureParsedAndLaidOut) {
    // The page image is drawn here, beside a copy of the .fnt file.
    const fs::path folder = fs::path(::testing::TempDir()) / "label-fixture";
    fs::create_directories(folder);
    // A copy of the fixture .fnt and a 64x32 white page image are placed in one folder, so the
    // page path resolves next to the copied file.
    fs::copy_file(fs::path(VELMARCH_TEST_DATA) / "fonts/fixture.fnt", folder / "fixture.fnt",
                  fs::copy_options::overwrite_existing);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(page);
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(page, (folder / "fixture.png").c_str()), 0);
    SDL_FreeSurface(page);
    const std::string fnt = (folder / "fixture.fnt").string();

    auto font = BitmapFont::load(fnt);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Fixture Sans");
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    EXPECT_EQ(font->getChars().size(), 5u);
    // The page path is expected in normalised form, joined with the .fnt file's folder.
    EXPECT_EQ(font->getPagePath(0), (folder / "fixture.png").lexically_normal().string());
    // Kerning is looked up by ordered pair, so (A,V) and (V,A) differ.
    EXPECT_EQ(font->getKerning(U'A', U'V'), -3);
    EXPECT_EQ(font->getKerning(U'V', U'A'), 0);

    Label* label = Label::createWithBMFont(fnt, "AV gЖ?");  // '?' is not in the font: skipped
    ASSERT_TRUE(label->getFontAtlas());
    EXPECT_EQ(label->getFontAtlas()->getPage(0)->getPixelsWide(), 64);
    struct Expected { char32_t cp; Rect rect; };
    const Expected expected[] = {
        {U'A', Rect(1, 4, 10, 14)},    // pen 0 + xoffset 1; y = 20 - yoffset 2 - height 14
        {U'V', Rect(9, 4, 11, 14)},    // pen 12 - kerning 3
        {U'g', Rect(26, -1, 9, 15)},   // pen 20 + space 5, xoffset 1; hangs below the line
        {0x416, Rect(35, 4, 14, 14)},
    };
    const auto& glyphs = label->getGlyphs();
    // Four glyphs remain: the space has none and the '?' is skipped.
    ASSERT_EQ(glyphs.size(), std::size(expected));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].codePoint, expected[i].cp);
        EXPECT_EQ(glyphs[i].rect, expected[i].rect) << i;
    }
    EXPECT_FLOAT_EQ(glyphs[1].u0, 12.0f / 64);
    EXPECT_FLOAT_EQ(glyphs[1].v1, 14.0f / 32);
    // The width is the right edge of the last glyph, 35 + 14 = 49, and the height is the font's
    // line height.
    EXPECT_EQ(label->getContentSize(), Size(49, 20));
    EXPECT_FLOAT_EQ(label->getLineHeight(), 20);
}

TEST_F(LabelTest, MissingTrueTypeFileFallsBackToTheSystemFontWithOneLogLine) {
    captureLog();
    Label* first = Label::createWithTTF("Score 120", "fonts/not-shipped.ttf", kSize);
    // The second label, its setString and the drawn frame must not log again for the same missing
    // file.
    Label* second = Label::createWithTTF("Score 120", "fonts/not-shipped.ttf", kSize);
    second->setString("Score 130");
    scene->addChild(first);
    frame();
    ASSERT_EQ(captured->size(), 1u);
    EXPECT_NE(captured->front().find("fonts/not-shipped.ttf"), std::string::npos);
    EXPECT_FLOAT_EQ(first->getContentSize().width, widthOf("Score 120"));
    // The fallback uses the very same atlas as a system-font label of the same size.
    EXPECT_EQ(first->getFontAtlas(), Label::createWithSystemFont("x", "", kSize)->getFontAtlas());
}

TEST_F(LabelTest, FontThatCannotBeOpenedDrawsNothing) {
    const fs::path broken = fs::path(::testing::TempDir()) / "broken-font.ttf";
    // A file that exists but holds no font, unlike the missing .fnt below.
    std::ofstream(broken) << "not a font";
    captureLog();
    Label* ttf = Label::createWithTTF("text", broken.string(), kSize);
    Label* fnt = Label::createWithBMFont("fonts/not-shipped.fnt", "text");
    for (Label* label : {ttf, fnt}) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getFontAtlas(), nullptr);
        EXPECT_TRUE(label->getGlyphs().empty());
        EXPECT_EQ(label->getContentSize(), Size());
        label->setString("more text");
        scene->addChild(label);
    }
    frame();
    // Exactly one line is logged for each unusable font. setString and drawing add none.
    ASSERT_EQ(captured->size(), 2u);
    EXPECT_NE((*captured)[0].find(broken.string()), std::string::npos);
    EXPECT_NE((*captured)[1].find("fonts/not-shipped.fnt"), std::string::npos);
}

TEST_F(LabelTest, CounterCreatesNoTextureAfterItsDigitsWereSeen) {
    Label* counter = Label::createWithTTF("0123456789", kDejaVu, kSize);
    scene->addChild(counter);
    frame();
    const size_t textures = FontAtlasCache::getTextureCount();
    Texture* page = counter->getFontAtlas()->getPage(0);
    // After the first frame the digits sit on a single texture.
    EXPECT_EQ(textures, 1u);
    for (int i = 0; i < 300; ++i) {
        counter->setString(std::to_string(i * 7919));
        frame();
    }
    EXPECT_EQ(FontAtlasCache::getTextureCount(), textures);
    EXPECT_EQ(counter->getFontAtlas()->getPage(0), page);
    // Digits only: the last string, 299 * 7919 = 2367781, has seven glyphs, and no new page or
    // texture was needed on the way.
    EXPECT_EQ(counter->getGlyphs().size(), std::to_string(299 * 7919).size());
}

TEST_F(LabelTest, PurgeDropsAtlasesAndLabelsRebuildOnTheirNextDraw) {
    Label* label = Label::createWithTTF("purged", kDejaVu, kSize);
    scene->addChild(label);
    frame();
    const auto glyphs = label->getGlyphs().size();
    ASSERT_EQ(FontAtlasCache::getAtlasCount(), 1u);
    // Purging frees atlases and their textures even while a label still uses them.
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 0u);
    EXPECT_EQ(FontAtlasCache::getTextureCount(), 0u);
    // The next frame rebuilds one atlas and its texture, and the label's glyphs come back
    // unchanged.
    frame();
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 1u);
    EXPECT_EQ(FontAtlasCache::getTextureCount(), 1u);
    EXPECT_EQ(label->getGlyphs().size(), glyphs);
}

TEST_F(LabelTest, AtlasAddsPagesWhenFull) {
    // Capitals at 150 points: only a handful fit on one page.
    Label* label = Label::createWithTTF("ABCDEFGHIJKLMNOPQRSTUVWXYZ", kDejaVu, 150);
    FontAtlas* atlas = label->getFontAtlas();
    ASSERT_GE(atlas->getPageCount(), 2u);
    // Each page has its own texture, and the cache was empty at the start, so the two counts
    // match.
    EXPECT_EQ(FontAtlasCache::getTextureCount(), atlas->getPageCount());
    ASSERT_EQ(label->getGlyphs().size(), 26u);
    // Glyphs fill pages in order, so the last letter is on the newest page. Every glyph's
    // coordinates stay within 0 to 1 of its page.
    EXPECT_EQ(label->getGlyphs().back().page, int(atlas->getPageCount()) - 1);
    for (const auto& g : label->getGlyphs()) {
        EXPECT_GE(g.u0, 0);
        EXPECT_GE(g.v0, 0);
        EXPECT_LE(g.u1, 1);
        EXPECT_LE(g.v1, 1);
        EXPECT_NE(atlas->getPage(g.page), nullptr);
    }
}
