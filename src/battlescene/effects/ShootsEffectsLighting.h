#pragma once
// A lightning arc from the shooter to its target. It lives a quarter of a
// second and follows both while it does; it is gone the frame after the
// target dies or leaves the field.
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"

class Unit;

namespace battlescene {

class ShootsEffectsLighting : public engine::Sprite {
public:
    static constexpr float kLifetime = 0.25f;
    static constexpr int kZOrder = 9999;
    static ShootsEffectsLighting* create(Unit* shooter, Unit* target, const engine::Vec2& offset);

    void update(float dt) override;
    void onEnter() override;
    float timeLeft() const { return timeLeft_; }

protected:
    ShootsEffectsLighting() = default;
    void start(Unit* shooter, Unit* target, const engine::Vec2& offset);
    // Lays the arc from the shooter's offset point to `end`.
    void stretchTo(const engine::Vec2& end);

    engine::IntrusivePtr<Unit> shooter_, target_;
    engine::Vec2 offset_;
    float timeLeft_ = kLifetime;
};

} // namespace battlescene
