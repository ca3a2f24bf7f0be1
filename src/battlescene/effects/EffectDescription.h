#pragma once
// A shooter's shot effect as its description writes it: "type:laser,position0:10x40,...".
#include <array>
#include <string>

#include "engine/Geometry.h"

namespace battlescene {

struct EffectDescription {
    // "bullet", "laser", "lighting", "wildfire", "fire", "ice", "fire_land"; anything else shows nothing.
    std::string type;
    // Laser start points by the shooter's facing: position0 to position3.
    std::array<engine::Vec2, 4> positions{};
    // Where arcs and bursts start, from the shooter.
    engine::Vec2 offset;
    // How long a wild-fire burst burns, in seconds.
    float duration = 0;

    // Pairs separated by ","; a key ends at its first ":". Unknown keys are ignored.
    static EffectDescription parse(const std::string& text);
};

} // namespace battlescene
