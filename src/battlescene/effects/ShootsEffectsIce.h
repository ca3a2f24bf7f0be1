#pragma once
// Frozen ground around an ice tower: patches on the routes within its reach.
// A tower has one group of patches; each shot while they lie renews them.
#include <map>
#include <string>
#include <vector>

#include "battle/units/Route.h"
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"
#include "ml/xml/NodeExt.h"

class Unit;

namespace battlescene {

class ShootsEffectsIce : public engine::Sprite, public NodeExt {
public:
    static constexpr int kZOrder = -9999;
    // Rings are this far apart, and so are the patches on a ring.
    static constexpr float kRingStep = 90;
    // A patch lies only this close to a route's main line.
    static constexpr float kRouteDistance = 35;
    // Until then the description's own "oncreate" fade runs.
    static constexpr float kFadeStart = 1.5f;

    // Lays the shooter's patches into `objects`, or renews them when it has some.
    static void freezeAround(Unit* shooter, engine::Node* objects, const std::vector<battle::Route>& routes);
    // Where the patches of a shooter would lie: on rings within its radius, near an earth or sea route.
    static std::vector<engine::Vec2> patchPoints(const engine::Vec2& centre, float radius,
                                                 const std::vector<battle::Route>& routes);
    // The patches a shooter has on the field.
    static std::vector<ShootsEffectsIce*> patchesOf(const Unit* shooter);
    ~ShootsEffectsIce() override;

    virtual std::string descriptionPath() const;
    // Age 0 and a new lifetime.
    void restart(float lifetime);
    float age() const { return age_; }
    float lifetime() const { return lifetime_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    engine::Node* as_node_pointer() override { return this; }

protected:
    using Group = std::vector<ShootsEffectsIce*>;
    struct Owner {
        engine::IntrusivePtr<Unit> shooter;  // keeps the key's address from being reused
        Group patches;
    };
    using Registry = std::map<const Unit*, Owner>;
    static Registry& registry();

    ShootsEffectsIce() = default;
    // Builds the patch from its description and joins the shooter's group.
    void start(Unit* shooter, const engine::Vec2& position, float lifetime);
    // Adds `patch` to `objects` and runs its "oncreate".
    static void place(ShootsEffectsIce* patch, engine::Node* objects);
    static bool renew(const Unit* shooter, float lifetime);
    // Twice the time the shooter's slowing lasts.
    static float lifetimeFor(const Unit* shooter);
    void leaveGroup();

    float lifetime_ = 0, age_ = 0;

private:
    const Unit* owner_ = nullptr;
};

} // namespace battlescene
