#pragma once
// Flames on a burning unit: one per unit, sized to its body, gone when the
// fire is out or the unit dies or leaves.
#include "battlescene/effects/ShootsEffectsElectro.h"

namespace battlescene {

class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    // nullptr when the target already burns.
    static ShootsEffectsFire* create(Unit* target);
    static ShootsEffectsFire* on(const Unit* target);

    // "fire": the flame loop.
    void setAppearance(const std::string& name) override;
    bool isFinished() const override;

protected:
    ShootsEffectsFire() = default;
};

} // namespace battlescene
