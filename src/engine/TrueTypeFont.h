#pragma once
// One TrueType font file opened at one size through SDL2_ttf: the line
// metrics, advances and kerning the layout needs, and glyph images drawn
// white (the label's colour comes from the vertex colour).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

// A glyph cropped to its ink: RGBA bytes, white with the coverage in alpha.
struct GlyphImage {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Top-left corner of the image from the pen position and the top of the line (y down).
    int offsetX = 0, offsetY = 0;
};

class TrueTypeFont {
public:
    // nullptr (and a log line) when the file cannot be opened.
    static std::unique_ptr<TrueTypeFont> open(const std::string& path, int pointSize);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    const std::string& getPath() const { return path_; }
    int getPointSize() const { return pointSize_; }
    int getAscent() const;
    int getLineSkip() const;

    bool hasGlyph(char32_t codePoint) const;
    int getAdvance(char32_t codePoint) const;
    int getKerning(char32_t left, char32_t right) const;
    // False when the font cannot draw the glyph; a blank glyph (a space) gives an empty image.
    bool renderGlyph(char32_t codePoint, GlyphImage& image) const;

private:
    TrueTypeFont(_TTF_Font* font, std::string path, int pointSize);
    _TTF_Font* font_;
    std::string path_;
    int pointSize_;
};

} // namespace engine
