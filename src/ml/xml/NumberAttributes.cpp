/*
 * Reads numbers from description attributes and texts through numbertext, and reports each value
 * that is not clean or lies outside its range, together with where it was found. A Source names
 * the file being read for as long as it lives and restores the previous name afterwards. place
 * prefers the loader's place for an open description; otherwise it gives that name plus a line
 * counted from the element's offset. Each distinct report line is logged once.
 */
#include "ml/xml/NumberAttributes.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"

namespace xmlnumbers {
namespace {

std::string& currentFile() {
    static std::string file;
    return file;
}

// "%g" keeps six significant digits: 0.5 shows as "0.5", 1234567 as "1.23457e+06".
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

int lineOf(const std::string& text, ptrdiff_t offset) {
    int line = 1;
    const ptrdiff_t end = std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
    for (ptrdiff_t i = 0; i < end; ++i)
        if (text[static_cast<size_t>(i)] == '\n') ++line;
    return line;
}

} // namespace

// The previous name is moved aside and put back on destruction, so nested Sources unwind in
// reverse order.
Source::Source(std::string file) : previous_(std::move(currentFile())) { currentFile() = std::move(file); }
Source::~Source() { currentFile() = std::move(previous_); }

std::string place(const pugi::xml_node& at) {
    // An element of a template (or any description being applied) names its own file.
    if (std::string open = xmlLoader::placeInOpenFile(at); !open.empty()) return open;
    const std::string& file = currentFile();
    const std::string name = file.empty() ? std::string("data") : file;
    // With no element or no file set, only the name is given, and that name is "data" when no file
    // is set.
    if (!at || file.empty()) return name;
    // Only the rare unclean number pays for reading the text again.
    auto text = engine::FileUtils::getInstance()->getStringFromFile(file);
    if (!text) return name;
    return name + ":" + std::to_string(lineOf(*text, at.offset_debug()));
}

void reportUnclean(const pugi::xml_node& at, const std::string& what, const std::string& text,
                   const std::string& readAs) {
    // Identical lines are logged only once for the life of the process.
    static std::set<std::string> logged;
    const std::string where = place(at);
    const std::string line = where + ": " + what + " is not a clean number " + numbertext::quoted(text) +
                             ", read as " + readAs;
    if (logged.insert(line).second) engine::log(line);
}

float real(const pugi::xml_node& element, const char* name, float fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    // Only a missing attribute gives the fallback; an unclean one still returns what numbertext
    // read, after the report.
    if (!attribute) return fallback;
    numbertext::Reading<float> r = numbertext::decimal(attribute.value());
    if (!r.clean) reportUnclean(element, name, attribute.value(), shown(r.value));
    return r.value;
}

int integer(const pugi::xml_node& element, const char* name, int fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    numbertext::Reading<int> r = numbertext::integer(attribute.value());
    if (!r.clean) reportUnclean(element, name, attribute.value(), std::to_string(r.value));
    return r.value;
}

unsigned whole(const pugi::xml_node& element, const char* name, unsigned fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    numbertext::Reading<unsigned> r = numbertext::whole(attribute.value());
    if (!r.clean) reportUnclean(element, name, attribute.value(), std::to_string(r.value));
    return r.value;
}

void reportClamped(const pugi::xml_node& at, const std::string& name, const std::string& value, double low,
                   double high, const std::string& kept) {
    static std::set<std::string> logged;
    const std::string line =
        place(at) + ": " + name + " [" + value + "] is outside " + shown(low) + ".." + shown(high) + ", read as " + kept;
    if (logged.insert(line).second) engine::log(line);
}

int bounded(const pugi::xml_node& element, const char* name, int fallback, int low, int high) {
    const int value = integer(element, name, fallback);
    // With low 0 and high 10, a value of 12 is read as 10 and reported as outside 0..10.
    const int kept = std::clamp(value, low, high);
    if (kept != value) reportClamped(element, name, std::to_string(value), low, high, std::to_string(kept));
    return kept;
}

float boundedReal(const pugi::xml_node& element, const char* name, float fallback, float low, float high) {
    const float value = real(element, name, fallback);
    // Not a number at all ("nan") reads as the low end.
    const float kept = value != value ? low : std::clamp(value, low, high);
    // NaN is unequal to every value, itself included, so a NaN read as low is always reported.
    if (kept != value) reportClamped(element, name, shown(value), low, high, shown(kept));
    return kept;
}

} // namespace xmlnumbers

namespace xmlnumbers {

float realText(const std::string& text, float fallback, const std::string& what, const pugi::xml_node& at) {
    numbertext::Reading<float> r = numbertext::real(text);
    if (r.clean) return r.value;
    // A text that starts with a number keeps the reading numbertext made of it, and any other text
    // gets the fallback; both cases are reported with the value used.
    const bool number = numbertext::startsWithNumber(text);
    reportUnclean(at, what, text, number ? shown(r.value) : shown(fallback));
    return number ? r.value : fallback;
}

int integerText(const std::string& text, int fallback, const std::string& what, const pugi::xml_node& at) {
    numbertext::Reading<int> r = numbertext::integer(text);
    if (r.clean) return r.value;
    const bool number = numbertext::startsWithNumber(text);
    reportUnclean(at, what, text, std::to_string(number ? r.value : fallback));
    return number ? r.value : fallback;
}

// Only the low end of the span is used; unclean text is handled as in realText.
float lowEndText(const std::string& text, float fallback, const std::string& what, const pugi::xml_node& at) {
    const numbertext::Span span = numbertext::span(text);
    if (span.clean) return span.low;
    const bool number = numbertext::startsWithNumber(text);
    reportUnclean(at, what, text, number ? shown(span.low) : shown(fallback));
    return number ? span.low : fallback;
}

} // namespace xmlnumbers
