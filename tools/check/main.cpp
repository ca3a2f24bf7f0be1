// velmarch-check: reads every description of a resource folder the way the
// game will and reports what would go wrong, with file and line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "battle/check/MapCheck.h"
#include "battle/check/NumberCheck.h"
#include "battle/check/UnitCheck.h"
#include "campaign/awards/AwardsCheck.h"
#include "campaign/gear/GearTableCheck.h"
#include "campaign/quests/QuestCheck.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/xml/DescriptionCheck.h"
#include "shell/Entry.h"
#include "shell/GameTypes.h"
#include "shell/LaunchMacros.h"

namespace {
void usage(FILE* out) {
    std::fputs("Usage: velmarch-check [--resources DIR] [--quiet]\n"
               "\n"
               "Loads every description under DIR/ini (and its packed copies under DIR/dat)\n"
               "and reports XML errors, unknown types, properties, actions and event types,\n"
               "and templates, images, atlas frames (alias::frame), fonts and sounds that\n"
               "cannot be found; for level maps and the tower\n"
               "table also routes, tower places, waves, level units and tower level files,\n"
               "for the gear table its level tables and random-award weights, for the quests\n"
               "their files, types and prerequisites, and for the chest and achievement tables\n"
               "their weights, events and targets.\n"
               "Exits 1 when anything is wrong, 2 on bad arguments.\n"
               "\n"
               "  --resources DIR   the content folder (default: Resources beside the program,\n"
               "                    or the source tree's)\n"
               "  --quiet           only the problems and the summary, not the game's log\n"
               "\n"
               "Example: velmarch-check --resources Resources\n",
               out);
}

int badArguments(const std::string& message) {
    std::fprintf(stderr, "velmarch-check: %s\n\n", message.c_str());
    usage(stderr);
    return 2;
}
}

int main(int argc, char** argv) {
    std::string resources;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") { usage(stdout); return 0; }
        if (arg == "--quiet") { quiet = true; continue; }
        if (arg == "--resources") {
            if (i + 1 < argc && argv[i + 1][0] != '\0') { resources = argv[++i]; continue; }
            return badArguments("--resources needs a folder");
        }
        return badArguments("unknown argument '" + arg + "'");
    }
    std::error_code ec;
    std::string exeFolder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    std::string root = shell::findResources(resources, exeFolder);
    if (root.empty()) {
        std::fprintf(stderr, "velmarch-check: no resource folder found%s%s\n", resources.empty() ? "" : ": ", resources.c_str());
        return 2;
    }
    engine::FileUtils::getInstance()->setResourceRoot(root);
    engine::setLogSink([quiet](const std::string& m, bool debug) {
        if (!debug && !quiet) std::fprintf(stderr, "%s\n", m.c_str());
    });
    shell::registerGameTypes();
    shell::setLaunchMacros();
    battle::registerNumberChecks();
    battle::registerUnitChecks();
    battle::registerMapChecks();
    gear::registerGearTableCheck();
    quests::registerQuestChecks();
    awards::registerAwardsChecks();

    auto start = std::chrono::steady_clock::now();
    int files = 0;
    auto problems = xmlcheck::checkResourceTree(root, &files);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto& p : problems) std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    std::printf("%d files checked in %.1f ms, %zu problem%s\n", files, ms, problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
