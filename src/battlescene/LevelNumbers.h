#pragma once
// The level table's numbers the level-end screens need.
namespace battlescene {

int levelAward(int level, int stars, bool hard);
int levelEntryCost(int level, bool hard);

} // namespace battlescene
