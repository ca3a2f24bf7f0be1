/*
 * Turns a parsed shot description into one effect node chosen by its type and places it in the
 * objects node. A type that needs a shooter or a target returns quietly when it is null, and an
 * unknown type is logged once per name. A node with no z order of its own gets minus its rounded
 * y, so lower nodes draw in front.
 */
#include "battlescene/effects/Effects.h"

#include <cmath>
#include <set>

#include "battle/units/Unit.h"
#include "battlescene/effects/EffectDescription.h"
#include "battlescene/effects/ShootsEffectLaser.h"
#include "battlescene/effects/ShootsEffectsBullet.h"
#include "battlescene/effects/ShootsEffectsElectro.h"
#include "battlescene/effects/ShootsEffectsFire.h"
#include "battlescene/effects/ShootsEffectsFireLand.h"
#include "battlescene/effects/ShootsEffectsIce.h"
#include "battlescene/effects/ShootsEffectsLighting.h"
#include "battlescene/effects/ShootsEffectsWildFire.h"
#include "battlescene/effects/WildFire.h"
#include "engine/Log.h"

namespace battlescene {

namespace {
// The laser leaves the muzzle that faces the target.
size_t laserPosition(unsigned facing) {
    // Facings 135, 225 and 315 pick positions 1 to 3; every other angle uses position0.
    switch (facing) {
    case 135: return 1;
    case 225: return 2;
    case 315: return 3;
    default: return 0;
    }
}

// A laser lands on the body, not the feet.
const engine::Vec2 kLaserAim(0, 20);

void reportUnknownType(const std::string& type) {
    static std::set<std::string> reported;
    // insert tells whether the name is new, so each unknown type is logged only once per run.
    if (reported.insert(type).second) engine::log("shot effect: unknown type [" + type + "], nothing shown");
}
} // namespace

Effects::Effects(engine::Node* objects, RouteSource routes) : objects_(objects), routes_(std::move(routes)) {}

void Effects::addToObjects(engine::Node* effect) const {
    if (!effect || !objects_) return;
    const int z = effect->getLocalZOrder();
    // Example: an effect at y 120.6 with z 0 is added at z -121.
    objects_->addChild(effect, z != 0 ? z : -static_cast<int>(std::lround(effect->getPositionY())));
}

void Effects::createShotEffect(Unit* shooter, Unit* target, const std::string& description) const {
    if (description.empty() || !objects_) return;
    const EffectDescription d = EffectDescription::parse(description);
    // A description without a type key shows nothing and logs nothing.
    if (d.type.empty()) return;

    if (d.type == "bullet") {
        if (target) addToObjects(ShootsEffectsBullet::create(target->getPosition()));
    } else if (d.type == "laser") {
        if (!shooter || !target) return;
        const engine::Vec2 from = shooter->getPosition() + d.positions[laserPosition(shooter->mover().currentAngle())];
        addToObjects(ShootsEffectLaser::create(from, target->getPosition() + kLaserAim));
    } else if (d.type == "lighting") {
        if (!shooter || !target) return;
        addToObjects(ShootsEffectsLighting::create(shooter, target, d.offset));
        addToObjects(ShootsEffectsElectro::create(target));
    } else if (d.type == "wildfire") {
        if (!shooter) return;
        const engine::Vec2 from = shooter->getPosition() + d.offset;
        // With no target, the burst heads along +x from its start.
        const engine::Vec2 toward = target ? target->getPosition() : from + engine::Vec2(1, 0);
        addToObjects(ShootsEffectsWildFire::create(from, toward, d.duration));
    } else if (d.type == "fire") {
        addToObjects(ShootsEffectsFire::create(target));
    } else if (d.type == "ice") {
        static const std::vector<battle::Route> noRoutes;
        // Without a route source, the ice is laid against an empty list that lasts for the whole
        // program.
        ShootsEffectsIce::freezeAround(shooter, objects_.get(), routes_ ? routes_() : noRoutes);
    } else if (d.type == "fire_land") {
        if (target) ShootsEffectsFireLand::burnAt(shooter, target->getPosition(), objects_.get());
    } else {
        reportUnknownType(d.type);
    }
}

void Effects::startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) const {
    // Any action other than "shoot" burns on the node, and direction is then unused.
    if (action == "shoot") WildFire::shoot(node, parent, direction);
    else WildFire::burnOn(node);
}

} // namespace battlescene
