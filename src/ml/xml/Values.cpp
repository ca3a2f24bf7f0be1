/*
 * Turns the macro-expanded attribute texts of descriptions into engine values. toPoint does most
 * of the work: it splits off an "add:" part and sums both halves, strips one screen-edge prefix at
 * a time and adds an offset measured against the design size, and finally reads "XxY". toSize and
 * toRect are built on toPoint. The design size is fetched from the director on first use and
 * cached for the rest of the run, unless a test sets it. Key-value texts become ordered pairs that
 * valueOf searches from the front.
 */
#include "ml/xml/Values.h"

#include <optional>

#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/text/NumberText.h"

namespace xmlvalues {
namespace {
// A function-local static, so the cache exists on first call whatever the order of static
// initialisation; it stays empty until designSize or setDesignSizeForTests fills it.
std::optional<engine::Size>& cachedDesignSize() {
    static std::optional<engine::Size> size;
    return size;
}

// rest is written only on a match. A text shorter than the prefix simply compares unequal, so
// "top" does not match "top:".
bool startsWith(const std::string& text, const char* prefix, std::string& rest) {
    std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    rest = text.substr(p.size());
    return true;
}
}

engine::Size designSize() {
    // The window size is read only once, so a later change of the window does not move the
    // screen-edge prefixes.
    if (!cachedDesignSize()) cachedDesignSize() = engine::Director::getInstance()->getWinSize();
    return *cachedDesignSize();
}

void setDesignSizeForTests(const engine::Size& size) { cachedDesignSize() = size; }

bool toBool(const std::string& text) { return text == "yes" || text == "Yes" || text == "true" || text == "True"; }

engine::Vec2 toPoint(const std::string& text) {
    // The first "add:" splits the text, and recursion sums any further ones on the right. For
    // example, "right:10x0add:0x5" becomes (w+10, 0) + (0, 5).
    if (auto add = text.find("add:"); add != std::string::npos)
        return toPoint(text.substr(0, add)) + toPoint(text.substr(add + 4));

    const engine::Size s = designSize();
    const float w = s.width, h = s.height;
    std::string rest;
    // Longer prefixes first where one begins another ("righttop:" before "right:").
    if (startsWith(text, "frame:", rest)) { auto p = toPoint(rest); return {p.x * w, p.y * h}; }
    if (startsWith(text, "righttop:", rest)) return toPoint(rest) + engine::Vec2(w, h);
    if (startsWith(text, "righthalf:", rest)) return toPoint(rest) + engine::Vec2(w, h / 2);
    if (startsWith(text, "right:", rest)) return toPoint(rest) + engine::Vec2(w, 0);
    if (startsWith(text, "top:", rest)) return toPoint(rest) + engine::Vec2(0, h);
    if (startsWith(text, "halfbottom:", rest)) return toPoint(rest) + engine::Vec2(w / 2, 0);
    if (startsWith(text, "halftop:", rest)) return toPoint(rest) + engine::Vec2(w / 2, h);
    if (startsWith(text, "lefthalf:", rest)) return toPoint(rest) + engine::Vec2(0, h / 2);

    // Splits at the first 'x' and reads each side on its own, so "10x-5" gives (10, -5).
    auto x = text.find('x');
    if (x == std::string::npos) return {};
    return {numbertext::real(text.substr(0, x)).value, numbertext::real(text.substr(x + 1)).value};
}

// A size is read as a point, so prefixes apply: "frame:1x1" is the whole design size.
engine::Size toSize(const std::string& text) {
    engine::Vec2 p = toPoint(text);
    return {p.x, p.y};
}

engine::Color3B toColor(const std::string& text) {
    if (text.empty()) return engine::Color3B::white();
    // Six hex digits are unpacked as 0xRRGGBB, so "ff8000" gives (255, 128, 0).
    const unsigned value = numbertext::hex(text, 6).value;
    return engine::Color3B(static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                           static_cast<uint8_t>(value & 0xFF));
}

engine::Rect toRect(const std::string& text) {
    // Without a comma, substr(0, npos) makes the whole text the origin, and the size is zero.
    auto comma = text.find(',');
    engine::Vec2 origin = toPoint(text.substr(0, comma));
    engine::Size size = comma == std::string::npos ? engine::Size() : toSize(text.substr(comma + 1));
    return {origin, size};
}

std::vector<std::pair<std::string, std::string>> toKeyValues(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // Using <= means an empty part after a trailing comma is still visited. Empty parts are
    // skipped, so "a:1,,b" gives two pairs. Only the first colon splits a part, so "k:a:b" gives
    // key "k" with value "a:b".
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) {
            auto colon = part.find(':');
            if (colon == std::string::npos) pairs.emplace_back(part, "");
            else pairs.emplace_back(part.substr(0, colon), part.substr(colon + 1));
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pairs;
}

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    // With duplicate keys the first one wins. An absent key and a key with an empty value both
    // give "".
    for (auto& [k, v] : pairs) if (k == key) return v;
    return "";
}

engine::BlendMode toBlend(const std::string& text) {
    if (text == "additive") return engine::BlendMode::Additive;
    if (text == "disable") return engine::BlendMode::Disabled;
    if (text == "alphapremultiplied") return engine::BlendMode::Premultiplied;
    if (text == "alphanonpremultiplied") return engine::BlendMode::Normal;
    // An unknown name logs a warning and falls back to Disabled, the same result as "disable".
    engine::log("Warning: strToBlendFunc not know blending by string [" + text + "]");
    return engine::BlendMode::Disabled;
}

} // namespace xmlvalues
