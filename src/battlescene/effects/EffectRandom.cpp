/*
 * Keeps one fixed-seeded minstd_rand for effect draws, which seedEffectRandom can reseed, and maps
 * its output onto the ranges the header gives.
 */
#include "battlescene/effects/EffectRandom.h"

#include <random>

namespace battlescene {

namespace {
std::minstd_rand& generator() {
    static std::minstd_rand engine(20261215u);
    return engine;
}
} // namespace

void seedEffectRandom(uint32_t seed) { generator().seed(seed); }

float effectRandom(float a, float b) {
    return a + (b - a) * std::uniform_real_distribution<float>(0.0f, 1.0f)(generator());
}

float effectRandomBelow(float a, float b) {
    float value = a + (b - a) * std::generate_canonical<float, 24>(generator());
    // generate_canonical can round up to 1, which makes the value equal b; a is returned instead
    // so the range stays half-open.
    return value < b ? value : a;
}

int effectRandomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator()); }

} // namespace battlescene
