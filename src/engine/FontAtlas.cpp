/*
 * Builds per-font glyph atlases and caches them process-wide. getLetter memoises makeLetter, which
 * reads bitmap-font metrics directly or renders a TrueType glyph and hands it to addImageToPage,
 * which packs it into the newest 512-pixel page and opens pages through addPage. The cache
 * functions key atlases by font path and rounded size, remember fonts that failed to open until
 * purgeCachedData, and count purges in a generation number.
 */
#include "engine/FontAtlas.h"

#include <cmath>
#include <set>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/TrueTypeFont.h"

namespace engine {
namespace {
constexpr char32_t kReplacementCharacter = 0xFFFD;
// Transparent space around every glyph image in its page, so filtering at a quad's edge
// never reads a neighbour. The quads themselves cover only the ink: blank pixels cost a
// software renderer as much as inked ones.
constexpr int kGlyphMargin = 1;

// The left code point fills the high 32 bits and the right one the low bits, so ('A','V') and
// ('V','A') get different keys.
uint64_t pairKey(char32_t left, char32_t right) { return (uint64_t(left) << 32) | right; }
}

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

IntrusivePtr<FontAtlas> FontAtlas::createWithTrueType(std::unique_ptr<TrueTypeFont> font) {
    if (!font) return nullptr;
    IntrusivePtr<FontAtlas> atlas(new FontAtlas());
    atlas->release();  // the pointer holds the only reference
    atlas->lineHeight_ = float(font->getLineSkip());
    atlas->trueType_ = std::move(font);
    return atlas;
}

IntrusivePtr<FontAtlas> FontAtlas::createWithBitmapFont(std::unique_ptr<BitmapFont> font) {
    if (!font) return nullptr;
    IntrusivePtr<FontAtlas> atlas(new FontAtlas());
    atlas->release();
    atlas->lineHeight_ = float(font->getLineHeight());
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Page numbers in the font index pages_ directly, so a missing page is kept as a nullptr entry
    // rather than skipped.
    for (size_t i = 0; i < font->getPageFiles().size(); ++i) {
        std::string path = font->getPagePath(int(i));
        // A missing page leaves a hole: its letters are skipped (the texture cache logs why).
        atlas->pages_.emplace_back(path.empty() ? nullptr : textures->addImage(path));
    }
    atlas->bitmapFont_ = std::move(font);
    return atlas;
}

Texture* FontAtlas::getPage(int index) const {
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)].get() : nullptr;
}

const FontLetter* FontAtlas::getLetter(char32_t codePoint) {
    auto it = letters_.find(codePoint);
    // The result is stored even when it is nullopt, so each code point is worked out once; the
    // returned pointer stays valid because unordered_map never moves its elements on insertion.
    if (it == letters_.end()) it = letters_.emplace(codePoint, makeLetter(codePoint)).first;
    return it->second ? &*it->second : nullptr;
}

std::optional<FontLetter> FontAtlas::makeLetter(char32_t codePoint) {
    if (bitmapFont_) {
        const BitmapFontChar* c = bitmapFont_->getChar(codePoint);
        if (!c) return std::nullopt;
        // A letter with ink on a missing page is dropped, but a blank one such as a space keeps
        // its advance even then.
        if (!getPage(c->page) && c->width > 0 && c->height > 0) return std::nullopt;
        FontLetter letter;
        letter.rect = Rect(float(c->x), float(c->y), float(c->width), float(c->height));
        letter.offsetX = float(c->xOffset);
        letter.offsetY = float(c->yOffset);
        letter.advance = float(c->xAdvance);
        letter.page = c->page;
        return letter;
    }
    if (!trueType_) return std::nullopt;
    if (!trueType_->hasGlyph(codePoint)) {
        // Stops the recursion: when the font lacks the replacement character itself, the code
        // point simply has no letter.
        if (codePoint == kReplacementCharacter) return std::nullopt;
        const FontLetter* replacement = getLetter(kReplacementCharacter);
        // The missing code point stores its own copy of the replacement's letter, so both draw the
        // same image in the atlas.
        return replacement ? std::optional<FontLetter>(*replacement) : std::nullopt;
    }
    GlyphImage image;
    if (!trueType_->renderGlyph(codePoint, image)) return std::nullopt;
    FontLetter letter;
    letter.advance = float(trueType_->getAdvance(codePoint));
    if (image.width > 0 && image.height > 0) {
        if (!addImageToPage(image.width, image.height, image.rgba.data(), letter)) {
            log("glyph too large for a font atlas page [" + trueType_->getPath() + "]");
            return letter;  // keeps its advance, draws nothing
        }
        letter.offsetX = float(image.offsetX);
        letter.offsetY = float(image.offsetY);
    }
    return letter;
}

