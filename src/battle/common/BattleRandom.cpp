/*
 * Passes the seed and every battle draw straight to the engine's generator and keeps no state of
 * its own.
 */
#include "battle/common/BattleRandom.h"

#include "engine/Random.h"

namespace battle {

void seedRandom(uint32_t seed) { engine::seedRandom(seed); }
int randomInt() { return engine::randomInt(); }
float random01() { return engine::random01(); }
float random01Exclusive() { return engine::random01Exclusive(); }

} // namespace battle
