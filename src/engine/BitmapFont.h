#pragma once
// A bitmap font in the BMFont text format: the "info", "common", "page",
// "char" and "kerning" lines of a .fnt file. The page images are named
// relative to the folder of the .fnt file.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BitmapFontChar {
    int x = 0, y = 0, width = 0, height = 0;  // the image in its page, pixels from the top-left
    int xOffset = 0, yOffset = 0;             // from the pen position and the top of the line
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Reads a .fnt file found through the search paths; nullptr (and a log line) when it
    // is missing or is not a BMFont text file.
    static std::unique_ptr<BitmapFont> load(const std::string& fntFile);
    // nullptr when the text has no "common" line.
    static std::unique_ptr<BitmapFont> parse(const std::string& text);

    const std::string& getFace() const { return face_; }
    int getSize() const { return size_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    // Page image file names as written, by page id.
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }
    // The full path of a page image (beside the .fnt file when the font was loaded from one).
    std::string getPagePath(int page) const;

    const BitmapFontChar* getChar(char32_t codePoint) const;
    const std::unordered_map<char32_t, BitmapFontChar>& getChars() const { return chars_; }
    int getKerning(char32_t first, char32_t second) const;

private:
    static uint64_t pairKey(char32_t first, char32_t second) { return (uint64_t(first) << 32) | second; }

    std::string face_;
    int size_ = 0, lineHeight_ = 0, base_ = 0;
    std::vector<std::string> pageFiles_;
    std::string folder_;
    std::unordered_map<char32_t, BitmapFontChar> chars_;
    std::unordered_map<uint64_t, int> kernings_;
};

} // namespace engine
