#pragma once
#include <string>
#include <vector>

namespace shell {

// The whole program: reads the command line, runs the game, returns the exit code.
int runGame(const std::vector<std::string>& args);

// The Resources folder: the one given, else beside the executable, else the
// source tree's. Empty when none exists.
std::string findResources(const std::string& given, const std::string& executableFolder);

} // namespace shell
