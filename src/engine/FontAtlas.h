#pragma once
// Glyph images of one font at one size packed into textures, so labels draw
// every letter as a quad of a shared texture. TrueType glyphs are drawn into
// the atlas the first time a label needs them; bitmap fonts bring their pages.
// FontAtlasCache keeps one atlas per font file and size.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class BitmapFont;
class TrueTypeFont;

struct FontLetter {
    Rect rect;                       // the image in its page, pixels from the top-left; empty for blanks
    float offsetX = 0, offsetY = 0;  // image corner from the pen position and the top of the line (y down)
    float advance = 0;
    int page = 0;
};

class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;

    // nullptr when given no font.
    static IntrusivePtr<FontAtlas> createWithTrueType(std::unique_ptr<TrueTypeFont> font);
    static IntrusivePtr<FontAtlas> createWithBitmapFont(std::unique_ptr<BitmapFont> font);
    ~FontAtlas() override;

    // The letter of a code point (drawn into the atlas on first use); nullptr when the
    // font has neither it nor a replacement character.
    const FontLetter* getLetter(char32_t codePoint);
    float getKerning(char32_t left, char32_t right);
    float getLineHeight() const { return lineHeight_; }

    Texture* getPage(int index) const;
    size_t getPageCount() const { return pages_.size(); }
    bool isBitmapFont() const { return bitmapFont_ != nullptr; }
    // Code points looked up so far (drawn or known to be missing).
    size_t getLetterCount() const { return letters_.size(); }

private:
    FontAtlas();
    std::optional<FontLetter> makeLetter(char32_t codePoint);
    bool addImageToPage(int width, int height, const uint8_t* rgba, FontLetter& letter);
    void addPage();

    std::unique_ptr<TrueTypeFont> trueType_;
    std::unique_ptr<BitmapFont> bitmapFont_;
    float lineHeight_ = 0;
    std::vector<IntrusivePtr<Texture>> pages_;
    // nullopt remembers code points the font cannot draw.
    std::unordered_map<char32_t, std::optional<FontLetter>> letters_;
    std::unordered_map<uint64_t, float> kernings_;
    // Where the next glyph goes: shelves filled left to right, top to bottom.
    int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
};

class FontAtlasCache {
public:
    // The font used when a TrueType file is missing and for system font labels.
    static constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The atlas of a TrueType file at a size in points. A missing file falls back to the
    // system font (with one log line per missing file); nullptr when no font can be opened.
    static FontAtlas* getFontAtlasTTF(const std::string& fontFile, float size);
    static FontAtlas* getFontAtlasSystem(float size);
    // The atlas of a BMFont .fnt file; nullptr when it cannot be read.
    static FontAtlas* getFontAtlasFNT(const std::string& fntFile);

    // Drops every atlas and open font; labels fetch new ones on their next draw.
    static void purgeCachedData();
    // Changes with every purge, so a label can tell that its atlas is stale.
    static uint32_t getGeneration();
    static size_t getAtlasCount();
    // Pages of all cached atlases.
    static size_t getTextureCount();
};

} // namespace engine
