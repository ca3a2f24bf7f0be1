#pragma once
// Walks its owner along a list of route points: a speed-dependent step per
// frame, slower on vertical legs (perspective), points within one step passed
// in the same frame, waypoint messages and the route end reported through
// callbacks, and every movement turned into one of the owner's facing angles.
// Knows nothing of units: the owner connects the callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/units/Route.h"
#include "engine/Geometry.h"

namespace battle {

class Mover {
public:
    using PositionCallback = std::function<void(const engine::Vec2& position, const engine::Vec2& direction)>;
    using RouteEndCallback = std::function<void()>;
    using WaypointCallback = std::function<void(const std::string& message)>;

    virtual ~Mover() = default;

    virtual float currentSpeed() const { return currentSpeed_; }
    virtual void setCurrentSpeed(float speed) { currentSpeed_ = speed; }
    virtual float defaultSpeed() const { return defaultSpeed_; }
    virtual void setDefaultSpeed(float speed) { defaultSpeed_ = speed; }
    virtual const std::vector<unsigned>& allowedAngles() const { return allowedAngles_; }
    virtual void setAllowedAngles(std::vector<unsigned> angles) { allowedAngles_ = std::move(angles); }
    virtual unsigned angleThreshold() const { return angleThreshold_; }
    virtual void setAngleThreshold(unsigned threshold) { angleThreshold_ = threshold; }
    virtual unsigned currentAngle() const { return currentAngle_; }
    virtual void setCurrentAngle(unsigned angle) { currentAngle_ = angle; }
    virtual const PositionCallback& positionCallback() const { return onPosition_; }
    virtual void setPositionCallback(PositionCallback callback) { onPosition_ = std::move(callback); }
    virtual const RouteEndCallback& routeEndCallback() const { return onRouteEnd_; }
    virtual void setRouteEndCallback(RouteEndCallback callback) { onRouteEnd_ = std::move(callback); }
    virtual const WaypointCallback& waypointCallback() const { return onWaypoint_; }
    virtual void setWaypointCallback(WaypointCallback callback) { onWaypoint_ = std::move(callback); }

    // The unit's "mover" element: params/allowangles and params/thresold.
    void load(const pugi::xml_node& moverElement);

    // Replaces the remaining points, each moved by up to 2 on x and y, and
    // jumps to the first one; an empty route ends at once.
    void setRoute(RoutePoints points);
    void setPosition(const engine::Vec2& position);
    // Updates the current angle only.
    void setDirection(const engine::Vec2& direction);
    void update(float dt);

    const engine::Vec2& position() const { return position_; }
    const RoutePoints& remainingPoints() const { return points_; }
    // The board, for dynamic points; without one they keep their own position.
    void setRouteUnitTracker(RouteUnitTracker* tracker) { tracker_ = tracker; }

private:
    RoutePoints points_;
    engine::Vec2 position_;
    // Passed along with every position change; never changes.
    engine::Vec2 secondVector_;
    float currentSpeed_ = 0;
    float defaultSpeed_ = 0;
    std::vector<unsigned> allowedAngles_;
    unsigned angleThreshold_ = 0;
    unsigned currentAngle_ = 0;
    PositionCallback onPosition_;
    RouteEndCallback onRouteEnd_;
    WaypointCallback onWaypoint_;
    RouteUnitTracker* tracker_ = nullptr;
    // Grows with every new route, so a callback that replaces the route ends the step.
    uint64_t routeGeneration_ = 0;
};

} // namespace battle
