#pragma once
// The splash of a bullet's hit: one play of the splash frames near the target.
#include "engine/Sprite.h"

namespace battlescene {

class ShootsEffectsBullet : public engine::Sprite {
public:
    static constexpr float kDuration = 0.5f;
    static ShootsEffectsBullet* create(const engine::Vec2& targetPosition);

protected:
    ShootsEffectsBullet() = default;
    void start(const engine::Vec2& targetPosition);
};

} // namespace battlescene
