/*
 * Checks level map files, and hands the tower table to its own checker, reporting each problem
 * with the line of its element. MapChecker runs once per map: check reads the routes first,
 * because the route names, their count and the layers by position that checkRoutes fills are what
 * the wave and level-unit checks later look up. Each problem goes to the shared output, and those
 * marked as refusing also go to a separate list, which levelRefusals turns into text for the mode
 * about to be played. registerMapChecks adds the file-kind hook that checkMapsAndTowers answers.
 */
#include "battle/check/MapCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <climits>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "battle/common/ContentRanges.h"
#include "battle/common/NameList.h"
#include "battle/check/TowerTableCheck.h"
#include "battle/economy/mlUnitInfo.h"
#include "engine/FileUtils.h"
#include "engine/Geometry.h"
#include "ml/text/NumberText.h"
#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"

namespace battle {
namespace {

namespace ranges = battle::ranges;

// The screen the maps are drawn for: the bounds of a map whose picture cannot be read.
constexpr engine::Size kDesignSize{1366, 768};

// Packed copies reach the checker as "dat/x.dat (ini/maps/map1.xml)"; the kind goes by the name inside.
std::string descriptionName(const std::string& label) {
    // Takes the name between the last " (" and the closing parenthesis: "dat/x.dat
    // (ini/maps/map1.xml)" gives "ini/maps/map1.xml"; a label without that ending is returned as
    // it is.
    const size_t open = label.rfind(" (");
    if (open != std::string::npos && !label.empty() && label.back() == ')')
        return label.substr(open + 2, label.size() - open - 3);
    return label;
}

// %g drops trailing zeros, so 1366 shows as 1366 and 12.5 as 12.5.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Only element children count, so comments and text between points are not taken for route points;
// a null node gives 0.
size_t elementCount(const pugi::xml_node& list) {
    size_t count = 0;
    for (pugi::xml_node child : list.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

std::string unitFile(const std::string& name) { return "ini/units/" + name + ".xml"; }

std::string mapImage(int number) { return "images/maps/map" + std::to_string(number) + ".jpg"; }

// The size of the background picture the battle shows for map `number`.
engine::Size mapImageSize(int number) {
    const std::string path = mapImage(number);
    auto bytes = engine::FileUtils::getInstance()->getStringFromFile(path);
    // Empty, unread or oversized data falls back to the design size; the INT_MAX bound is needed
    // because SDL_RWFromConstMem takes an int length.
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT_MAX)) return kDesignSize;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // Passing 1 lets IMG_Load_RW close the stream itself, so only the surface is freed here.
    SDL_Surface* image = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!image) return kDesignSize;
    engine::Size size(static_cast<float>(image->w), static_cast<float>(image->h));
    SDL_FreeSurface(image);
    return size;
}

// Problems that keep a level from being played (the game refuses it) are
// also collected apart, for the mode played when one is given.
enum class Refuses { No, Yes };

// Holds references to the text and the output, so both must outlive it; the route sets and
// refusals are never cleared, so a second check call would still see the first one's routes.
class MapChecker {
public:
    // A playedMode of -1 means no mode is being played: wave problems then refuse nothing, though
    // missing routes and routes without points still go to the refusal list.
    MapChecker(std::string file, const std::string& text, std::vector<xmlcheck::Problem>& out, int playedMode = -1)
        : file_(std::move(file)), text_(text), out_(out), playedMode_(playedMode) {}

