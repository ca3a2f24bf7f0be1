#pragma once
// A tower place as the level file defines it and a sale recreates it; the
// battle layer makes the visible place from it.
#include <string>

#include "engine/Geometry.h"

namespace battle {

struct TowerPlaceDef {
    engine::Vec2 position;
    // An inactive place must be dug before a tower can be built on it.
    bool active = false;
    // The selection radius, and the radius rate of a tower built here.
    float radius = 1;
    int height = 0;
    bool drawFence = true;
    // "wood", "stone", anything else for no fence.
    std::string fenceType = "wood";
    std::string name;
};

} // namespace battle
