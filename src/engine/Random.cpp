/*
 * One linear congruential state shared by every draw, so a seed fixes the whole sequence.
 */
#include "engine/Random.h"

namespace engine {
namespace {
uint32_t state = 1;
}

void seedRandom(uint32_t seed) { state = seed; }

int randomInt() {
    // The state wraps modulo 2^32; bits 16 to 30 give 0..32767.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

float random01() { return static_cast<float>(randomInt()) / kRandomMax; }

float random01Exclusive() { return static_cast<float>(randomInt()) / (kRandomMax + 1); }

float randomBetween(float a, float b) { return a + (b - a) * random01(); }

} // namespace engine
