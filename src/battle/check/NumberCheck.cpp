/*
 * Checks the numeric attributes of unit descriptions, the tower table and level maps, adding one
 * problem for each value that does not read as its kind or that the game would clamp. Each file
 * kind has a list of rules, built once on first use; a rule's path leads from the root to the
 * elements it covers, and its attributes say what each must hold. NumberChecker walks each rule's
 * path and hands every attribute it finds to problemWith, which reads the value as its kind and
 * compares decimals and integers against their range when one is given.
 */
#include "battle/check/NumberCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/check/MapCheck.h"
#include "battle/common/ContentRanges.h"
#include "battle/waves/Wave.h"
#include "ml/text/NumberText.h"
#include "ml/xml/DescriptionCheck.h"

namespace battle {
namespace {

namespace ranges = battle::ranges;

// How problemWith reads a value; only Decimal and Integer use a range, and WaveCount has its own
// fixed bounds.
enum class Kind {
    Decimal,  // a plain decimal: the float attributes of maps and tables
    Number,   // a decimal or an "A..B" range: unit properties
    Integer,
    WaveCount,  // an integer from 0 to kMaxWaveCount
    Angles,     // comma-separated whole numbers
};

// A named attribute is checked only when the element has it; "*" checks each attribute present
// except the rule's except list.
struct Attribute {
    const char* name;  // "*": every attribute of the element but the ones named in `except`
    Kind kind;
    // What the game clamps the value to as it reads it.
    std::optional<ranges::Range> range = std::nullopt;
};

// Elements by their path from the root ("*" stands for any one element name).
struct Rule {
    // An empty path is the root element itself; steps are separated by "/".
    const char* path;
    std::vector<Attribute> attributes;
    // Attribute names a "*" attribute leaves alone.
    std::vector<const char*> except = {};
};

// Used for the root and for its normal and hard elements alike.
const std::vector<Attribute> kLevelParams = {{"startscore", Kind::Integer, ranges::kGold},
                                             {"healths", Kind::Integer, ranges::kLives},
                                             {"star1", Kind::Integer, ranges::kStarLives},
                                             {"star2", Kind::Integer, ranges::kStarLives},
                                             {"star3", Kind::Integer, ranges::kStarLives},
                                             {"rate", Kind::Decimal, ranges::kRate},
                                             {"wave_cooldown", Kind::Decimal}};
// A point's radius may span the whole coordinate range, from 0 up to high minus low.
const std::vector<Attribute> kRoutePoint = {{"x", Kind::Decimal, ranges::kCoordinate},
                                            {"y", Kind::Decimal, ranges::kCoordinate},
                                            {"radius", Kind::Decimal, ranges::Range{0, ranges::kCoordinate.high - ranges::kCoordinate.low}},
                                            {"trigger", Kind::Integer}};
// count is a WaveCount, so a count past the maximum is reported without a clamped reading.
const std::vector<Attribute> kWave = {{"healthrate", Kind::Decimal, ranges::kRate}, {"delay", Kind::Decimal, ranges::kSeconds},
                                      {"score", Kind::Decimal, ranges::kGold},      {"routeindex", Kind::Integer},
                                      {"count", Kind::WaveCount}};
// The attributes of entries inside a wave: the wave's own, without count.
const std::vector<Attribute> kWaveEntry = {{"healthrate", Kind::Decimal, ranges::kRate},
                                           {"delay", Kind::Decimal, ranges::kSeconds},
                                           {"score", Kind::Decimal, ranges::kGold},
                                           {"routeindex", Kind::Integer}};
const std::vector<Attribute> kLevelUnit = {{"routeindex", Kind::Integer}, {"delay", Kind::Decimal, ranges::kSeconds}};

// Two rules share the empty path, so the root is checked for index and for the level parameters
// separately.
std::vector<Rule> mapRules() {
    std::vector<Rule> rules = {
        {"", {{"index", Kind::Integer}}},
        {"", kLevelParams},
        {"normal", kLevelParams},
        {"hard", kLevelParams},
        {"towerplaces/*",
         {{"x", Kind::Decimal, ranges::kCoordinate}, {"y", Kind::Decimal, ranges::kCoordinate}, {"radius", Kind::Decimal},
          {"height", Kind::Integer}}},
        {"routes/*", {{"name", Kind::Integer}}},
        {"routes/*/main/*", kRoutePoint},
        {"routes/*/left/*", kRoutePoint},
        {"routes/*/right/*", kRoutePoint},
    };
    // The same three rules for the normal and the hard waves element.
    for (const char* waves : {"waves", "waves_hard"}) {
        rules.push_back({waves, {{"defaultdelayonewave", Kind::Decimal, ranges::kSeconds}}});
        // Rule::path is a const char*, so a literal is picked; a std::string built here would be
        // destroyed before the rule is used.
        rules.push_back({std::string(waves) == "waves" ? "waves/wave" : "waves_hard/wave", kWave});
        rules.push_back({std::string(waves) == "waves" ? "waves/wave/*" : "waves_hard/wave/*", kWaveEntry});
    }
    // Decorations stand directly under "decorations" or under its "normal" and "hard".
    const std::vector<Attribute> decoration = {{"x", Kind::Decimal}, {"y", Kind::Decimal}, {"z", Kind::Decimal}};
    rules.push_back({"decorations/*", decoration});
    rules.push_back({"decorations/normal/*", decoration});
    rules.push_back({"decorations/hard/*", decoration});
    rules.push_back({"units/*", kLevelUnit});
    rules.push_back({"units_hard/*", kLevelUnit});
    return rules;
}

// Unit properties read as Number, so "A..B" ranges pass as well as decimals; none of these carries
// bounds.
std::vector<Rule> unitRules() {
    return {
        {"",
         {{"radius", Kind::Number}, {"health", Kind::Number}, {"velocity", Kind::Number},
          {"sectorangle", Kind::Number}, {"parabolicheight", Kind::Number}, {"parabolicduration", Kind::Number},
          {"menutowerradiusactivete", Kind::Number}, {"x", Kind::Number}, {"y", Kind::Number},
          {"rotation", Kind::Number}, {"level", Kind::Integer}, {"maxlevel", Kind::Integer},
          {"maxtargets", Kind::Integer}, {"lifecost", Kind::Integer}, {"additionalZorder", Kind::Integer},
          {"levelhealth", Kind::Integer}, {"z", Kind::Integer}, {"tag", Kind::Integer}, {"opacity", Kind::Integer}}},
        {"effects/positive", {{"*", Kind::Number}}, {"isCanStoppedMove"}},
        {"effects/negative", {{"*", Kind::Number}}},
        {"extraproperties",
         {{"electro_scale", Kind::Number}, {"fire_scale", Kind::Number}, {"freezing_scale", Kind::Number}}},
        {"machine_unit/params/*",
         {{"duration", Kind::Decimal}, {"delay", Kind::Decimal}, {"charge_volume", Kind::Integer}}},
        {"mover/params/thresold", {{"value", Kind::Decimal}}},
        {"mover/params/allowangles", {{"value", Kind::Angles}}},
        {"skills/*",
         {{"radius", Kind::Number}, {"frequence", Kind::Number}, {"health", Kind::Number},
          {"duration", Kind::Number}, {"stopduration", Kind::Number}, {"maxtargets", Kind::Integer},
          {"count", Kind::Integer}}},
    };
}

// digcost is bounded as gold and sell values by kSellRate; the other tower values are only read as
// whole numbers.
std::vector<Rule> towerTableRules() {
    return {
        {"", {{"digcost", Kind::Integer, ranges::kGold}}},
        {"*/sell", {{"value", Kind::Decimal, ranges::kSellRate}}},
        {"*/minlevel", {{"value", Kind::Integer}}},
        {"*/laboratories_params", {{"dmg", Kind::Integer}, {"rng", Kind::Integer}, {"spd", Kind::Integer}}},
    };
}

// %g keeps messages short: 100 rather than 100.000000.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What the game makes of a value outside its range; empty when it is inside.
std::string rangeProblem(double value, const std::optional<ranges::Range>& range) {
    if (!range) return "";
    // NaN compares unequal to everything, so it is read as the low bound and always reported;
    // other values are clamped, so with 0..100 a value of 150 gives "is outside 0..100, read as
    // 100".
    const double kept = value != value ? range->low : std::clamp<double>(value, range->low, range->high);
    if (kept == value) return "";
    return "is outside " + shown(range->low) + ".." + shown(range->high) + ", read as " + shown(kept);
}

// Why a value of this kind is wrong; empty when it is fine.
std::string problemWith(const std::string& value, Kind kind, const std::optional<ranges::Range>& range) {
    if (value.find("##") != std::string::npos) return "";  // a macro: known only at run time
    switch (kind) {
    case Kind::Decimal: {
        const numbertext::Reading<float> number = numbertext::decimal(value);
        // A value that does not read cleanly is reported before any range check.
        return number.clean ? rangeProblem(number.value, range) : "is not a number";
    }
    // Ranges are only read for form; no bounds apply.
    case Kind::Number: return numbertext::span(value).clean ? "" : "is not a number or a range";
    case Kind::Integer: {
        const numbertext::Reading<int> number = numbertext::integer(value);
        return number.clean ? rangeProblem(number.value, range) : "is not a whole number";
    }
    case Kind::WaveCount: {
        const numbertext::Reading<int> count = numbertext::integer(value);
        if (!count.clean) return "is not a whole number";
        // Both bounds are inclusive: 0 and kMaxWaveCount pass.
        if (count.value < 0 || count.value > kMaxWaveCount)
            return "is outside 0.." + std::to_string(kMaxWaveCount);
        return "";
    }
    case Kind::Angles: {
        // Splits on commas; the start <= size test lets the part after the last comma be read, and
        // blank parts are skipped, so "0,,90," reads 0 and 90 only and an empty value passes.
        size_t start = 0;
        while (start <= value.size()) {
            const size_t comma = std::min(value.find(',', start), value.size());
            const std::string part = value.substr(start, comma - start);
            start = comma + 1;
            if (part.find_first_not_of(" \t") == std::string::npos) continue;
            const numbertext::Reading<int> angle = numbertext::integer(part);
            // A negative angle gets the same message as one that does not read.
            if (!angle.clean || angle.value < 0) return "holds an angle that is not a whole number [" + part + "]";
        }
        return "";
    }
    }
    return "";
}

// Keeps references to the label, text and output, so all three must outlive it.
class NumberChecker {
public:
    NumberChecker(const std::string& file, const std::string& text, std::vector<xmlcheck::Problem>& out)
        : file_(file), text_(text), out_(out) {}

