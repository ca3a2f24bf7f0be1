#pragma once
// Draws for the look of effects only. They come from a generator of their own:
// a battle replays the same whether or not it is drawn.
#include <cstdint>

namespace battlescene {

void seedEffectRandom(uint32_t seed);
// Uniform in [a, b].
float effectRandom(float a, float b);
// Uniform in [a, b).
float effectRandomBelow(float a, float b);
// Uniform integer in [low, high].
int effectRandomInt(int low, int high);

} // namespace battlescene