    void check(const pugi::xml_node& root, int level) {
        pugi::xml_node routes = root.child("routes");
        pugi::xml_node places = root.child("towerplaces");
        pugi::xml_node waves = root.child("waves");
        if (!routes) report(root, "missing element [routes]", Refuses::Yes);
        else if (elementCount(routes) == 0) report(routes, "no route in [routes]", Refuses::Yes);
        if (!places) report(root, "missing element [towerplaces]");
        // Hard mode plays its own waves when the level has them.
        pugi::xml_node hardWaves = root.child("waves_hard");
        // Mode 1 plays waves_hard when it exists; otherwise, and in every other mode, the plain
        // waves. played_ is null when the chosen element is missing.
        played_ = playedMode_ == 1 && hardWaves ? hardWaves : waves;
        // Missing waves refuse only when a mode is given and nothing is left to play: in hard mode
        // with waves_hard present, a missing [waves] is still reported but refuses nothing.
        if (!waves) report(root, "missing element [waves]", playedMode_ >= 0 && !played_ ? Refuses::Yes : Refuses::No);

        checkRoutes(routes);
        pugi::xml_attribute index = root.attribute("index");
        // The index attribute names the picture, otherwise the level number from the file name; a
        // negative number skips the existence check.
        const int picture = index ? numbertext::integer(index.value()).value : level;
        if (picture >= 0 && !engine::FileUtils::getInstance()->isFileExist(mapImage(picture)))
            report(root, "map picture not found [" + mapImage(picture) + "]");
        // Places are measured against the picture's real size, or 1366x768 when it cannot be read.
        checkTowerPlaces(places, mapImageSize(picture));
        checkExcludes(root);
        // Without a routes element every route position would be reported again.
        const bool checkPositions = static_cast<bool>(routes);
        checkWaves(waves, "wave", checkPositions);
        checkWaves(hardWaves, "hard wave", checkPositions);
        // Both unit sections are checked against the same set of route names.
        checkLevelUnits(root.child("units"));
        checkLevelUnits(root.child("units_hard"));
    }

    const std::vector<xmlcheck::Problem>& refusals() const { return refusals_; }

private:
    void report(const pugi::xml_node& at, const std::string& message, Refuses refuses = Refuses::No) {
        out_.push_back({file_, at ? xmlcheck::lineOf(text_, at.offset_debug()) : 0, message});
        // The refusal copies the entry just added, so both lists carry the same file, line and
        // text.
        if (refuses == Refuses::Yes) refusals_.push_back(out_.back());
    }

    // Fills routeIndexes_ and routeLayers_, which the wave and level-unit checks look up, so it
    // must run before them.
    void checkRoutes(const pugi::xml_node& routes) {
        for (pugi::xml_node route : routes.children()) {
            if (route.type() != pugi::node_element) continue;
            const int index = numbertext::integer(route.attribute("name").value()).value;
            const std::string label = "route [" + std::to_string(index) + "]";
            // The board keeps the first route of an index and drops the rest.
            if (!routeIndexes_.insert(index).second) {
                report(route, "duplicate route index [" + std::to_string(index) + "]");
                // A duplicate is not added to routesByIndex_, so positions count only the first
                // route kept for each index.
                continue;
            }
            const size_t mainPoints = elementCount(route.child("main"));
            // No main points refuses the level; exactly one point is reported without refusing.
            if (mainPoints == 0) report(route, label + " has no points: its enemies would stand where they enter", Refuses::Yes);
            else if (mainPoints < 2) report(route, label + " has fewer than two points");
            routesByIndex_.emplace_back(index, layerOfRoute(route));
            // A missing side counts 0 and passes; only a side with exactly one point is reported.
            for (const char* side : {"left", "right"})
                if (elementCount(route.child(side)) == 1)
                    report(route.child(side), label + " [" + side + "] has fewer than two points");
            for (const char* side : {"main", "left", "right"})
                if (elementCount(route.child(side)) > size_t(ranges::kMaxRoutePoints))
                    report(route.child(side), label + " [" + side + "] has more than " +
                                                  std::to_string(ranges::kMaxRoutePoints) +
                                                  " points: the game reads the first " +
                                                  std::to_string(ranges::kMaxRoutePoints));
        }
        // Sorting by index gives the board's positions: routes named 2, 0 and 5 in file order
        // become positions 0, 1 and 2 for indexes 0, 2 and 5.
        std::stable_sort(routesByIndex_.begin(), routesByIndex_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : routesByIndex_) routeLayers_.push_back(entry.second);
    }

