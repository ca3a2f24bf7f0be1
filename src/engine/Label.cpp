/*
 * Lays out and draws text from a font atlas. The creators and font setters choose a kind of font
 * and call fetchAtlas, which looks the atlas up in FontAtlasCache and notes the cache's
 * generation. Each setter that changes text or layout then calls updateContent, which turns the
 * decoded code points into glyph quads grouped in lines and sizes the node. draw and updateContent
 * compare the noted generation with the cache's and refetch when it has moved on, so a purged
 * cache is recovered from lazily. draw emits the glyphs as textured quads, with an optional shadow
 * first.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp, minimum;
        if (lead < 0x80) { out.push_back(lead); ++i; continue; }
        // The lead byte fixes how many continuation bytes follow and the smallest code point that
        // length may encode. For the euro sign E2 82 AC, extra is 2 and cp grows from 0x2 to 0x82
        // to 0x20AC. A stray continuation byte, or a lead of F8 or above, matches no case and
        // becomes one U+FFFD.
        if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }
        size_t j = i + 1;
        for (; j < text.size() && j <= i + size_t(extra); ++j) {
            const auto next = static_cast<unsigned char>(text[j]);
            if ((next & 0xC0) != 0x80) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (j != i + 1 + size_t(extra)) {  // cut short: skip what was read, resume at the odd byte
            // For E2 41 the loop stops at 0x41, so one U+FFFD is written and 'A' is decoded on the
            // next round.
            out.push_back(kReplacement);
            i = j;
            continue;
        }
        // Overlong forms fall below the minimum: C0 80 gives 0, which is under 0x80. Values past
        // U+10FFFF and UTF-16 surrogate halves are rejected as well.
        const bool valid = cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i = j;
    }
    return out;
}

// --- creation -----------------------------------------------------------------

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, float maxLineWidth,
                            TextHAlignment hAlign, TextVAlignment vAlign) {
    // The settings are stored before the font call, because setting the font runs updateContent,
    // which lays out with them.
    Label* label = finishCreate(new Label());
    label->maxLineWidth_ = maxLineWidth;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->text_ = text;
    label->codePoints_ = decodeUtf8(text);
    label->setTTFConfig(fontFile, fontSize);
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    Label* label = finishCreate(new Label());
    label->maxLineWidth_ = maxLineWidth;
    label->hAlign_ = hAlign;
    label->text_ = text;
    label->codePoints_ = decodeUtf8(text);
    label->setBMFontFilePath(fntFile);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = finishCreate(new Label());
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->text_ = text;
    label->codePoints_ = decodeUtf8(text);
    label->setSystemFont(fontName, fontSize);
    return label;
}

// --- font ---------------------------------------------------------------------

void Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    kind_ = FontKind::TrueType;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    fetchAtlas();
    updateContent();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    kind_ = FontKind::Bitmap;
    fontFile_ = fntFile;
    fontSize_ = 0;
    fetchAtlas();
    updateContent();
}

void Label::setSystemFont(const std::string& fontName, float fontSize) {
    kind_ = FontKind::System;
    fontFile_ = fontName;
    fontSize_ = fontSize;
    fetchAtlas();
    updateContent();
}

void Label::fetchAtlas() {
    FontAtlas* atlas = nullptr;
    switch (kind_) {
    case FontKind::TrueType: atlas = FontAtlasCache::getFontAtlasTTF(fontFile_, fontSize_); break;
    case FontKind::Bitmap: atlas = FontAtlasCache::getFontAtlasFNT(fontFile_); break;
    case FontKind::System:
        // A name that is an existing file is loaded as TrueType; otherwise the system atlas at
        // that size is used.
        atlas = FileUtils::getInstance()->isFileExist(fontFile_) ? FontAtlasCache::getFontAtlasTTF(fontFile_, fontSize_)
                                                                  : FontAtlasCache::getFontAtlasSystem(fontSize_);
        break;
    case FontKind::None: break;
    }
    // Assigning a raw pointer to the IntrusivePtr retains the new atlas and releases the previous
    // one; a null atlas leaves the label with nothing to lay out.
    atlas_ = atlas;
    atlasGeneration_ = FontAtlasCache::getGeneration();
}

// --- text and layout ------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_) return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    updateContent();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    updateContent();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0) return lineHeight_;
    return atlas_ ? atlas_->getLineHeight() : 0;
}

void Label::updateContent() {
    if (atlasGeneration_ != FontAtlasCache::getGeneration()) fetchAtlas();
    glyphs_.clear();
    lines_.clear();
    // With no atlas or no text, the node takes the fixed dimensions, which are zero if none were
    // set.
    if (!atlas_ || codePoints_.empty()) {
        setContentSize(dimensions_);
        return;
    }
    FontAtlas& atlas = *atlas_;
    // A fixed width wraps the text and overrides maxLineWidth; when both are zero, lines break
    // only at '\n'.
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const size_t count = codePoints_.size();

    // Every label lays out on the main thread; one buffer serves them all.
    static std::vector<const FontLetter*> letters;
    letters.resize(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = codePoints_[i];
        // Control characters get no letter. '\n' is tested before this is checked, and the other
        // control characters are skipped.
        letters[i] = cp < 0x20 ? nullptr : atlas.getLetter(cp);
    }

    // First pass: letters onto lines. Positions are relative to the line
    // (x from its left end, y down from its top) until the lines are aligned.
    float pen = 0, inkEnd = 0;
    char32_t previous = 0;
    int line = 0;
    bool lineHasInk = false;
    lines_.emplace_back();
    // Closes the current line at inkEnd, so spaces after its last word don't count in its width,
    // and starts the next line with no kerning against the previous one.
    auto breakLine = [&] {
        lines_.back().width = inkEnd;
        lines_.emplace_back();
        ++line;
        pen = inkEnd = 0;
        previous = 0;
        lineHasInk = false;
    };
    auto advanceOf = [&](size_t i, char32_t before) {
        return (before ? atlas.getKerning(before, codePoints_[i]) : 0) + letters[i]->advance;
    };
    auto place = [&](size_t i) {
        const FontLetter& letter = *letters[i];
        const char32_t cp = codePoints_[i];
        if (previous) pen += atlas.getKerning(previous, cp);
        // Letters with no area, such as a space, move the pen but produce no glyph.
        if (letter.rect.size.width > 0 && letter.rect.size.height > 0) {
            if (Texture* page = atlas.getPage(letter.page)) {
                const float tw = float(page->getPixelsWide()), th = float(page->getPixelsHigh());
                Glyph g;
                g.codePoint = cp;
                g.line = line;
                g.rect = Rect(pen + letter.offsetX, letter.offsetY, letter.rect.size.width, letter.rect.size.height);
                g.page = letter.page;
                g.u0 = letter.rect.getMinX() / tw;
                g.v0 = letter.rect.getMinY() / th;
                g.u1 = letter.rect.getMaxX() / tw;
                g.v1 = letter.rect.getMaxY() / th;
                glyphs_.push_back(g);
            }
        }
        pen += letter.advance;
        previous = cp;
        // Only non-space letters move inkEnd and mark the line as having ink, so a line holding
        // only spaces never forces a wrap.
        if (cp != U' ') {
            inkEnd = pen;
            lineHasInk = true;
        }
    };

    for (size_t i = 0; i < count;) {
        const char32_t cp = codePoints_[i];
        if (cp == U'\n') { breakLine(); ++i; continue; }
        if (!letters[i]) { ++i; continue; }
        if (cp == U' ') { place(i); ++i; continue; }  // spaces never wrap; they hang past the end
        size_t end = i;
        while (end < count && codePoints_[end] != U' ' && codePoints_[end] != U'\n') ++end;
        // The whole word, measured from the current pen with kerning, moves to a new line when it
        // would pass the wrap width. With wrapWidth 100 and pen 60, a word 50 wide reaches 110, so
        // it starts a new line. A word at the start of a line stays, because no ink precedes it.
        if (wrapWidth > 0) {
            float wordWidth = 0;
            char32_t before = previous;
            for (size_t k = i; k < end; ++k)
                if (letters[k]) { wordWidth += advanceOf(k, before); before = codePoints_[k]; }
            if (lineHasInk && pen + wordWidth > wrapWidth) breakLine();
        }
        for (; i < end; ++i) {
            if (!letters[i]) continue;
            // A word longer than a whole line is broken between letters.
            if (wrapWidth > 0 && lineHasInk && pen + advanceOf(i, previous) > wrapWidth) breakLine();
            place(i);
        }
    }
    lines_.back().width = inkEnd;

    // Second pass: align the lines in the content box and turn y upwards.
    const float lineHeight = getLineHeight();
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float boxWidth = dimensions_.width > 0 ? dimensions_.width : widest;
    const float blockHeight = float(lines_.size()) * lineHeight;
    const float boxHeight = dimensions_.height > 0 ? dimensions_.height : blockHeight;
    const float hFactor = hAlign_ == TextHAlignment::Left ? 0.0f : hAlign_ == TextHAlignment::Center ? 0.5f : 1.0f;
    const float vFactor = vAlign_ == TextVAlignment::Top ? 0.0f : vAlign_ == TextVAlignment::Center ? 0.5f : 1.0f;
    // Whole pixels keep the letters sharp at scale 1.
    for (Line& l : lines_) l.x = std::floor((boxWidth - l.width) * hFactor);
    // With boxHeight 100 and three lines of 20, Center gives top = 100 − floor(40 × 0.5) = 80, and
    // the block hangs down from there.
    const float top = boxHeight - std::floor((boxHeight - blockHeight) * vFactor);
    for (Glyph& g : glyphs_) {
        g.rect.origin.x += lines_[size_t(g.line)].x;
        g.rect.origin.y = top - (float(g.line) * lineHeight + g.rect.origin.y) - g.rect.size.height;
    }
    setContentSize(Size(boxWidth, boxHeight));
}

// --- drawing --------------------------------------------------------------------

void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = Vec2(offset.width, offset.height);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (atlasGeneration_ != FontAtlasCache::getGeneration()) updateContent();  // cached fonts were purged
    if (glyphs_.empty()) return;
    const Color3B& tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    if (shadowEnabled_) {
        Color4B shadow = shadowColor_;
        // The shadow's alpha follows the node's opacity, and the shadow is drawn first so the text
        // lies over it.
        shadow.a = uint8_t(shadow.a * opacity / 255);
        drawGlyphs(renderer, transform, shadow, shadowOffset_);
    }
    // Each text channel is multiplied by the node's displayed colour, so 200 with a tint of 128
    // gives 100; alpha is multiplied by the opacity.
    Color4B color(uint8_t(textColor_.r * tint.r / 255), uint8_t(textColor_.g * tint.g / 255),
                  uint8_t(textColor_.b * tint.b / 255), uint8_t(textColor_.a * opacity / 255));
    drawGlyphs(renderer, transform, color, Vec2());
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& t, Color4B color, Vec2 offset) {
    const float z = getGlobalZOrder();
    Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    Color4B vertexColor = color;
    int currentPage = -1;
    for (const Glyph& g : glyphs_) {
        // The texture and blend mode are looked up only when the page differs from the previous
        // glyph's, so a run on one page shares them; a missing page skips all of its glyphs.
        if (g.page != currentPage) {
            currentPage = g.page;
            texture = atlas_->getPage(g.page);
            if (!texture) continue;
            blend = texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Normal;
            vertexColor = color;
            // Premultiplied textures need the colour scaled by its alpha: r 200 with alpha 128
            // becomes 100.
            if (blend == BlendMode::Premultiplied) {
                vertexColor.r = uint8_t(color.r * color.a / 255);
                vertexColor.g = uint8_t(color.g * color.a / 255);
                vertexColor.b = uint8_t(color.b * color.a / 255);
            }
        }
        if (!texture) continue;
        const float x0 = g.rect.getMinX() + offset.x, x1 = g.rect.getMaxX() + offset.x;
        const float y0 = g.rect.getMinY() + offset.y, y1 = g.rect.getMaxY() + offset.y;
        auto corner = [&](float x, float y, float u, float v) {
            return Vertex{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, vertexColor, u, v};
        };
        // Texture v runs down while y runs up, so the bottom pair of corners takes v1 and the top
        // pair takes v0.
        const Vertex quad[4] = {corner(x0, y0, g.u0, g.v1), corner(x1, y0, g.u1, g.v1),
                                corner(x0, y1, g.u0, g.v0), corner(x1, y1, g.u1, g.v0)};
        renderer.drawQuad(texture, blend, quad, z);
    }
}

} // namespace engine
