#pragma once
// A text node: TrueType, bitmap (BMFont) or system font, several lines split
// at "\n" and wrapped at a maximum width, each line aligned left, centred or
// right. Letters are quads of the font's shared atlas, so changing the text
// costs no new texture once its letters have been seen.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/FontAtlas.h"
#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::u32string decodeUtf8(std::string_view text);

class Label : public Node {
public:
    // A letter as laid out, in the label's space (y up, origin at the content's lower-left).
    struct Glyph {
        char32_t codePoint = 0;
        int line = 0;
        Rect rect;
        int page = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, top-left and bottom-right
    };
    struct Line {
        float x = 0;      // from the content's left edge, after alignment
        float width = 0;  // the pen's advance over the line, trailing spaces left out
    };

    // A missing font file falls back to the system font; a font that cannot be opened
    // at all gives a label that draws nothing.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                float maxLineWidth = 0, TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0);
    // `fontName` is used when it names a font file; otherwise the system font draws the text.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);

    // --- font ---------------------------------------------------------------
    void setTTFConfig(const std::string& fontFile, float fontSize);
    void setBMFontFilePath(const std::string& fntFile);
    void setSystemFont(const std::string& fontName, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    bool isBitmapFont() const { return kind_ == FontKind::Bitmap; }
    FontAtlas* getFontAtlas() const { return atlas_.get(); }

    // --- text and layout ----------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getStringLength() const { return int(codePoints_.size()); }
    int getStringNumLines() const { return int(lines_.size()); }

    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed content size; the width also wraps the text. Zero means "fit the text".
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Distance between baselines; zero uses the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }
    const std::vector<Line>& getLines() const { return lines_; }

    // --- look ---------------------------------------------------------------
    // Multiplied with the node colour and opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableShadow() { shadowEnabled_ = false; }
    bool isShadowEnabled() const { return shadowEnabled_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Label() = default;
    bool init() override;

private:
    enum class FontKind { None, TrueType, Bitmap, System };

    void fetchAtlas();
    void updateContent();
    void drawGlyphs(Renderer& renderer, const AffineTransform& t, Color4B color, Vec2 offset);

    FontKind kind_ = FontKind::None;
    std::string fontFile_;
    float fontSize_ = 0;
    IntrusivePtr<FontAtlas> atlas_;
    uint32_t atlasGeneration_ = 0;

    std::string text_;
    std::u32string codePoints_;
    float maxLineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float lineHeight_ = 0;

    Color4B textColor_;
    bool shadowEnabled_ = false;
    Color4B shadowColor_;
    Vec2 shadowOffset_;

    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
};

} // namespace engine
