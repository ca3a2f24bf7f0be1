#pragma once
// Burning ground where a fire shot lands; renewed like the frozen patches.
#include "battlescene/effects/ShootsEffectsIce.h"

namespace battlescene {

class ShootsEffectsFireLand : public ShootsEffectsIce {
public:
    // One patch at `position`, or the shooter's patches renewed when it has some.
    static void burnAt(Unit* shooter, const engine::Vec2& position, engine::Node* objects);

    std::string descriptionPath() const override;

protected:
    ShootsEffectsFireLand() = default;
};

} // namespace battlescene
