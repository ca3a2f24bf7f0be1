#include "battle/check/UnitCheck.h"

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>

#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Loader.h"

namespace battle {
namespace {
using Transitions = std::map<std::string, std::map<std::string, std::string>>;  // state -> event -> state

// Only the first attribute of a transition element counts, as the machine reads it.
Transitions readTransitions(const pugi::xml_node& machine) {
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
    std::set<std::string> seen;
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        std::string state = todo.back();
        todo.pop_back();
        if (!seen.insert(state).second || state == "death") continue;
        auto it = transitions.find(state);
        if (it == transitions.end()) continue;
        for (auto& [event, next] : it->second) todo.push_back(next);
    }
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

bool checkUnit(const std::string& path, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "unit") return false;

    auto report = [&](const pugi::xml_node& at, const std::string& message) {
        out.push_back({path, at ? xmlcheck::lineOf(text, at.offset_debug()) : 0, message});
    };
    std::string bullet = root.attribute("bullet").value();
    if (!bullet.empty() && bullet.find("##") == std::string::npos && !descriptionExists(bullet))
        report(root, "bullet file not found [" + bullet + "]");

    pugi::xml_node machine = root.child("machine_unit");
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
    std::string problem = isBullet ? "" : dieProblem(transitions, start);
    if (!problem.empty()) report(machine, problem);
    return true;
}
}

void registerUnitChecks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"unit", checkUnit});
}

} // namespace battle
