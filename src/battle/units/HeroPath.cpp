/*
 * Finds a walking path for a hero to a target along the level's routes. It first tries a single
 * route that passes near both points, walking that route's main line from the point nearest the
 * hero towards the one nearest the target. Failing that, it tries every point of a route near the
 * hero as a joint onto a second route near both joint and target, keeping the cheapest result.
 * Points behind the hero are then trimmed, and the path is framed by the hero's position at the
 * start and the target at the end.
 */
#include "battle/units/HeroPath.h"

#include <algorithm>
#include <limits>

namespace battle {
namespace {

using engine::Vec2;

float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float lengthSquared = ab.lengthSquared();
    // A segment of zero length is just its start point.
    if (lengthSquared == 0) return p.distance(a);
    // The projection is clamped to the segment; for a = (0,0), b = (10,0) and p = (15,3), t = 1.5
    // clamps to 1 and measures from (10,0).
    const float t = std::clamp((p - a).dot(ab) / lengthSquared, 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

bool passesNear(const RoutePoints& line, const Vec2& p) {
    if (line.empty()) return false;
    // A one-point line is measured to that point; longer lines start at infinity and take the
    // nearest segment.
    float best = line.size() == 1 ? p.distance(line[0].position) : std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1].position, line[i].position));
    return best < kHeroPathReach;
}

// Ties keep the first.
size_t nearestIndex(const RoutePoints& line, const Vec2& p) {
    size_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < line.size(); ++i) {
        // Squared distances order the same as distances, so no square root is needed.
        float d = (p - line[i].position).lengthSquared();
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

// The points from the one nearest `from` towards the one nearest `to`, the
// latter left out; the single start point when both are the same.
RoutePoints walkAlong(const RoutePoints& line, const Vec2& from, const Vec2& to) {
    const size_t i = nearestIndex(line, from), j = nearestIndex(line, to);
    if (i == j) return {line[i]};
    RoutePoints points;
    if (i < j)
        for (size_t k = i; k < j; ++k) points.push_back(line[k]);
    else
        for (size_t k = i; k > j; --k) points.push_back(line[k]);
    return points;
}

float lengthCost(const RoutePoints& path) {
    float cost = 0;
    // Squared lengths make long hops cost more; one hop of 10 costs 100, while two hops of 5 cost
    // 50.
    for (size_t k = 1; k < path.size(); ++k) cost += (path[k].position - path[k - 1].position).lengthSquared();
    return cost;
}

std::optional<RoutePoints> overOneRoute(const std::vector<Route>& routes, const Vec2& hero, const Vec2& target) {
    // The first route near both points is taken, not the shortest one.
    for (const Route& route : routes)
        if (passesNear(route.main, hero) && passesNear(route.main, target))
            return walkAlong(route.main, hero, target);
    return std::nullopt;
}

std::optional<RoutePoints> overTwoRoutes(const std::vector<Route>& routes, const Vec2& hero, const Vec2& target) {
    std::vector<const RoutePoints*> nearHero, candidates;
    for (const Route& route : routes)
        if (passesNear(route.main, hero)) nearHero.push_back(&route.main);
    // Routes near the hero come first, then those near the target, which may include some of the
    // same routes again.
    candidates = nearHero;
    for (const Route& route : routes)
        if (passesNear(route.main, target)) candidates.push_back(&route.main);

    std::optional<RoutePoints> best;
    float bestCost = std::numeric_limits<float>::infinity();
    for (const RoutePoints* first : nearHero) {
        for (const RoutePoint& via : *first) {
            RoutePoints partial = walkAlong(*first, hero, via.position);
            // The joint is walked to once, not twice.
            if (partial.back().position != via.position) partial.push_back(via);
            const Vec2 joint = via.position;
            // Every route that carries on from the joint to the target is one option.
            for (const RoutePoints* second : candidates) {
                if (!passesNear(*second, joint) || !passesNear(*second, target)) continue;
                RoutePoints extended = partial;
                RoutePoints rest = walkAlong(*second, joint, target);
                auto restBegin = rest.begin();
                // The second leg's first point is skipped when it is the joint itself, which
                // partial already ends on.
                if (restBegin->position == joint) ++restBegin;
                extended.insert(extended.end(), restBegin, rest.end());
                const float cost = lengthCost(extended);
                // Only a strictly lower cost replaces the best, so ties keep the earlier option.
                if (cost < bestCost) {
                    bestCost = cost;
                    best = std::move(extended);
                }
            }
        }
    }
    return best;
}

} // namespace

std::optional<RoutePoints> heroPath(const std::vector<Route>& routes, const Vec2& hero, const Vec2& target) {
    // A one-route path is used whenever one exists, even if a two-route path would cost less.
    std::optional<RoutePoints> path = overOneRoute(routes, hero, target);
    if (!path) path = overTwoRoutes(routes, hero, target);
    if (!path) return std::nullopt;

    RoutePoint end;
    end.position = target;
    path->push_back(end);
    // Drop points behind the hero: the turn onto the path would be sharper than a right angle.
    while (path->size() >= 2) {
        const Vec2 approach = (*path)[0].position - hero;
        const Vec2 onward = (*path)[1].position - (*path)[0].position;
        // For example, a hero at (0,0), first point (−5,0) and next point (10,0) gives a dot
        // product of −75, so (−5,0) is dropped.
        if (approach.dot(onward) >= 0) break;
        path->erase(path->begin());
    }
    RoutePoint start;
    start.position = hero;
    // The hero's own position becomes the first point and the target the last.
    path->insert(path->begin(), start);
    return path;
}

} // namespace battle
