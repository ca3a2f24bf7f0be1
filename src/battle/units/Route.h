#pragma once
// Route points as the map file writes them, the routes the board keeps, and
// the choice of a route for a spawned unit.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Geometry.h"

namespace battle {

// Where dynamic points read their position from: the board's route unit.
class RouteUnitTracker {
public:
    virtual ~RouteUnitTracker() = default;
    // Stores the route unit's current position on the board and returns where
    // it is kept; null when the board has no route unit.
    virtual const engine::Vec2* trackRouteUnit() = 0;
};

struct RoutePoint {
    engine::Vec2 position;
    int triggerCount = 0;
    float triggerRadius = 0;
    // Key-value text, e.g. "event:on_bridge".
    std::string message;
    bool dynamic = false;
    // Set while a dynamic point follows the route unit; owned by the board.
    const engine::Vec2* follow = nullptr;

    engine::Vec2 currentPosition() const { return follow ? *follow : position; }
};

using RoutePoints = std::vector<RoutePoint>;

struct Route {
    int index = 0;
    int layer = 0;
    RoutePoints main, left, right;
};

// The children of a "main", "left" or "right" element, in document order.
RoutePoints readRoutePoints(const pugi::xml_node& list);
// One child of "routes": "name" index, "type" layer and the three lists.
Route readRoute(const pugi::xml_node& element);

// The points a spawned unit of `layer` walks. `routeIndex` is a position in
// `routes`; subtype 0 main, 1 left, 2 right, -1 random, anything else main.
// Empty when no route has the unit's layer: the unit then reports its route
// end at once instead of standing on the field.
RoutePoints chooseRoute(const std::vector<Route>& routes, int layer, int routeIndex, int subtype);

} // namespace battle
