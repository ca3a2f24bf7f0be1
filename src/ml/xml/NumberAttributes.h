#pragma once
// Number attributes of data files (levels, tables, units) read with the one
// number reader. An unclean number ("2O", "9.5.0", "six") is played as the
// reader prescribes and logged once, naming the file and line it came from.
#include <pugixml.hpp>

#include <string>

namespace xmlnumbers {

// While alive, numbers read through this header are reported against `file`
// (the description path; its text is read again only to find a line).
class Source {
public:
    explicit Source(std::string file);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

private:
    std::string previous_;
};

// A missing attribute gives `fallback`; an empty one 0. `real` is a plain decimal (no range).
float real(const pugi::xml_node& element, const char* name, float fallback);
int integer(const pugi::xml_node& element, const char* name, int fallback);
unsigned whole(const pugi::xml_node& element, const char* name, unsigned fallback);

// A size read from data (a count, a level, a shot index): clamped into
// [low, high] with a log line, so a typo cannot allocate without end.
int bounded(const pugi::xml_node& element, const char* name, int fallback, int low, int high);
// A plain decimal kept within [low, high] the same way.
float boundedReal(const pugi::xml_node& element, const char* name, float fallback, float low, float high);
// Logs, once, that `value` of `name` at `at` was outside [low, high] and is read as `kept`.
void reportClamped(const pugi::xml_node& at, const std::string& name, const std::string& value, double low,
                   double high, const std::string& kept);

// Logs, once per place and text, a number that was not clean. `at` may be
// empty when the text did not come from an element of the current source.
void reportUnclean(const pugi::xml_node& at, const std::string& what, const std::string& text,
                   const std::string& readAs);

// "file:line" of an element of the current source ("file" when unknown).
std::string place(const pugi::xml_node& at);

} // namespace xmlnumbers

namespace xmlnumbers {

// A number text of a property or event parameter (`what` names it for the log):
// a text that starts with no number keeps `fallback`; an unclean one is logged
// (with the line of `at` when the text is one of its attributes).
float realText(const std::string& text, float fallback, const std::string& what, const pugi::xml_node& at = {});
int integerText(const std::string& text, int fallback, const std::string& what, const pugi::xml_node& at = {});
// A number that may be an "A..B" range, read without a random draw: a range gives
// its low end (what a screen shows of a unit before the battle plays it).
float lowEndText(const std::string& text, float fallback, const std::string& what, const pugi::xml_node& at = {});

} // namespace xmlnumbers
