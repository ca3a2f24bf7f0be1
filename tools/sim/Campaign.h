#pragma once
// The balance report: every shipped level in both modes, played by three
// players — one who builds nothing, the level's reference script
// (tools/sim/level<N>_<mode>.txt) and the automatic player's rules — over a
// number of seeds. Writes balance.md, balance.csv and, through the chart
// script, balance.png into a folder.
#include <string>
#include <vector>

namespace sim {

struct CampaignOptions {
    int seeds = 20;
    // Where the reference scripts are (tools/sim of the source tree).
    std::string scriptFolder;
    // Where the report goes.
    std::string reportFolder = "docs";
    // The chart script; no chart when empty or when it fails.
    std::string chartScript;
    double maxSeconds = 3600;
    // Levels played at once, each in a process of its own.
    int jobs = 2;
};

struct PlayerStats {
    std::string player;  // "none", "script", "auto"
    int runs = 0, wins = 0, threeStars = 0;
    double livesLeft = 0;  // mean over the runs, defeats count 0
    int minLivesLeft = 0;
    double simulatedSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    bool hasScript = true;
    // Script orders that could not be carried out (first seed), for the author.
    std::vector<std::string> orderFailures;
};

struct LevelModeStats {
    int level = 0;
    int mode = 0;  // 0 normal, 1 hard
    int startingLives = 0;
    PlayerStats none, script, automatic;
};

struct CampaignResult {
    std::vector<LevelModeStats> rows;
    // The whole run, and the processor time of it and its workers.
    double wallSeconds = 0, cpuSeconds = 0;
    // The level and mode simulated slowest, in simulated seconds per wall second
    // (and per second of processor time, which other work on the machine does not slow).
    double slowestRate = 0, slowestCpuRate = 0;
    std::string slowestName;
};

// Plays every level whose map file exists, from 0 up to the first missing one.
// The battle services must be prepared (resources, store folder, types).
CampaignResult runCampaign(const CampaignOptions& options);

// The balance bar every shipped level must clear; one line per failure.
std::vector<std::string> balanceProblems(const CampaignResult& result, int seeds);

// Writes balance.md and balance.csv (and the chart); false with a message when a file cannot be written.
bool writeReport(const CampaignResult& result, const CampaignOptions& options, std::string* error);

} // namespace sim
