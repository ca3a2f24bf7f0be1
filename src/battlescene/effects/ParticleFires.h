#pragma once
// The particle fires of the wild-fire effects, all on "images/fire.png" with
// additive blending: a plain flame, a burning disc and a groove of flames.
#include "engine/ParticleSystem.h"

namespace battlescene {

class Fire : public engine::ParticleFire {
public:
    static Fire* create();

protected:
    Fire() = default;
    bool initFlame(int maxParticles);
};

// A disc of flames that waits, rolls by `move` while it grows to full size,
// burns, then dies down.
class FireCircle : public Fire {
public:
    static constexpr float kRadius = 28;
    static FireCircle* create(const engine::Vec2& move, float delay, float moveTime, float burnTime);

protected:
    FireCircle() = default;
    void initParticle(Particle& particle) override;
};

// Flames along a line at `angle` (degrees, counter-clockwise from the x axis)
// that reaches its full length within `spreadTime` and burns for `burnTime`.
class FireGroove : public Fire {
public:
    static constexpr float kLength = 80;
    static FireGroove* create(float angle, float spreadTime, float burnTime);

    void update(float dt) override;
    float currentLength() const;

protected:
    FireGroove() = default;
    void initParticle(Particle& particle) override;

    engine::Vec2 direction_;
    float spreadTime_ = 0, burnTime_ = 0, age_ = 0;
};

} // namespace battlescene
