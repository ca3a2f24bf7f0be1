#pragma once
// A tower's wild-fire burst: a groove of flames from its muzzle toward the
// target that burns for the effect's duration and clears a second later.
#include "engine/Node.h"

namespace battlescene {

class ShootsEffectsWildFire : public engine::Node {
public:
    static constexpr int kGrooveZ = 1000;
    static ShootsEffectsWildFire* create(const engine::Vec2& from, const engine::Vec2& toward, float duration);

protected:
    ShootsEffectsWildFire() = default;
    void start(const engine::Vec2& from, const engine::Vec2& toward, float duration);
};

} // namespace battlescene
