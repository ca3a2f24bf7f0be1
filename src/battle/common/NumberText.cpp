/*
 * Parses numbers in unit descriptions. parseFloat and parseInt first check that the text starts
 * like a number. If it does not, they log the field name and text and return the fallback.
 * Otherwise they pass the whole text to the shared value converters.
 */
#include "battle/common/NumberText.h"

#include <cstdlib>

#include "engine/Log.h"
#include "ml/xml/Values.h"

namespace battle {
namespace {

// A number may start with a sign or a dot; anything else is a typo.
bool looksNumeric(const std::string& text) {
    // Only the start of the text is checked: " -5", "+.5" and "5abc" pass, while "-", ".", "-."
    // and "x1" fail.
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    char c = text[i];
    if (c == '-' || c == '+') {
        if (++i == text.size()) return false;
        c = text[i];
    }
    // A leading dot counts only when a digit follows it.
    if (c == '.' && i + 1 < text.size()) c = text[i + 1];
    return c >= '0' && c <= '9';
}

} // namespace

float parseFloat(const std::string& text, float fallback, const std::string& what) {
    if (!looksNumeric(text)) {
        engine::log("unit: number expected for [" + what + "], got [" + text + "]");
        return fallback;
    }
    return xmlvalues::toFloat(text);
}

int parseInt(const std::string& text, int fallback, const std::string& what) {
    if (!looksNumeric(text)) {
        engine::log("unit: number expected for [" + what + "], got [" + text + "]");
        return fallback;
    }
    return xmlvalues::toInt(text);
}

} // namespace battle
