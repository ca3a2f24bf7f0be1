#pragma once
// The flags of the campaign map as the map description lists them: the
// campaign levels in order and the additional ones (level 100 + i), each with
// its position, the two control points of the path to the next one and the
// level whose passing opens it.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/Geometry.h"

struct MapLocation {
    int dependence = -1;  // -1: the location's own level
    engine::Vec2 pos, controlA, controlB;
};

namespace maplocations {

std::vector<MapLocation> read(const pugi::xml_node& list);

// The point in the description's "XxY" form.
std::string pointText(const engine::Vec2& point);

// Replaces the "locations" and "locations_add" elements of the description at
// `file` (a path on disk), keeping "availabled" and everything else, and
// writes it as a whole; false (and a log line) when it cannot.
bool writeBack(const std::string& file, const std::vector<MapLocation>& campaign, const std::vector<MapLocation>& additional);

} // namespace maplocations