    void checkTowerPlaces(const pugi::xml_node& places, const engine::Size& size) {
        int position = 0;
        for (pugi::xml_node place : places.children()) {
            if (place.type() != pugi::node_element) continue;
            const float x = numbertext::decimal(place.attribute("x").value()).value;
            const float y = numbertext::decimal(place.attribute("y").value()).value;
            std::string name = place.attribute("name").value();
            // An unnamed place is named by its order among the elements, so the third place reads
            // as [2].
            if (name.empty()) name = std::to_string(position);
            ++position;
            // Edges count as inside: on a 1366x768 map an x of 1366 passes and 1366.5 is reported.
            if (x < 0 || y < 0 || x > size.width || y > size.height)
                report(place, "tower place [" + name + "] at (" + number(x) + ", " + number(y) +
                                  ") is outside the map (" + number(size.width) + "x" + number(size.height) + ")");
        }
    }

    // Each mode reads its own element, or the root when that is missing.
    void checkExcludes(const pugi::xml_node& root) {
        // The tower names are read once, and only when some mode has an exclude attribute.
        std::set<std::string> towers;
        bool towersRead = false;
        std::set<pugi::xml_node> seen;
        for (const char* mode : {"normal", "hard"}) {
            pugi::xml_node params = root.child(mode);
            if (!params) params = root;
            // When both mode elements are missing both fall back to the root, and the seen set
            // keeps its attribute from being checked twice.
            if (!seen.insert(params).second) continue;
            pugi::xml_attribute exclude = params.attribute("exclude");
            if (!exclude) continue;
            if (!towersRead) {
                towers = towerTableNames();
                towersRead = true;
            }
            // Without a tower table nothing is offered, so nothing can be wrongly excluded.
            if (towers.empty()) return;
            // Each name the list yields that the table lacks is reported on the element that holds
            // the attribute.
            for (const std::string& name : nameList(exclude.value()))
                if (!towers.count(name)) report(params, "excluded tower not in the tower table [" + name + "]");
        }
    }

    // The resource bounds are tested first, so a path outside them is never looked up; the source,
    // a template path, appears only in the not-found message.
    void checkUnitFile(const pugi::xml_node& at, const std::string& who, const std::string& name,
                       const std::string& source = "", Refuses refuses = Refuses::No) {
        const std::string path = unitFile(name);
        if (!xmlLoader::isInsideResources(path))
            report(at, who + " unit file outside the resources [" + path + "]", refuses);
        else if (!descriptionExists(path))
            report(at, who + " unit file not found [" + path + "]" + (source.empty() ? "" : " (from " + source + ")"),
                   refuses);
    }

    // A position indexes the board's list of kept routes, so with 3 routes the valid values are 0
    // to 2 and routeindex 3 is reported.
    void checkRoutePosition(const pugi::xml_node& at, const std::string& who, int position, Refuses refuses) {
        const int count = static_cast<int>(routeIndexes_.size());
        if (position < 0 || position >= count)
            report(at, who + " routeindex [" + std::to_string(position) + "] is not a route position (" +
                           std::to_string(count) + " route" + (count == 1 ? "" : "s") + "): no wave icon shows",
                   refuses);
    }

    // The battle shows a wave's icon at the route its first enemy walks, when
    // that route is of the enemy's layer; without an icon the wave never starts.
    void checkWaveIcon(const pugi::xml_node& at, const std::string& who, const std::string& unit, int position,
                       Refuses refuses) {
        // Positions out of range and units whose file is missing are reported by the other checks,
        // so they are skipped here rather than reported twice.
        if (position < 0 || position >= static_cast<int>(routeLayers_.size())) return;
        const std::string path = unitFile(unit);
        if (!xmlLoader::isInsideResources(path) || !descriptionExists(path)) return;
        // The layers must be equal: an enemy of layer 1 on a route of type "sea" (layer 2) is
        // reported.
        const int layer = mlUnitInfo::shared().info(unit).layer;
        if (layer != routeLayers_[size_t(position)])
            report(at, who + " first enemy [" + unit + "] does not walk route position [" + std::to_string(position) +
                           "]'s layer: no wave icon shows",
                   refuses);
    }

