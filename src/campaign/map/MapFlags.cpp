/*
 * Builds the campaign map's level flags and path dots from the location lists MapLayer holds and
 * the progress in UserData. build clears everything and then, for each campaign location followed
 * by each additional one, calls buildFlag. buildFlag picks a template from completion, stars and
 * the passed count, loads it from XML with macros set only around the load, names the item and
 * wires it to MapLayer::pressLevel, and records the template used. For campaign levels above 0,
 * buildPath lays dots along the curve from the previous location. The flag at the passed position
 * and the one before it run one-time appearance events whose state is kept in the store.
 */
#include "campaign/map/MapFlags.h"

#include <algorithm>

#include "campaign/CampaignSeams.h"
#include "campaign/map/MapEditor.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapPath.h"
#include "engine/Log.h"
#include "ml/actions/ActionParser.h"
#include "ml/resources/ImageManager.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

namespace {
namespace macros = xmlLoader::macros;

// Opacity of path dots: full once the passed count has reached the path's level, faint before
// that.
constexpr int kDotOpacityBright = 255;
constexpr int kDotOpacityDim = 48;

const char* const kFlagOpen = "ini/mapscene/flag0.xml";
const char* const kFlagWon = "ini/mapscene/flag1.xml";
const char* const kFlagWonHard = "ini/mapscene/flag2.xml";
const char* const kFlagLocked = "ini/mapscene/flag0_nonactive.xml";
const char* const kFlagBonus = "ini/mapscene/flag3_bonus.xml";

// A stored text read as a number, with its default when absent.
int storedNumber(const std::string& key, int fallback) {
    // The text is read first so that an unset key gives the fallback; only a present text is
    // parsed by getInt.
    const std::string text = UserData::shared().getString(key);
    if (text.empty()) return fallback;
    return UserData::shared().getInt(key, fallback);
}
}

MapFlags::MapFlags(MapLayer& layer) : layer_(layer) {}
MapFlags::~MapFlags() = default;

std::string MapFlags::flagTemplate(int level, int dependence, int passed) {
    // Completion decides first, and more than 3 stars means some hard stars were won: 3 normal
    // plus 1 hard gives 4, which selects the hard template. Otherwise a level is locked while the
    // passed count is below its dependence, or below its own number when the dependence is -1.
    // With passed 4, level 5 is locked and level 4 is open. Open levels numbered from
    // kAdditionalOffset get the bonus template.
    if (UserData::shared().isLevelComplete(level)) return totalStars(level) > 3 ? kFlagWonHard : kFlagWon;
    if (passed < (dependence == -1 ? level : dependence)) return kFlagLocked;
    return level >= MapLayer::kAdditionalOffset ? kFlagBonus : kFlagOpen;
}

bool MapFlags::isLocked(const std::string& flagTemplate) { return flagTemplate == kFlagLocked; }

int MapFlags::totalStars(int level) {
    return UserData::shared().getLevelStars(level, 0) + UserData::shared().getLevelStars(level, 1);
}

void MapFlags::create(engine::Node* map) {
    menu_ = ScrollMenu::create();
    menu_->setName("flags");
    menu_->setScrollEnabled(false);
    menu_->setScissorEnabled(false);
    map->addChild(menu_.get(), 1);
}

void MapFlags::build() {
    // Dots are added to the menu as plain children and are removed through the kept list; the
    // flags go with removeAllItems.
    for (auto& dot : dots_) dot->removeFromParent();
    dots_.clear();
    menu_->removeAllItems();
    templatesUsed_.clear();
    const int passed = UserData::shared().levelPassed();
    const auto& locations = layer_.getLocations();
    const auto& additional = layer_.getAdditionalLocations();
    // Campaign levels are numbered by their index and additional ones from kAdditionalOffset;
    // pressLevel relies on the same numbering.
    for (size_t i = 0; i < locations.size(); ++i) buildFlag(static_cast<int>(i), i, locations[i], false, passed);
    for (size_t i = 0; i < additional.size(); ++i)
        buildFlag(MapLayer::kAdditionalOffset + static_cast<int>(i), i, additional[i], true, passed);
    // Erased once every flag is loaded, so the macro does not reach later loads.
    macros::erase("flag_delay_appearance");
    // The passed level's path is marked as shown after the loop. Its dots therefore animate in
    // this build only, and the next build draws them still.
    UserData::shared().setInt(progress::mapPathShown(passed), 1);
    layer_.editor().redrawMarks();
}

