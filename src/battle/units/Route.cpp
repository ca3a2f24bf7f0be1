/*
 * Reads route points and routes from the map's XML, with coordinates and radii bounded to the
 * content ranges and at most kMaxRoutePoints per list, and picks the point list a spawned unit
 * walks. chooseRoute narrows the routes to those of the unit's layer, then picks one route by
 * index and one of its three lists by subtype.
 */
#include "battle/units/Route.h"

#include <cstring>

#include "battle/common/ContentRanges.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "ml/xml/NumberAttributes.h"

namespace battle {
namespace {

// Unknown or missing types give layer 0.
int layerFromName(const char* name) {
    if (std::strcmp(name, "sky") == 0) return 1;
    if (std::strcmp(name, "sea") == 0) return 2;
    if (std::strcmp(name, "any") == 0) return 3;
    return 0;
}

// Any subtype other than 1 or 2 gives the main list.
const RoutePoints& listOf(const Route& route, int subtype) {
    if (subtype == 1) return route.left;
    if (subtype == 2) return route.right;
    return route.main;
}

} // namespace

RoutePoints readRoutePoints(const pugi::xml_node& list) {
    namespace ranges = battle::ranges;
    const ranges::Range& c = ranges::kCoordinate;
    RoutePoints points;
    for (pugi::xml_node child : list.children()) {
        // Comments and text between elements are skipped and do not count toward the limit.
        if (child.type() != pugi::node_element) continue;
        if (points.size() == size_t(ranges::kMaxRoutePoints)) {
            engine::log(xmlnumbers::place(child) + ": route [" + list.name() + "] has more than " +
                        std::to_string(ranges::kMaxRoutePoints) + " points; the rest are left out");
            break;
        }
        RoutePoint point;
        point.position = {xmlnumbers::boundedReal(child, "x", 0, c.low, c.high),
                          xmlnumbers::boundedReal(child, "y", 0, c.low, c.high)};
        point.triggerCount = xmlnumbers::integer(child, "trigger", 0);
        // The radius may reach the full width of the coordinate range.
        point.triggerRadius = xmlnumbers::boundedReal(child, "radius", 0, 0, c.high - c.low);
        point.message = child.attribute("message").as_string();
        point.dynamic = child.attribute("dynamic").as_bool(false);
        points.push_back(std::move(point));
    }
    return points;
}

Route readRoute(const pugi::xml_node& element) {
    Route route;
    route.index = xmlnumbers::integer(element, "name", 0);
    route.layer = layerFromName(element.attribute("type").as_string());
    route.main = readRoutePoints(element.child("main"));
    route.left = readRoutePoints(element.child("left"));
    route.right = readRoutePoints(element.child("right"));
    return route;
}

RoutePoints chooseRoute(const std::vector<Route>& routes, int layer, int routeIndex, int subtype) {
    std::vector<const Route*> candidates;
    bool indexValid = routeIndex >= 0 && routeIndex < static_cast<int>(routes.size());
    // A valid index whose route has the unit's layer is used alone; otherwise every route of that
    // layer is a candidate.
    if (indexValid && routes[routeIndex].layer == layer) {
        candidates.push_back(&routes[routeIndex]);
    } else {
        for (const Route& route : routes)
            if (route.layer == layer) candidates.push_back(&route);
    }
    if (candidates.empty()) return {};
    if (subtype == -1) subtype = engine::randomInt() % 3;
    int count = static_cast<int>(candidates.size());
    // The index wraps into the candidates, negatives too: index 5 over 3 candidates picks the
    // third (5 % 3 = 2), and index -1 picks the last. With a single direct match this gives 0.
    int chosen = ((routeIndex % count) + count) % count;
    return listOf(*candidates[chosen], subtype);
}

} // namespace battle
