#pragma once
// The path a hero walks to a tapped point: along one route's main line, or
// over two routes when no single one passes near both ends.
#include <optional>
#include <vector>

#include "battle/units/Route.h"
#include "engine/Geometry.h"

namespace battle {

// How close to a route's main line the hero and the target must lie.
constexpr float kHeroPathReach = 50;

// Starts at `hero`, ends at `target`; nothing when no route or pair of routes
// connects them (the move order is refused).
std::optional<RoutePoints> heroPath(const std::vector<Route>& routes, const engine::Vec2& hero,
                                    const engine::Vec2& target);

} // namespace battle