void MapFlags::buildFlag(int level, size_t index, const MapLocation& location, bool additional, int passed) {
    const std::string templ = flagTemplate(level, location.dependence, passed);
    templatesUsed_.emplace_back(level, templ);
    // Capped at 6 so at most star_visible1 to star_visible6 are set. For example, 3 normal plus 2
    // hard stars sets 1 to 5.
    const int stars = std::min(totalStars(level), 6);
    // These macros are set only around the load and erased right after it, so they reach this
    // flag's description and no other.
    macros::set("flag_position", maplocations::pointText(location.pos));
    for (int k = 1; k <= stars; ++k) macros::set("star_visible" + std::to_string(k), "yes");
    macros::set("fuel_for_level", std::to_string(campaign::levelInfo().entryCost(level)));
    engine::IntrusivePtr<engine::Node> node;
    if (descriptionExists(templ)) node = xmlLoader::load_node(templ);
    else engine::log("map: flag description not found [" + templ + "]; level " + std::to_string(level) + " has no flag");
    macros::erase("flag_position");
    for (int k = 1; k <= stars; ++k) macros::erase("star_visible" + std::to_string(k));
    macros::erase("fuel_for_level");

    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    // A description that loads as some other kind of node gets no flag, because only a menu item
    // can be pressed.
    if (node && !item) engine::log("map: [" + templ + "] is no menu item; level " + std::to_string(level) + " has no flag");
    if (item) {
        item->setName("level" + std::to_string(level));
        item->setPosition(location.pos);
        MapLayer* layer = &layer_;
        item->setCallback(engine::whileAlive(layer_.lifeToken().watch(), [layer, level, additional](engine::Ref*) {
            layer->pressLevel(level, additional, false);
        }));
        menu_->addItem(item);
    }

    // Paths run only between campaign locations: level 0 has no predecessor and additional levels
    // get none. The path is built even when the flag failed to load.
    if (!additional && level > 0) {
        const bool animated = level == passed && UserData::shared().getInt(progress::mapPathShown(passed), 0) == 0;
        buildPath(level, passed >= level, animated);
    }
    if (!item) return;
    // The position within the flag's own list is compared with the passed count; the flag at that
    // position is the next to play.
    const int position = static_cast<int>(index);
    if (position == passed) {
        // Each one-time event has its own store key, so the newly opened flag and the one just won
        // keep separate state.
        if (storedNumber(progress::mapFlagAppearance(level), progress::kMapFlagAppearanceDefault) != 0) {
            UserData::shared().setString(progress::mapFlagAppearance(level), "no");
            item->runEvent("appearance");
        }
        // showself runs on every build for the flag at the passed position, after any one-time
        // appearance.
        item->runEvent("showself");
    }
    if (position == passed - 1 && storedNumber(progress::mapFlagAppearancePassed(level), progress::kMapFlagAppearanceDefault) != 0) {
        item->runEvent("firstappearance");
        UserData::shared().setString(progress::mapFlagAppearancePassed(level), "no");
    }
}

void MapFlags::buildPath(int level, bool bright, bool animated) {
    const auto& locations = layer_.getLocations();
    // Needs 1 <= level < locations.size(). buildFlag only calls this for campaign levels above 0,
    // whose level equals their index.
    const MapLocation& from = locations[static_cast<size_t>(level - 1)];
    const MapLocation& to = locations[static_cast<size_t>(level)];
    const std::vector<engine::Vec2> points =
        mappath::dots(mappath::polyline(from.pos, from.controlA, from.controlB, to.pos));
    const size_t count = points.size();
    for (size_t k = 0; k < count; ++k) {
        engine::Sprite* dot = ImageManager::shared().sprite("images::mapscene/point.png");
        // Stops at the first missing image, and the dots already placed stay.
        if (!dot) return;  // logged by the image service
        dot->setPosition(points[k]);
        dot->setOpacity(bright ? kDotOpacityBright : kDotOpacityDim);
        menu_->addChild(dot, -1);  // under the flags and their stars
        dots_.emplace_back(dot);
        if (!animated) continue;
        // Each dot waits 2 plus its share of another 2. With 10 dots, dot 0 gets 2.0, dot 5 gets
        // 3.0 and dot 9 gets 3.8.
        macros::set("predelay", std::to_string(float(k) * (2.0f / float(count)) + 2.0f));
        if (auto action = xmlLoader::load_action_file("ini/mapscene/actionpath.xml")) dot->runAction(action.get());
        macros::erase("predelay");
    }
}

engine::Node* MapFlags::getFlag(int level) const {
    return menu_ ? menu_->getItemByName("level" + std::to_string(level)) : nullptr;
}

const std::string& MapFlags::getFlagTemplateUsed(int level) const {
    // A static empty string lets a reference be returned for a level with no built flag.
    static const std::string none;
    for (auto& entry : templatesUsed_)
        if (entry.first == level) return entry.second;
    return none;
}
