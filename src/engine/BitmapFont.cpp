/*
 * Reads a bitmap font from its text description: load() resolves and reads the file, and parse()
 * splits it into lines. splitLine breaks each line into a tag and key=value fields, and parse()
 * fills the face, size, line height, base, page file names, glyphs and kerning pairs from them.
 * load() also records the file's folder, so getPagePath can resolve relative page names. getChar
 * and getKerning are plain lookups that answer nullptr or 0 when nothing was listed.
 */
#include "engine/BitmapFont.h"

#include <charconv>
#include <filesystem>
#include <algorithm>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// One line of the file: its tag and key=value pairs; values may be quoted and hold spaces.
struct FntLine {
    // These views point into the line being parsed, so an FntLine is valid only while the source
    // text lives.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    std::string_view text(std::string_view key) const {
        // With duplicate keys the first one wins; a missing key gives an empty view.
        for (auto& [k, v] : values) if (k == key) return v;
        return {};
    }
    int number(std::string_view key) const {
        std::string_view v = text(key);
        int result = 0;
        // from_chars leaves result unchanged on failure, so missing or non-numeric values read as
        // 0; "12px" reads as 12 and "-3" as -3.
        std::from_chars(v.data(), v.data() + v.size(), result);
        return result;
    }
};

FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    // '\r' counts as a blank, so lines ending in CRLF still parse.
    auto skipBlanks = [&] { while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skipBlanks();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    for (;;) {
        skipBlanks();
        if (i >= line.size()) break;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        std::string_view value;
        // A bare word with no '=' is kept as a key with an empty value.
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // A quoted value runs to the next quote and may hold spaces, so face="My Font"
                // gives My Font; an unclosed quote takes the rest of the line.
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) close = line.size();
                value = line.substr(i + 1, close - i - 1);
                i = std::min(close + 1, line.size());
            } else {
                size_t valueStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        out.values.emplace_back(key, value);
    }
    return out;
}

} // namespace

std::unique_ptr<BitmapFont> BitmapFont::parse(const std::string& text) {
    auto font = std::make_unique<BitmapFont>();
    bool haveCommon = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        // The last line is parsed even when no newline ends it, because substr with npos takes
        // everything left.
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        FntLine fields = splitLine(line);
        if (fields.tag == "info") {
            font->face_ = std::string(fields.text("face"));
            font->size_ = fields.number("size");
        } else if (fields.tag == "common") {
            haveCommon = true;
            font->lineHeight_ = fields.number("lineHeight");
            font->base_ = fields.number("base");
        } else if (fields.tag == "page") {
            int id = fields.number("id");
            // Page ids outside 0..255 are skipped, which keeps the resize below to at most 256
            // entries.
            if (id < 0 || id > 255) continue;
            // Pages may come in any order; any gaps stay empty strings, and getPagePath answers ""
            // for them.
            if (font->pageFiles_.size() <= size_t(id)) font->pageFiles_.resize(size_t(id) + 1);
            font->pageFiles_[size_t(id)] = std::string(fields.text("file"));
        } else if (fields.tag == "char") {
            BitmapFontChar c;
            c.x = fields.number("x");
            c.y = fields.number("y");
            c.width = fields.number("width");
            c.height = fields.number("height");
            c.xOffset = fields.number("xoffset");
            c.yOffset = fields.number("yoffset");
            c.xAdvance = fields.number("xadvance");
            c.page = fields.number("page");
            // A later char line with the same id replaces an earlier one; kerning lines below
            // behave the same way.
            font->chars_[char32_t(fields.number("id"))] = c;
        } else if (fields.tag == "kerning") {
            font->kernings_[pairKey(char32_t(fields.number("first")), char32_t(fields.number("second")))] =
                fields.number("amount");
        }
    }
    // Only a missing common line rejects the text; a font with no char lines is still accepted.
    if (!haveCommon) return nullptr;
    return font;
}

std::unique_ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("bitmap font file not found [" + fntFile + "]");
        return nullptr;
    }
    auto text = FileUtils::getInstance()->getStringFromFile(fullPath);
    // An unreadable file is reported the same way as a text that is not a font.
    std::unique_ptr<BitmapFont> font = text ? parse(*text) : nullptr;
    if (!font) {
        log("not a bitmap font file [" + fullPath + "]");
        return nullptr;
    }
    font->folder_ = std::filesystem::path(fullPath).parent_path().string();
    return font;
}

std::string BitmapFont::getPagePath(int page) const {
    if (page < 0 || size_t(page) >= pageFiles_.size() || pageFiles_[size_t(page)].empty()) return "";
    const std::string& file = pageFiles_[size_t(page)];
    // Absolute names are returned as written; others are joined to the font's folder and
    // normalized, so folder "fonts/ui" with file "../img/a.png" gives "fonts/img/a.png".
    if (folder_.empty() || FileUtils::isAbsolutePath(file)) return file;
    return (std::filesystem::path(folder_) / file).lexically_normal().string();
}

const BitmapFontChar* BitmapFont::getChar(char32_t codePoint) const {
    auto it = chars_.find(codePoint);
    return it == chars_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(char32_t first, char32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace engine
