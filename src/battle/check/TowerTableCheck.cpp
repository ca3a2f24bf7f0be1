#include "battle/check/TowerTableCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "battle/common/ContentRanges.h"
#include "battle/common/DescriptionChain.h"
#include "battle/economy/mlTowersInfo.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"

namespace battle {
namespace {

namespace ranges = battle::ranges;



// Far beyond any real tower; a typo there should not make the check walk a billion names.
constexpr int kMaxLevels = 100;

std::string levelFile(const std::string& tower, int level) {
    return "ini/units/towers/" + tower + std::to_string(level) + ".xml";
}

// Towers are the root's children with a "name"; others ("laboratory_upgrade") are table values.
template <typename Visit>
void forEachTower(const pugi::xml_node& root, Visit visit) {
    for (pugi::xml_node element : root.children())
        if (element.type() == pugi::node_element && element.attribute("name")) visit(element);
}

// The towers the battle's build ring offers: the items of its menu (and their "_un" twins).
constexpr const char* kBuildRing = "ini/gamescene/menucreatetower.xml";

std::optional<std::set<std::string>> buildRingItems() {
    pugi::xml_document doc;
    if (!descriptionExists(kBuildRing) || !xmlLoader::readDescription(kBuildRing, doc, ReadNotes::quiet)) return std::nullopt;
    std::set<std::string> names;
    pugi::xml_node menu = doc.find_node([](const pugi::xml_node& n) {
        return std::string_view(n.name()) == "node" && std::string_view(n.attribute("name").value()) == "menu";
    });
    for (pugi::xml_node item : menu.child("children").children("node")) names.insert(item.attribute("name").value());
    return names;
}

} // namespace

void checkTowerTable(const std::string& file, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return;  // the framework reports bad XML
    auto report = [&](const pugi::xml_node& at, const std::string& message) {
        out.push_back({file, xmlcheck::lineOf(text, at.offset_debug()), message});
    };
    const std::optional<std::set<std::string>> ring = buildRingItems();
    forEachTower(doc.document_element(), [&](const pugi::xml_node& element) {
        const std::string name = element.attribute("name").value();
        const bool offered = element.child("availabledForBuild").attribute("value").as_bool(false);
        if (offered && ring && (!ring->count(name) || !ring->count(name + "_un")))
            report(element, "tower [" + name + "] is offered for building but the build ring (" + kBuildRing +
                                ") has no item [" + (ring->count(name) ? name + "_un" : name) + "]");
        pugi::xml_node costElement = element.child("cost");
        std::string badPart;
        const std::vector<int> costs = mlTowersInfo::parseCosts(costElement.text().get(), &badPart);
        if (!badPart.empty())
            report(costElement, "tower [" + name + "] has a bad number in its cost list [" + badPart + "]");
        else if (costs.empty())
            report(costElement ? costElement : element, "tower [" + name + "] has no cost list");
        for (int cost : costs)
            if (cost < ranges::kGold.low || cost > ranges::kGold.high)
                report(costElement, "tower [" + name + "] cost [" + std::to_string(cost) + "] is outside 0.." +
                                        std::to_string(int(ranges::kGold.high)) + ", read as " +
                                        std::to_string(int(std::clamp<float>(float(cost), ranges::kGold.low, ranges::kGold.high))));

        const std::string first = levelFile(name, 1);
        DescriptionChain unit;
        if (!descriptionExists(first)) {
            report(element, "tower [" + name + "] level file not found [" + first + "]");
            return;
        }
        if (!unit.read(first)) {
            // Its XML error is reported with the file itself.
            report(element, "tower [" + name + "] level file cannot be read [" + first + "]");
            return;
        }
        const pugi::xml_attribute maxLevelText = unit.attribute("", "maxlevel");
        const int maxLevel = maxLevelText ? numbertext::integer(maxLevelText.value()).value : 1;
        if (maxLevel > kMaxLevels) {
            report(element, "tower [" + name + "] has maxlevel [" + std::to_string(maxLevel) + "] in " + first +
                                ", more than " + std::to_string(kMaxLevels));
            return;
        }
        for (int level = 2; level <= maxLevel; ++level)
            if (!descriptionExists(levelFile(name, level)))
                report(element, "tower [" + name + "] level file not found [" + levelFile(name, level) + "]");
        if (costs.size() > static_cast<size_t>(std::max(maxLevel, 1)))
            report(costElement, "tower [" + name + "] has " + std::to_string(costs.size()) +
                                    " costs but its maxlevel is " + std::to_string(std::max(maxLevel, 1)));
    });
}

std::set<std::string> towerTableNames() {
    std::set<std::string> names;
    const std::string path = "ini/towers.xml";
    pugi::xml_document doc;
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc)) return names;
    forEachTower(doc.document_element(), [&](const pugi::xml_node& element) { names.insert(element.attribute("name").value()); });
    return names;
}

} // namespace battle