    void check(const pugi::xml_node& root, const std::vector<Rule>& rules) {
        for (const Rule& rule : rules) visit(root, rule.path, rule);
    }

private:
    // Walks the rule's path one step at a time; the depth is the path's, never the file's.
    void visit(const pugi::xml_node& element, std::string_view path, const Rule& rule) {
        // An exhausted path means this element is one the rule covers.
        if (path.empty()) {
            checkElement(element, rule);
            return;
        }
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (step == "*" || step == child.name()) visit(child, rest, rule);
        }
    }

    // Under effects/positive the "*" attribute checks every attribute but isCanStoppedMove.
    void checkElement(const pugi::xml_node& element, const Rule& rule) {
        for (const Attribute& wanted : rule.attributes) {
            if (std::string_view(wanted.name) != "*") {
                if (pugi::xml_attribute a = element.attribute(wanted.name)) checkValue(element, a, wanted);
                continue;
            }
            for (pugi::xml_attribute a : element.attributes()) {
                bool skipped = false;
                for (const char* name : rule.except) skipped = skipped || std::string_view(name) == a.name();
                if (!skipped) checkValue(element, a, wanted);
            }
        }
    }

    void checkValue(const pugi::xml_node& element, const pugi::xml_attribute& attribute, const Attribute& wanted) {
        const std::string problem = problemWith(attribute.value(), wanted.kind, wanted.range);
        if (problem.empty()) return;
        // The line is the element's, not the attribute's; the message gives element name,
        // attribute name, quoted value and the problem.
        out_.push_back({file_, xmlcheck::lineOf(text_, element.offset_debug()),
                        std::string(element.name()) + " " + attribute.name() + " " +
                            numbertext::quoted(attribute.value()) + " " + problem});
    }

