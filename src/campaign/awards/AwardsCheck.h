#pragma once

namespace awards {

// Teaches the description checker the chest table (weights that do not read,
// are below 0 or are all 0, award types the game lacks) and the achievement
// table (no name, no event or one the battle never reports, a target below 1).
void registerAwardsChecks();

} // namespace awards
