#pragma once
// A unit tinted by the effects acting on it: the shown effect pulses from
// white to its colour and back over one second. With several effects active
// they take turns, in the order fire, ice, electro, one pulse each.
#include <array>

#include "battle/units/Unit.h"
#include "engine/Color.h"

class FadePulse {
public:
    enum Effect { kFire, kIce, kElectro, kEffectCount };
    using Flags = std::array<bool, kEffectCount>;

    // Advances the shown effect's phase by dt and answers the colour to show.
    engine::Color3B step(const Flags& active, float dt);
    void setColor(Effect effect, engine::Color3B color) { colors_[effect] = color; }
    engine::Color3B color(Effect effect) const { return colors_[effect]; }

private:
    std::array<engine::Color3B, kEffectCount> colors_{engine::Color3B(255, 0, 0), engine::Color3B(0, 255, 0),
                                                      engine::Color3B(0, 255, 255)};
    // Seconds into each effect's pulse.
    std::array<float, kEffectCount> phases_{};
};

class UnitWithFadeEffects : public Unit {
public:
    static UnitWithFadeEffects* create();
    void update(float dt) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using Unit::setProperty;
    const FadePulse& pulse() const { return pulse_; }

protected:
    UnitWithFadeEffects() = default;

private:
    FadePulse pulse_;
};