    // Follows the generator's reading: a name on the wave wins over a template's and fills empty child
    // names; a child's non-zero routeindex wins over the wave's.
    void checkWaves(const pugi::xml_node& waves, const std::string& kind, bool checkPositions) {
        // Only the waves element the chosen mode plays can refuse the level; the other one's
        // problems are plain reports.
        const Refuses refuses = playedMode_ >= 0 && waves && waves == played_ ? Refuses::Yes : Refuses::No;
        // A missing element is not reported here, and its empty child list sends nothing through
        // the loop below.
        if (waves && !waves.child("wave")) report(waves, "no wave in [" + std::string(waves.name()) + "]", refuses);
        int index = 0;
        for (pugi::xml_node wave : waves.children("wave")) {
            // Waves are numbered by their order among wave elements, from 0.
            const std::string who = kind + " [" + std::to_string(index++) + "]";
            const std::string name = wave.attribute("name").value();
            const int waveRoute = numbertext::integer(wave.attribute("routeindex").value()).value;
            const std::string templatePath = wave.attribute("template").value();
            // Within one wave each unit file and each route position is checked once, however many
            // entries repeat them.
            std::set<std::string> namesSeen;
            std::set<int> routesSeen;
            // Only the first unit gets the icon check, and a flag still true after the entries
            // means the wave sent no enemy.
            bool first = true;
            auto unit = [&](const pugi::xml_node& at, const std::string& unitName, int position,
                            const std::string& source = "") {
                if (namesSeen.insert(unitName).second) checkUnitFile(at, who, unitName, source, refuses);
                if (first && checkPositions) checkWaveIcon(at, who, unitName, position, refuses);
                first = false;
            };
            auto route = [&](const pugi::xml_node& at, int position) {
                if (checkPositions && routesSeen.insert(position).second) checkRoutePosition(at, who, position, refuses);
            };

            // A template wave's route is checked before the template, so a route problem shows
            // even when the template cannot be used.
            if (!templatePath.empty()) {
                route(wave, waveRoute);
                if (!xmlLoader::isInsideResources(templatePath)) {
                    report(wave, who + " template outside the resources [" + templatePath + "]", refuses);
                    continue;
                }
                if (!descriptionExists(templatePath)) {
                    report(wave, who + " template not found [" + templatePath + "]", refuses);
                    continue;
                }
                pugi::xml_document doc;
                if (!xmlLoader::readDescription(templatePath, doc)) {
                    report(wave, who + " template cannot be read [" + templatePath + "]", refuses);
                    continue;
                }
                // A name on the wave replaces the template's enemies, so only that one is checked,
                // on the wave's route.
                if (!name.empty()) {
                    unit(wave, name, waveRoute);
                    continue;
                }
                // Every template entry walks the wave's own route; the template path is passed on
                // for the not-found message.
                for (pugi::xml_node entry : doc.document_element().children())
                    if (entry.type() == pugi::node_element)
                        unit(wave, entry.attribute("name").value(), waveRoute, templatePath);
                if (first) report(wave, who + " template gives no enemy [" + templatePath + "]", refuses);
            } else if (numbertext::integer(wave.attribute("count").value()).value > 0) {
                route(wave, waveRoute);
                unit(wave, name, waveRoute);
            } else {
                for (pugi::xml_node entry : wave.children()) {
                    if (entry.type() != pugi::node_element) continue;
                    const std::string own = entry.attribute("name").value();
                    const int entryRoute = numbertext::integer(entry.attribute("routeindex").value()).value;
                    // An entry's own name wins, else the wave's; a routeindex of 0 inherits the
                    // wave's, so with wave routeindex 2 an entry of 0 uses 2 and an entry of 1
                    // uses 1.
                    unit(entry, own.empty() ? name : own, entryRoute != 0 ? entryRoute : waveRoute);
                    route(entry, entryRoute != 0 ? entryRoute : waveRoute);
                }
                if (first) report(wave, who + " sends no enemy (no count and no entries)", refuses);
            }
        }
    }

