#include "battlescene/LevelNumbers.h"

namespace battlescene {

// Filled from the level table once it is read here.
int levelAward(int, int, bool) { return 0; }
int levelEntryCost(int, bool) { return 0; }

} // namespace battlescene
