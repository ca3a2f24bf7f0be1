#pragma once
// The options of the velmarch program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct Options {
    std::string resources;   // empty: found beside the executable or in the source tree
    std::string saveDir;     // empty: the XDG data folder
    bool headless = false;
    uint64_t frames = 0;     // 0: run until quit
    std::string screenshot;
    int windowWidth = 0, windowHeight = 0;  // 0: chosen from the screen
    bool storeFails = false;
    std::string preview;     // a description to show and rebuild on every change, instead of the game
    int level = -1;          // a level's battle to open directly; -1: the game's first screen
    int mode = 0;            // 0 normal, 1 hard
    bool modeGiven = false;
    std::string inputScript; // timed input and checks to run against the game
    bool autoplay = false;   // the automatic player plays the campaign from the map
    int firstLevel = 0, lastLevel = -1;  // --levels A-B; -1: up to the last level
    bool levelsGiven = false;
    bool showHelp = false, showVersion = false;
};

struct ParseResult {
    std::optional<Options> options;  // empty when the command line is wrong
    std::string error;               // what was wrong, for the user
    std::string said;                // the help text or the version line, with showHelp or showVersion
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
// The one line a wrong command line prints, with the way to the help.
std::string wrongCommandLine(const std::string& error);

} // namespace shell
