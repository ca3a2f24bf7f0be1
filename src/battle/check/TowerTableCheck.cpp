/*
 * Checks the tower table as text and lists the tower names of "ini/towers.xml". checkTowerTable
 * parses the text, reads the build ring once, and visits each named child of the root element. For
 * each tower it checks the ring slot pictures, the cost list and its range, the level files and
 * "maxlevel" from the first level file, and whether there are more costs than levels. Each finding
 * is added to `out` with the file and the line of the offending node. A missing or unreadable
 * first level file ends the checks for that tower only.
 */
#include "battle/check/TowerTableCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/common/ContentRanges.h"
#include "battle/common/DescriptionChain.h"
#include "battle/economy/mlTowersInfo.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourceCheck.h"

namespace battle {
namespace {

namespace ranges = battle::ranges;



// Far beyond any real tower; a typo there should not make the check walk a billion names.
constexpr int kMaxLevels = 100;

// Name and level are joined with no separator, so ("archer", 2) gives
// "ini/units/towers/archer2.xml".
std::string levelFile(const std::string& tower, int level) {
    return "ini/units/towers/" + tower + std::to_string(level) + ".xml";
}

// Towers are the root's children with a "name"; others ("laboratory_upgrade") are table values.
template <typename Visit>
void forEachTower(const pugi::xml_node& root, Visit visit) {
    // Comments, text nodes and elements without a "name" attribute are skipped.
    for (pugi::xml_node element : root.children())
        if (element.type() == pugi::node_element && element.attribute("name")) visit(element);
}

// The battle's build ring makes a slot for every tower offered, from its slot
// templates with the macro slot_tower set to the tower's name: a tower whose
// slot picture no atlas holds has no place in the ring. The slot pictures, by
// template, with "##slot_tower##" still in them; nullopt when the ring cannot be read.
constexpr const char* kBuildRing = "ini/gamescene/menucreatetower.xml";

// Returns nullopt only when the ring file is missing or unreadable. If the ring reads but neither
// template can be read, the result is an empty vector, which the caller reports.
std::optional<std::vector<std::string>> buildRingPictures() {
    pugi::xml_document ring;
    if (!descriptionExists(kBuildRing) || !xmlLoader::readDescription(kBuildRing, ring, ReadNotes::quiet))
        return std::nullopt;
    std::vector<std::string> pictures;
    // Each key that is missing, empty or unreadable is skipped, so the result holds zero, one or
    // two pictures.
    for (const char* key : {"slot_template", "slot_template_un"}) {
        const std::string path = ring.document_element().child("paramcollection").child(key).attribute("value").value();
        pugi::xml_document slot;
        if (path.empty() || !xmlLoader::readDescription(path, slot, ReadNotes::quiet)) continue;
        pictures.push_back(slot.document_element().attribute("imageN").value());
    }
    return pictures;
}

// Replaces every macro occurrence. For example, "slot_##slot_tower##.png" with "archer" gives
// "slot_archer.png".
std::string forTower(std::string text, const std::string& tower) {
    static const std::string macro = "##slot_tower##";
    // The next search starts after the inserted name, so a name that itself contains the macro
    // cannot make the loop run forever.
    for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + tower.size()))
        text.replace(at, macro.size(), tower);
    return text;
}

} // namespace

void checkTowerTable(const std::string& file, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return;  // the framework reports bad XML
    auto report = [&](const pugi::xml_node& at, const std::string& message) {
        out.push_back({file, xmlcheck::lineOf(text, at.offset_debug()), message});
    };
    // The ring is read once per check and shared by every tower; nullopt silently skips both ring
    // checks below.
    const std::optional<std::vector<std::string>> ring = buildRingPictures();
    forEachTower(doc.document_element(), [&](const pugi::xml_node& element) {
        const std::string name = element.attribute("name").value();
        const bool offered = element.child("availabledForBuild").attribute("value").as_bool(false);
        if (offered && ring && ring->empty())
            report(element, "tower [" + name + "] is offered for building but the build ring (" + kBuildRing +
                                ") names no slot template");
        // When the tower is not offered or there is no ring, this loops over an empty vector, so
        // nothing is reported.
        for (const std::string& picture : offered && ring ? *ring : std::vector<std::string>{})
            if (std::string missing = xmlcheck::missingImage(forTower(picture, name)); !missing.empty())
                report(element, "tower [" + name + "] is offered for building but has no place in the build ring: " +
                                    missing);
        pugi::xml_node costElement = element.child("cost");
        std::string badPart;
        // A bad part is reported in place of "no cost list", so an unreadable list is never also
        // reported as missing.
        const std::vector<int> costs = mlTowersInfo::parseCosts(costElement.text().get(), &badPart);
        if (!badPart.empty())
            report(costElement, "tower [" + name + "] has a bad number in its cost list [" + badPart + "]");
        else if (costs.empty())
            report(costElement ? costElement : element, "tower [" + name + "] has no cost list");
        // The message also shows the clamped value the game reads; for example, a cost of -5 is
        // read as 0.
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
        // The value is looked up through the template chain, so a template's "maxlevel" counts
        // when the file has none.
        const pugi::xml_attribute maxLevelText = unit.attribute("", "maxlevel");
        // A missing attribute counts as one level.
        const int maxLevel = maxLevelText ? numbertext::integer(maxLevelText.value()).value : 1;
        // Stopping here keeps the loop below short and skips the cost comparison for that tower.
        if (maxLevel > kMaxLevels) {
            report(element, "tower [" + name + "] has maxlevel [" + std::to_string(maxLevel) + "] in " + first +
                                ", more than " + std::to_string(kMaxLevels));
            return;
        }
        // Level 1 was already found above; a maxlevel of 1 or less checks nothing more.
        for (int level = 2; level <= maxLevel; ++level)
            if (!descriptionExists(levelFile(name, level)))
                report(element, "tower [" + name + "] level file not found [" + levelFile(name, level) + "]");
        // A maxlevel of 0 or below still allows one cost. For example, maxlevel 3 with costs
        // "10,20,30,40" is reported as 4 costs against 3.
        if (costs.size() > static_cast<size_t>(std::max(maxLevel, 1)))
            report(costElement, "tower [" + name + "] has " + std::to_string(costs.size()) +
                                    " costs but its maxlevel is " + std::to_string(std::max(maxLevel, 1)));
    });
}

// Returns an empty set when the table is missing or unreadable; only elements that have a "name"
// attribute are counted.
std::set<std::string> towerTableNames() {
    std::set<std::string> names;
    const std::string path = "ini/towers.xml";
    pugi::xml_document doc;
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc)) return names;
    forEachTower(doc.document_element(), [&](const pugi::xml_node& element) { names.insert(element.attribute("name").value()); });
    return names;
}

} // namespace battle
