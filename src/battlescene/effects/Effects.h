#pragma once
// The battle layer's way to the shot, fire and area effects: it makes one of
// these for its "objects" node and hands it the board's shot-effect and
// wildfire requests. The effects only show the battle; they never change it.
#include <functional>
#include <string>
#include <vector>

#include "battle/units/Route.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class Unit;

namespace battlescene {

class Effects {
public:
    // The board's routes, asked for when an ice patch is laid.
    using RouteSource = std::function<const std::vector<battle::Route>&()>;

    Effects(engine::Node* objects, RouteSource routes);

    // The effect `description` ("type:...,offset:...") of a hit by `shooter` on `target`.
    void createShotEffect(Unit* shooter, Unit* target, const std::string& description) const;
    // The "createwildfire" event on `node`: "shoot" toward `direction` into `parent`, else a flame on the node.
    void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) const;

    // Adds an effect node to "objects" at its own local z, or at minus its y when that is 0.
    void addToObjects(engine::Node* effect) const;
    engine::Node* objects() const { return objects_.get(); }

private:
    engine::IntrusivePtr<engine::Node> objects_;
    RouteSource routes_;
};

} // namespace battlescene
