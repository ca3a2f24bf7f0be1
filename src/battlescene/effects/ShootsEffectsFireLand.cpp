/*
 * Lays one burning patch where a shot lands, or renews the shooter's existing group instead. It
 * reuses the frozen patch's lifetime, registry and fade, and differs only in the description it
 * loads.
 */
#include "battlescene/effects/ShootsEffectsFireLand.h"

#include "battle/units/Unit.h"

namespace battlescene {

void ShootsEffectsFireLand::burnAt(Unit* shooter, const engine::Vec2& position, engine::Node* objects) {
    if (!shooter || !objects) return;
    const float lifetime = lifetimeFor(shooter);
    if (renew(shooter, lifetime)) return;
    auto* patch = new ShootsEffectsFireLand();
    patch->autorelease();
    patch->start(shooter, position, lifetime);
    place(patch, objects);
}

std::string ShootsEffectsFireLand::descriptionPath() const { return "ini/units/towers/tesla_effect.xml"; }

} // namespace battlescene
