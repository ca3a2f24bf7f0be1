#pragma once
// The game's one random generator: values 0 to 32767, seeded at start. The
// same seed gives the same battle, which tests and the automatic player use.
#include <cstdint>

namespace engine {

constexpr int kRandomMax = 32767;

void seedRandom(uint32_t seed);
// 0..32767
int randomInt();
// A uniform value in [0, 1]: the draw divided by 32767.
float random01();
// A uniform value in [0, 1): the draw divided by 32768 (critical-hit rolls).
float random01Exclusive();
// Uniform between a and b (either order), from one draw.
float randomBetween(float a, float b);

} // namespace engine
