#pragma once
// The level flags of the campaign map and the dotted paths between them: a
// flag per location, its template chosen by the level's progress in the
// store, the path from the previous campaign flag bright once it is passed
// and drawn dot by dot the first time it opens.
#include <string>
#include <utility>
#include <vector>

#include "campaign/map/MapLocations.h"
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"

class MapLayer;
class ScrollMenu;

class MapFlags {
public:
    explicit MapFlags(MapLayer& layer);
    ~MapFlags();

    // The template a level's flag is built from, by the progress in the store.
    static std::string flagTemplate(int level, int dependence, int levelPassed);
    static bool isLocked(const std::string& flagTemplate);
    // Normal and hard stars of the level.
    static int totalStars(int level);

    // Makes the flags menu on the map node; it scrolls with the map.
    void create(engine::Node* map);
    // Removes every flag and path dot and builds them again from the store.
    void build();

    ScrollMenu* menu() const { return menu_.get(); }
    const std::vector<engine::IntrusivePtr<engine::Sprite>>& dots() const { return dots_; }
    // The flag of a level, named "level<N>" in the flags menu; null when absent.
    engine::Node* getFlag(int level) const;
    // The template each built flag came from, by level.
    const std::string& getFlagTemplateUsed(int level) const;

private:
    void buildFlag(int level, size_t index, const MapLocation& location, bool additional, int levelPassed);
    void buildPath(int level, bool bright, bool animated);

    MapLayer& layer_;
    engine::IntrusivePtr<ScrollMenu> menu_;
    std::vector<engine::IntrusivePtr<engine::Sprite>> dots_;
    std::vector<std::pair<int, std::string>> templatesUsed_;
};
