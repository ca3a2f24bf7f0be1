#pragma once
#include <string>

namespace battle {

// Teaches the description checker about level map files
// (ini/maps/map<N>.xml and map<N>_d.xml) and the tower table (ini/towers.xml):
// missing sections, broken routes, tower places off the map, waves and level
// units naming files that do not exist, route indexes nothing answers to,
// towers without prices or level files. Calling it again does nothing.
void registerMapChecks();

// The level number of a map file name ("ini/maps/map12_d.xml" gives 12); -1
// for any other file.
int mapFileLevel(const std::string& path);

} // namespace battle
