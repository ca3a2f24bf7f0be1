/*
 * Moves an owner along route points. setRoute jitters the points, faces the first leg and jumps to
 * the first point; update, once per frame, advances by speed times dt, passes points closer than
 * one step, sends waypoint messages and reports the route end. Every position change goes through
 * setPosition, which derives a facing from the movement and snaps it to one of the allowed angles
 * through setDirection. routeGeneration_ guards each callback: when a callback sets a new route,
 * the running update returns at once instead of acting on the replaced points.
 */
#include "battle/units/Mover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/Random.h"
#include "ml/text/NumberText.h"
#include "ml/xml/NumberAttributes.h"

namespace battle {
namespace {

// Each route point is shifted by up to this much on each axis, which spreads out units that share
// a route.
constexpr float kRouteJitter = 2;

// "0,90,180,270"; empty parts are skipped, bad ones logged and skipped.
std::vector<unsigned> parseAngles(const std::string& text) {
    std::vector<unsigned> angles;
    size_t start = 0;
    // The `<=` lets the part after the last comma be read. A trailing or doubled comma gives an
    // empty part, which is skipped, so "0,,90," yields 0 and 90.
    while (start <= text.size()) {
        size_t comma = std::min(text.find(',', start), text.size());
        std::string part = text.substr(start, comma - start);
        start = comma + 1;
        if (part.find_first_not_of(" \t") == std::string::npos) continue;
        const numbertext::Reading<int> value = numbertext::integer(part);
        // Negative values and values not cleanly read are logged and left out.
        if (!value.clean || value.value < 0) {
            engine::log("mover: bad allowed angle [" + part + "]");
            continue;
        }
        angles.push_back(static_cast<unsigned>(value.value));
    }
    return angles;
}

float jitter() { return -kRouteJitter + 2 * kRouteJitter * engine::random01(); }

} // namespace

void Mover::load(const pugi::xml_node& moverElement) {
    pugi::xml_node params = moverElement.child("params");
    if (pugi::xml_node angles = params.child("allowangles"))
        setAllowedAngles(parseAngles(angles.attribute("value").as_string()));
    // A value at or below 0 gives threshold 0; fractions are cut, so 22.7 gives 22.
    if (pugi::xml_node threshold = params.child("thresold")) {
        const float value = xmlnumbers::real(threshold, "value", 0);
        setAngleThreshold(value > 0 ? static_cast<unsigned>(value) : 0u);
    }
}

void Mover::setRoute(RoutePoints points) {
    // Bumped first, so an update whose callback lands here sees the change even when the new route
    // is empty.
    ++routeGeneration_;
    for (RoutePoint& point : points) {
        point.position.x += jitter();
        point.position.y += jitter();
    }
    points_ = std::move(points);
    if (points_.empty()) {
        // An empty route reports its end here, before any update.
        if (onRouteEnd_) onRouteEnd_();
        return;
    }
    engine::Vec2 first = points_[0].currentPosition();
    engine::Vec2 direction(1, 0);
    // A one-point route faces +x.
    if (points_.size() >= 2) direction = (points_[1].currentPosition() - first).normalized();
    setDirection(direction);
    // setPosition may turn again by the jump from the old position to the first point, so the
    // final facing follows the jump, not the first leg, unless the two agree.
    setPosition(first);
}

void Mover::setPosition(const engine::Vec2& position) {
    // A move that normalizes to zero keeps the current facing.
    engine::Vec2 move = (position - position_).normalized();
    position_ = position;
    if (move != engine::Vec2::zero()) setDirection(move);
    if (onPosition_) onPosition_(position_, secondVector_);
}

void Mover::setDirection(const engine::Vec2& direction) {
    const std::vector<unsigned>& allowed = allowedAngles();
    // Without a choice of angles there is nothing to turn to (and no angle worth computing).
    if (allowed.empty()) return;
    // A single allowed angle is chosen whatever the direction.
    if (allowed.size() == 1) {
        setCurrentAngle(allowed[0]);
        return;
    }
    // Clockwise from +x, since y grows upwards.
    double angle = -std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) * 180.0 /
                   std::numbers::pi;
    while (angle < 0) angle += 360;

    // Moving straight down, (0, -1), gives 90; moving left gives 180.
    const double threshold = angleThreshold();
    for (unsigned candidate : allowed) {
        const double low = candidate - threshold, high = candidate + threshold;
        // A candidate below the threshold wraps past 0: with candidate 0 and threshold 45, angles
        // under 45 or over 315 match. Bounds are exclusive and the first match wins; when nothing
        // matches, the current angle stays.
        bool inside = candidate < threshold ? (angle < high || angle > low + 360) : (angle > low && angle < high);
        if (inside) {
            setCurrentAngle(candidate);
            return;
        }
    }
}

void Mover::update(float dt) {
    if (points_.empty()) return;
    const uint64_t generation = routeGeneration_;
    const float step = currentSpeed() * dt;

    size_t passed = 0;
    engine::Vec2 toward;
    while (passed < points_.size()) {
        RoutePoint& point = points_[passed];
        if (point.dynamic) {
            // A dynamic point follows the tracked unit each frame. Without a tracker or a route
            // unit it stops being dynamic and keeps its own position from then on.
            const engine::Vec2* followed = tracker_ ? tracker_->trackRouteUnit() : nullptr;
            point.follow = followed;
            if (!followed) point.dynamic = false;
        }
        toward = point.currentPosition();
        const float distance = position_.distance(toward);
        // A trigger fires at most triggerCount times, at most once per frame, while the owner is
        // within its radius.
        if (point.triggerCount > 0 && distance <= point.triggerRadius && onWaypoint_) {
            --point.triggerCount;
            // The message is copied because the callback may replace the route and free the point.
            const std::string message = point.message;
            onWaypoint_(message);
            if (routeGeneration_ != generation) return;
        }
        // Out of reach this frame; at speed 0 every point is.
        if (distance >= step) break;
        // toward ends at the first point out of reach, or at the last point when every point was
        // passed.
        ++passed;
    }
    // Passed points are erased together, after the loop, so indexing stays valid while it runs.
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(passed));

    const engine::Vec2 direction = (toward - position_).normalized();
    // Perspective: a vertical leg covers half the ground of a horizontal one.
    const float perspective = (std::fabs(direction.x) + 1) / 2;
    // Speed 100 and dt 0.1 give a step of 10: moving straight up covers 5, moving straight right
    // covers 10.
    setPosition(position_ + direction * (step * perspective));
    if (routeGeneration_ != generation) return;
    // The end is reported on the frame the last point is passed, after the final move.
    if (points_.empty() && onRouteEnd_) onRouteEnd_();
}

} // namespace battle
