#pragma once
// A laser beam: a red line from the shooter's muzzle to the target that flashes
// in and out within a fifth of a second.
#include "engine/Sprite.h"

namespace battlescene {

class ShootsEffectLaser : public engine::Sprite {
public:
    static constexpr float kFade = 0.1f;
    static constexpr uint8_t kPeakOpacity = 128;
    // nullptr when the beam image cannot be loaded.
    static ShootsEffectLaser* create(const engine::Vec2& from, const engine::Vec2& to);

protected:
    ShootsEffectLaser() = default;
    bool start(const engine::Vec2& from, const engine::Vec2& to);
};

} // namespace battlescene
