#pragma once
#include <string>
#include <vector>

namespace battle {

// Teaches the description checker about level map files
// (ini/maps/map<N>.xml and map<N>_d.xml) and the tower table (ini/towers.xml):
// missing sections, broken routes, tower places off the map, waves and level
// units naming files that do not exist, route indexes nothing answers to,
// towers without prices or level files. Calling it again does nothing.
void registerMapChecks();

// What keeps the level in `mapFile` from being played in the mode (0 normal,
// 1 hard), as "file:line: what" lines: no routes or waves, a route without
// points, waves whose enemies, templates or routes are missing, waves that
// would show no icon to start them. Empty when it can be played; the checker
// reports the same problems with the rest.
std::vector<std::string> levelRefusals(const std::string& mapFile, int gameMode);

// The level number of a map file name ("ini/maps/map12_d.xml" gives 12); -1
// for any other file.
int mapFileLevel(const std::string& path);

} // namespace battle
