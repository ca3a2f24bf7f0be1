/*
 * Checks unit description files (root element <unit>) for the description checker, which
 * registerUnitChecks sets up once. checkUnit returns false for text that is not XML or whose root
 * is not <unit>, and true once it has checked the file. It checks each "bullet_params" attribute,
 * the "bullet" file path, and the shared node parts. It then checks the state machine: a start
 * state must exist and, outside bullets, "die" must lead to "death" from every reachable state.
 * readTransitions builds the state table and dieProblem walks it.
 */
#include "battle/check/UnitCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "battle/units/Unit.h"
#include "ml/text/NumberText.h"
#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"

namespace battle {
namespace {
using Transitions = std::map<std::string, std::map<std::string, std::string>>;  // state -> event -> state

// Only the first attribute of a transition element counts, as the machine reads it.
Transitions readTransitions(const pugi::xml_node& machine) {
    // Each element under <transitions> names a state. Its first attribute maps an event to a
    // target state; when a state repeats with the same event, the first entry stays because
    // emplace does not overwrite.
    Transitions out;
    for (auto element : machine.child("transitions").children()) {
        if (element.type() != pugi::node_element) continue;
        pugi::xml_attribute first = element.first_attribute();
        if (!first) continue;
        out[element.name()].emplace(first.name(), first.value());
    }
    return out;
}

// Whether "die" pushed in any state the machine can reach from `start` leads to "death".
std::string dieProblem(const Transitions& transitions, const std::string& start) {
    // Depth-first walk from the start state. Every state reached is recorded, even one without
    // transitions, but "death" is never expanded.
    std::set<std::string> seen;
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        std::string state = todo.back();
        todo.pop_back();
        // The seen check stops loops such as idle -> walk -> idle.
        if (!seen.insert(state).second || state == "death") continue;
        auto it = transitions.find(state);
        if (it == transitions.end()) continue;
        for (auto& [event, next] : it->second) todo.push_back(next);
    }
    // The set is ordered by name, so the alphabetically first bad state is reported. For example,
    // if idle goes die->death and walk->walk, and walk has no "die", then [walk] is reported. A
    // start of "death" reaches nothing and passes.
    for (const std::string& state : seen) {
        if (state == "death") continue;
        // A unit dies by one "die": it must take this state straight to "death".
        std::string at;
        if (auto st = transitions.find(state); st != transitions.end())
            if (auto ev = st->second.find("die"); ev != st->second.end()) at = ev->second;
        if (at != "death") return "\"die\" in state [" + state + "] does not reach \"death\"";
    }
    return "";
}

// "bullet_params" N: N a shot the unit keeps, each "|" entry an angle, a number and a point.
std::string bulletParamsProblem(const std::string& name, const std::string& value) {
    static const std::string prefix = "bullet_params";
    // Attributes not starting with "bullet_params", and names still holding a "##" macro, are not
    // checked here.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.find("##") != std::string::npos) return "";
    // The text after the prefix must be a clean whole number; "bullet_params2" is shot 2.
    const numbertext::Reading<int> shot = numbertext::integer(std::string_view(name).substr(prefix.size()));
    if (!shot.clean) return name + ": shot index is not a whole number";
    // Valid shots run from 0 to kMaxBulletShots-1.
    if (shot.value < 0 || shot.value >= Unit::kMaxBulletShots)
        return name + ": shot index is outside 0.." + std::to_string(Unit::kMaxBulletShots - 1);
    // Values still holding a "##" macro are not checked.
    if (value.find("##") != std::string::npos) return "";
    size_t start = 0;
    // Splits the value at "|" and requires at least two commas in each entry, e.g. "45,2,10,20".
    // An empty value passes, but an empty middle entry such as in "a||b" fails.
    while (start <= value.size()) {
        const size_t bar = std::min(value.find('|', start), value.size());
        const std::string entry = value.substr(start, bar - start);
        start = bar + 1;
        if (entry.empty() && bar == value.size()) continue;  // a trailing "|" adds no entry
        if (std::count(entry.begin(), entry.end(), ',') < 2)
            return name + " entry " + numbertext::quoted(entry) + " needs an angle, a number and a point";
    }
    return "";
}

bool checkUnit(const std::string& path, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    // Returning false leaves the file to the other kinds of checker.
    if (!doc.load_buffer(text.data(), text.size())) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "unit") return false;

    auto report = [&](const pugi::xml_node& at, const std::string& message) {
        out.push_back({path, at ? xmlcheck::lineOf(text, at.offset_debug()) : 0, message});
    };
    for (pugi::xml_attribute attribute : root.attributes())
        if (std::string problem = bulletParamsProblem(attribute.name(), attribute.value()); !problem.empty())
            report(root, problem);
    std::string bullet = root.attribute("bullet").value();
    // The resource check comes first; a path outside the resources is not also reported as
    // missing.
    if (!bullet.empty() && bullet.find("##") == std::string::npos && !xmlLoader::isInsideResources(bullet))
        report(root, "bullet file outside the resources [" + bullet + "]");
    else if (!bullet.empty() && bullet.find("##") == std::string::npos && !descriptionExists(bullet))
        report(root, "bullet file not found [" + bullet + "]");

    xmlcheck::checkNodeParts(path, text, root, out);

    pugi::xml_node machine = root.child("machine_unit");
    // Even without a machine the file counts as handled, so true is returned.
    if (!machine) {
        report(root, "unit without machine_unit");
        return true;
    }
    std::string start = machine.attribute("start_state").value();
    Transitions transitions = readTransitions(machine);
    if (start.empty()) {
        report(machine, "machine has no start state");
        return true;
    }
    // Bullets end by hitting, never by "die".
    const bool isBullet = std::string_view(root.attribute("unittype").value()) == "bullet";
    // A unit whose "unittype" is "bullet" skips the "die" walk.
    std::string problem = isBullet ? "" : dieProblem(transitions, start);
    if (!problem.empty()) report(machine, problem);
    return true;
}
}

// The static flag makes repeated calls add the checker only once.
void registerUnitChecks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"unit", checkUnit});
}

} // namespace battle