bool FontAtlas::addImageToPage(int width, int height, const uint8_t* rgba, FontLetter& letter) {
    // Each slot is the glyph plus a margin on every side: a 10 by 12 glyph takes 12 by 14 pixels,
    // and a glyph wider or taller than 510 pixels can never fit.
    const int w = width + 2 * kGlyphMargin, h = height + 2 * kGlyphMargin;
    if (w > kPageSize || h > kPageSize) return false;
    if (pages_.empty()) addPage();
    // Shelf packing: a slot that would overflow the current row starts a new row just below the
    // tallest slot of the finished one.
    if (cursorX_ + w > kPageSize) {
        cursorX_ = 0;
        cursorY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // A row that would overflow the page bottom starts a fresh page, whose cursors addPage resets
    // to the top-left.
    if (cursorY_ + h > kPageSize) addPage();
    pages_.back()->updateRegion(cursorX_ + kGlyphMargin, cursorY_ + kGlyphMargin, width, height, rgba, width * 4);
    letter.rect = Rect(float(cursorX_ + kGlyphMargin), float(cursorY_ + kGlyphMargin), float(width), float(height));
    letter.page = int(pages_.size()) - 1;
    cursorX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void FontAtlas::addPage() {
    // Transparent white, so filtering at glyph edges fades the alpha without darkening the colour.
    std::vector<uint8_t> blank(size_t(kPageSize) * kPageSize * 4);
    // Only the colour bytes are set; each pixel's alpha byte keeps the zero the vector was filled
    // with.
    for (size_t i = 0; i < blank.size(); i += 4) blank[i] = blank[i + 1] = blank[i + 2] = 255;
    // Names the page after the font path, point size and page index, as in "font atlas a.ttf 12
    // #0".
    std::string name = "font atlas " + (trueType_ ? trueType_->getPath() + " " + std::to_string(trueType_->getPointSize()) : "")
                       + " #" + std::to_string(pages_.size());
    pages_.emplace_back(Texture::createWithPixels(kPageSize, kPageSize, blank.data(), name));
    cursorX_ = cursorY_ = shelfHeight_ = 0;
}

float FontAtlas::getKerning(char32_t left, char32_t right) {
    // Bitmap kerning is asked of the font on every call; only TrueType results, zeros included,
    // are cached by pair.
    if (bitmapFont_) return float(bitmapFont_->getKerning(left, right));
    if (!trueType_) return 0;
    auto [it, added] = kernings_.try_emplace(pairKey(left, right), 0.0f);
    if (added) it->second = float(trueType_->getKerning(left, right));
    return it->second;
}

// --- cache ------------------------------------------------------------------

namespace {
struct AtlasStore {
    std::unordered_map<std::string, IntrusivePtr<FontAtlas>> atlases;
    std::set<std::string> failed;          // keys that could not be opened, until the next purge
    std::set<std::string> reportedMissing;  // missing font files already logged
    uint32_t generation = 1;
};

// Never destroyed: textures outlive the static objects of other files this way.
AtlasStore& store() {
    static AtlasStore* s = new AtlasStore();
    return *s;
}

// Rounds to the nearest whole point, halves away from zero, and never below 1: 11.5 gives 12 and
// 0.3 gives 1.
int pointSize(float size) { return std::max(1, int(std::lround(size))); }

FontAtlas* trueTypeAtlas(const std::string& fullPath, int size) {
    AtlasStore& s = store();
    std::string key = "ttf:" + fullPath + "#" + std::to_string(size);
    if (auto it = s.atlases.find(key); it != s.atlases.end()) return it->second.get();
    // A font that failed to open is not retried until purgeCachedData clears the failures.
    if (s.failed.count(key)) return nullptr;
    IntrusivePtr<FontAtlas> atlas = FontAtlas::createWithTrueType(TrueTypeFont::open(fullPath, size));
    if (!atlas) {
        s.failed.insert(key);
        return nullptr;
    }
    s.atlases.emplace(key, atlas);
    return atlas.get();
}
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const std::string& fontFile, float size) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        // This set is never cleared, not even by a purge, so each missing name is logged only once
        // for the life of the store.
        if (store().reportedMissing.insert(fontFile).second)
            log("font file not found [" + fontFile + "], using the system font DejaVu Sans");
        return getFontAtlasSystem(size);
    }
    return trueTypeAtlas(fullPath, pointSize(size));
}

FontAtlas* FontAtlasCache::getFontAtlasSystem(float size) { return trueTypeAtlas(kSystemFontFile, pointSize(size)); }

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile) {
    AtlasStore& s = store();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    // The key falls back to the given name when it resolves nowhere, and the font is loaded from
    // that name as given, not from the full path.
    std::string key = "fnt:" + (fullPath.empty() ? fntFile : fullPath);
    if (auto it = s.atlases.find(key); it != s.atlases.end()) return it->second.get();
    if (s.failed.count(key)) return nullptr;
    IntrusivePtr<FontAtlas> atlas = FontAtlas::createWithBitmapFont(BitmapFont::load(fntFile));
    if (!atlas) {
        s.failed.insert(key);
        return nullptr;
    }
    s.atlases.emplace(key, atlas);
    return atlas.get();
}

void FontAtlasCache::purgeCachedData() {
    AtlasStore& s = store();
    s.atlases.clear();
    s.failed.clear();
    // Callers comparing getGeneration see that every earlier atlas was dropped; reportedMissing is
    // kept, so missing files are not logged again.
    ++s.generation;
}

uint32_t FontAtlasCache::getGeneration() { return store().generation; }
size_t FontAtlasCache::getAtlasCount() { return store().atlases.size(); }

size_t FontAtlasCache::getTextureCount() {
    size_t count = 0;
    // Missing bitmap-font pages are counted here too, since they stay in pages_ as nullptr
    // entries.
    for (auto& [key, atlas] : store().atlases) count += atlas->getPageCount();
    return count;
}

} // namespace engine
