/*
 * Splits an effect description into key-value pairs with xmlvalues::toKeyValues, trims whitespace
 * from each key and value, and fills the fields whose keys it knows.
 */
#include "battlescene/effects/EffectDescription.h"

#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

namespace battlescene {

namespace {
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // Text that is only whitespace gives the empty string; "  ab " gives "ab".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

EffectDescription EffectDescription::parse(const std::string& text) {
    EffectDescription d;
    for (const auto& [rawKey, rawValue] : xmlvalues::toKeyValues(text)) {
        const std::string key = trimmed(rawKey), value = trimmed(rawValue);
        if (key == "type") d.type = value;
        else if (key == "offset") d.offset = xmlvalues::toPoint(value);
        else if (key == "duration") d.duration = xmlnumbers::realText(value, 0, "effect duration");
        else if (key.size() == 9 && key.compare(0, 8, "position") == 0 && key[8] >= '0' && key[8] <= '3')
            d.positions[size_t(key[8] - '0')] = xmlvalues::toPoint(value);
    }
    return d;
}

} // namespace battlescene
