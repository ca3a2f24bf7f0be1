#pragma once
// The battle's draws all come from the game's one generator, so a seeded run
// replays the same battle.
#include <cstdint>

namespace battle {

void seedRandom(uint32_t seed);
// 0..32767
int randomInt();
// draw / 32767, in [0, 1]
float random01();
// draw / 32768, in [0, 1): critical-hit rolls
float random01Exclusive();

} // namespace battle
