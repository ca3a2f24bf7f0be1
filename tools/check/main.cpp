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
#include "shell/cli/Parser.h"

// The command line is parsed first, then the resource folder is found, then game types, launch
// macros and every check group are registered, all before checkResourceTree walks the tree.
int main(int argc, char** argv) {
    std::string resources;
    bool quiet = false;
    shell::cli::Parser cli("velmarch-check", "velmarch-check [--resources DIR] [--quiet]",
                           "Loads every description under DIR/ini (and its packed copies under DIR/dat)\n"
                           "and reports XML errors, unknown types, properties, actions and event types,\n"
                           "and templates, images, atlas frames (alias::frame), fonts and sounds that\n"
                           "cannot be found; for level maps and the tower table also routes, tower\n"
                           "places, waves, level units and tower level files, for the gear table\n"
                           "its level tables and random-award weights, for the quests their files,\n"
                           "types and prerequisites, and for the chest and achievement tables their\n"
                           "weights, events and targets.");
    cli.text("--resources", resources, "DIR",
             "the content folder (default: Resources beside the program, "
             "or where the game is installed)");
    cli.flag("--quiet", quiet, "only the problems and the summary, not the game's log");
    cli.footer("Exits 1 when anything is wrong, 2 on a wrong command line.\n"
               "\n"
               "Example: velmarch-check --resources Resources");
    // parse returns a status when the program should stop at once (after help, version or a wrong
    // command line); an empty result means carry on.
    if (auto status = cli.parse(argc, argv)) return *status;
    std::error_code ec;
    // /proc/self/exe is a Linux link to the running program. On error, ec is set and the path is
    // empty, so exeFolder is empty as well.
    std::string exeFolder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    std::string root = shell::findResources(resources, exeFolder);
    // No folder found exits with 2, and the message gets ": DIR" only when --resources was given.
    if (root.empty()) {
        engine::errorLog("no resource folder found" + (resources.empty() ? std::string() : ": " + resources));
        return 2;
    }
    engine::FileUtils::getInstance()->setResourceRoot(root);
    // When --quiet is set, logging is switched off only after the folder has been found, so a
    // missing-folder error is still printed.
    if (quiet) engine::setLogLevel(engine::LogLevel::off);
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
    // Problems are printed as file:line: message.
    for (auto& p : problems) std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    // The summary uses "problem" for exactly 1 and "problems" otherwise, including 0.
    std::printf("%d files checked in %.1f ms, %zu problem%s\n", files, ms, problems.size(), problems.size() == 1 ? "" : "s");
    // Exits 1 when any problem was found, otherwise 0; status 2 comes only from the command line
    // or the folder search.
    return problems.empty() ? 0 : 1;
}