    // Level units name routes by their "name" index, not by position.
    void checkLevelUnits(const pugi::xml_node& section) {
        // A missing section has no children, so nothing is checked.
        for (pugi::xml_node entry : section.children()) {
            if (entry.type() != pugi::node_element) continue;
            const std::string name = entry.attribute("name").value();
            checkUnitFile(entry, "level", name);
            pugi::xml_attribute route = entry.attribute("routeindex");
            // Matched against route names, not positions: with routes named 0, 2 and 5, routeindex
            // 2 passes and 1 is reported.
            if (route && !routeIndexes_.count(numbertext::integer(route.value()).value))
                report(entry, "level unit [" + name + "] routeindex [" + route.value() + "] matches no route");
        }
    }

    // sky gives 1, sea 2, any 3, and any other type, or none, gives 0.
    static int layerOfRoute(const pugi::xml_node& route) {
        const std::string type = route.attribute("type").value();
        return type == "sky" ? 1 : type == "sea" ? 2 : type == "any" ? 3 : 0;
    }

    std::string file_;
    // A reference: the caller's text must outlive the checker.
    const std::string& text_;
    std::vector<xmlcheck::Problem>& out_;
    const int playedMode_;
    // The waves element the played mode reads; null when that element is missing.
    pugi::xml_node played_;
    // Distinct route names as kept by checkRoutes; its size is the route count that positions are
    // checked against.
    std::set<int> routeIndexes_;
    // By position in the board's list: the routes ordered by index, duplicates dropped.
    std::vector<int> routeLayers_;
    // Pairs of route index and layer, in file order until checkRoutes sorts them.
    std::vector<std::pair<int, int>> routesByIndex_;
    // Copies of the problems marked as refusing the level.
    std::vector<xmlcheck::Problem> refusals_;
};

// Handles only the tower table and map files, choosing by the name inside a packed label but
// reporting under the full label; returns false for other files or text that does not parse. The
// map check runs without a played mode, and its refusal list is left unused.
bool checkMapsAndTowers(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    const std::string name = descriptionName(label);
    const bool table = name == "ini/towers.xml";
    const int level = table ? -1 : mapFileLevel(name);
    if (!table && level < 0) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()) || !doc.document_element()) return false;
    if (table)
        checkTowerTable(label, text, out);
    else
        MapChecker(label, text, out).check(doc.document_element(), level);
    return true;
}

} // namespace

// Checks the map for one mode and returns only the problems marked as refusing, as text lines.
std::vector<std::string> levelRefusals(const std::string& mapFile, int gameMode) {
    // The raw text gives the line numbers; it is absent when the file exists only packed.
    auto text = engine::FileUtils::getInstance()->getStringFromFile(mapFile);
    pugi::xml_document doc;
    // A packed copy alone serves too: the text is then the one the game reads.
    if (!xmlLoader::readDescription(mapFile, doc, ReadNotes::quiet) || !doc.document_element())
        return {mapFile + ": the level file cannot be read"};
    // With no raw text the parsed document is written back out raw, and line numbers then refer to
    // that text.
    std::string read;
    if (!text) {
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        read = out.str();
    }
    // Must stay alive while the checker runs, since the checker holds a reference to it.
    const std::string& source = text ? *text : read;
    std::vector<xmlcheck::Problem> all;
    MapChecker checker(mapFile, source, all, gameMode);
    // A file name that is not a map name gives level -1, so without an index attribute the picture
    // check is skipped.
    checker.check(doc.document_element(), mapFileLevel(mapFile));
    std::vector<std::string> lines;
    for (const auto& p : checker.refusals())
        lines.push_back(p.file + (p.line > 0 ? ":" + std::to_string(p.line) : "") + ": " + p.message);
    return lines;
}

// The whole path must match, so "maps/map7.xml" and "ini/maps/map7.xml.bak" give -1 while
// "ini/maps/map7.xml" gives 7.
int mapFileLevel(const std::string& path) {
    static const std::regex pattern(R"(ini/maps/map(\d+)(_d)?\.xml)");
    std::smatch match;
    if (!std::regex_match(path, match, pattern)) return -1;
    const numbertext::Reading<int> level = numbertext::integer(match[1].str());
    return level.clean ? level.value : -1;  // unclean: more digits than a level number holds
}

// The static flag makes later calls return at once, so the file-kind checker is added only once.
void registerMapChecks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"map", checkMapsAndTowers});
}

} // namespace battle