    const std::string& file_;
    const std::string& text_;
    std::vector<xmlcheck::Problem>& out_;
};

// Packed copies reach the checker as "dat/x.dat (ini/maps/map1.xml)"; the kind goes by the name inside.
std::string descriptionName(const std::string& label) {
    // A label not ending in ")", such as "ini/towers.xml", is returned as it is.
    const size_t open = label.rfind(" (");
    if (open != std::string::npos && !label.empty() && label.back() == ')')
        return label.substr(open + 2, label.size() - open - 3);
    return label;
}

// The root name is tested first, so a "unit" root gets unit rules whatever the file is called;
// files of no known kind are parsed and left unchecked, and each rule list is built once on first
// use.
bool checkNumbers(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    // Text that does not parse is left to the other checkers.
    if (!doc.load_buffer(text.data(), text.size())) return false;
    const pugi::xml_node root = doc.document_element();
    if (!root) return false;
    const std::string name = descriptionName(label);
    NumberChecker checker(label, text, out);
    if (std::string_view(root.name()) == "unit") {
        static const std::vector<Rule> rules = unitRules();
        checker.check(root, rules);
    } else if (name == "ini/towers.xml") {
        static const std::vector<Rule> rules = towerTableRules();
        checker.check(root, rules);
    } else if (mapFileLevel(name) >= 0) {
        static const std::vector<Rule> rules = mapRules();
        checker.check(root, rules);
    }
    return false;  // the file's own checks still run
}

} // namespace

// The static flag makes later calls return at once, so the checker is added only once.
void registerNumberChecks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"numbers", checkNumbers});
}

} // namespace battle
