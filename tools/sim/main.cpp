// velmarch-sim: plays a level without a screen, in fixed steps of 1/60 s,
// building towers from a script, and prints how it went. For balancing
// levels and for checking that a level can be won at all.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Campaign.h"
#include "battle/headless/BattleRunner.h"
#include "battle/board/GameBoard.h"
#include "campaign/gear/GearServices.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "shell/Entry.h"
#include "shell/GameTypes.h"
#include "shell/cli/Parser.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder; removed on exit.
class TemporaryFolder {
public:
    // mkdtemp replaces the six Xs in place and creates the folder. On failure path_ stays empty,
    // which main checks before using it.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmarch-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // Removes the folder and everything in it, ignoring errors. Nothing is removed when creation
    // failed.
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object ever removes the folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

// Parses the command line, prepares the resources, the store and the battle services, then runs
// either the whole campaign or one battle. The exit status is 0 when done or all clear, 1 for an
// unfinished battle or a level below the bar, and 2 for a setup error.
int main(int argc, char** argv) {
    // The battle's sound events play nowhere.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Collects the single-battle settings; the campaign uses only its maxSeconds.
    battle::BattleRunOptions options;
    std::string levelText, scriptFile, resources, saveDir, reportFolder, scriptFolder, mode;
    bool campaign = false;
    int seeds = 20, jobs = 2;
    shell::cli::Parser cli("velmarch-sim",
                           "velmarch-sim LEVEL [--mode MODE] [--seed N] [--build SCRIPT] [options]\n"
                           "velmarch-sim --campaign [--seeds N] [--jobs N] [options]",
                           "Plays level LEVEL (ini/maps/mapLEVEL.xml) without a screen and prints the\n"
                           "result. The first wave is called at once, every later one when its countdown\n"
                           "ends.");
    cli.operand("LEVEL", levelText, "the level's number");
    auto autoPlayer = cli.flag("--auto", options.autoPlayer,
                               "the automatic player builds and upgrades (random kinds and "
                               "places, from the seed) and calls waves early");
    auto build = cli.text("--build", scriptFile, "SCRIPT", "build, upgrade, sell and dig by the orders in SCRIPT (below)");
    auto modeOption = cli.choice("--mode", mode, {"normal", "hard"}, "the mode (default: normal)");
    // The range covers every value of the unsigned 32-bit seed.
    auto seed = cli.whole("--seed", options.seed, 0, UINT32_MAX, "N", "seed of the battle's random draws (default 1)");
    auto runCampaign = cli.flag("--campaign", campaign,
                                "plays every level in both modes with no towers, with its "
                                "reference script (SCRIPTS/level<N>_<mode>.txt) and with --auto, "
                                "over N seeds (default 20), and writes balance.md, balance.csv "
                                "and balance.png to the report folder (default: docs beside the "
                                "resources); exit status 1 when a level misses the balance bar");
    auto seedCount = cli.whole("--seeds", seeds, 1, 10000, "N", "seeds per level and player with --campaign (default 20)");
    auto jobCount = cli.whole("--jobs", jobs, 1, 64, "N", "levels played at once, each in a process of its own (default 2)");
    auto report = cli.text("--report", reportFolder, "DIR", "where --campaign writes its report");
    auto scripts = cli.text("--scripts", scriptFolder, "DIR",
                            "the reference scripts and chart.py (default: tools/sim beside "
                            "the resources)");
    cli.text("--resources", resources, "DIR",
             "the content folder (default: Resources beside the program, "
             "or where the game is installed)");
    cli.text("--save-dir", saveDir, "DIR",
             "folder of the store (default: a temporary folder, removed "
             "afterwards, so the player's save is never touched); the gear it "
             "attaches to tower types makes those towers stronger");
    cli.real("--max-seconds", options.maxSeconds, 0.001, 1e7, "S",
             "battle time after which the level is given up (default 3600)");
    // --campaign cannot be combined with the single-battle options. The loop below makes --seeds,
    // --jobs, --report and --scripts valid only together with --campaign.
    runCampaign.excludes(autoPlayer).excludes(build).excludes(modeOption).excludes(seed);
    for (auto* only : {&seedCount, &jobCount, &report, &scripts}) only->needs(runCampaign);
    cli.footer("A build script has one order a line ('#' starts a comment); TIME is seconds of\n"
               "battle time since the level was loaded:\n"
               "  PLACE TOWER TIME    build TOWER on the place named PLACE\n"
               "  upgrade PLACE TIME  upgrade the tower on PLACE\n"
               "  sell PLACE TIME     sell it\n"
               "  dig PLACE TIME      open an inactive place\n"
               "\n"
               "The log shows errors only; --verbose shows all of it.\n"
               "\n"
               "Exit status: 0 the level ended, 1 unfinished, 2 a wrong command line or a level\n"
               "that cannot be loaded.\n"
               "\n"
               "Example: velmarch-sim 1 --build tools/sim/level1_normal.txt");
    // A status from parse ends the program with that status, before anything is loaded.
    if (auto status = cli.parse(argc, argv)) return *status;
    // A battle without a screen loads no pictures: the game's warnings about them say nothing
    // here, so only errors are shown unless --verbose or VELMARCH_LOG asks for more.
    if (!engine::isDebugLogEnabled() && !std::getenv("VELMARCH_LOG")) engine::setLogLevel(engine::LogLevel::error);
    // Anything but hard leaves the mode at its default.
    if (mode == "hard") options.gameMode = GameBoard::kHard;
    if (campaign) {
        if (!levelText.empty()) return cli.wrong("--campaign plays every level; no LEVEL");
    } else {
        if (levelText.empty()) return cli.wrong("which level? (a number, e.g. 1)");
        int level = 0;
        // from_chars must consume the whole text: "12a" stops early and " 12" fails at the space,
        // so both are rejected. Negative numbers and numbers above 1000000 are rejected as well.
        auto [end, ec] = std::from_chars(levelText.data(), levelText.data() + levelText.size(), level);
        if (ec != std::errc() || end != levelText.data() + levelText.size() || level < 0 || level > 1000000)
            return cli.wrong("the level is a whole number, not '" + levelText + "'");
        options.levelIndex = level;
    }

    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            engine::errorLog("cannot read build script " + scriptFile);
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        options.script = battle::BuildScript::parse(text.str());
        for (const auto& error : options.script.errors)
            engine::errorLog(scriptFile + ":" + error.substr(5) + " (skipped)");
    }

    std::error_code ec;
    // The program's own folder, taken from /proc/self/exe. If that fails, ec is set and the folder
    // is empty.
    const std::string exeFolder = fs::read_symlink("/proc/self/exe", ec).parent_path().string();
    const std::string root = shell::findResources(resources, exeFolder);
    if (root.empty()) {
        engine::errorLog("no resource folder found" + (resources.empty() ? std::string() : ": " + resources));
        return 2;
    }
    // Made even when --save-dir is given. Being declared before the runner, it is destroyed after
    // the runner at the end of main.
    TemporaryFolder temporary;
    if (saveDir.empty()) {
        saveDir = temporary.path();
        if (saveDir.empty()) {
            engine::errorLog("cannot make a temporary folder for the store");
            return 2;
        }
    }
    // runCampaign needs these services prepared, and the forked workers inherit this prepared
    // state.
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(root);
    files->setWritablePath(saveDir);
    shell::registerGameTypes();
    battle::BattleRunner::resetBattleServices();
    // Towers fight with the gear the save attaches to them.
    gear::installGear();

    int status = 0;
    if (campaign) {
        // The source tree: the parent of the resources themselves (a build folder's
        // Resources is a link to the source tree's) holds tools/sim and docs.
        std::error_code resolved;
        // canonical follows the Resources link to the source tree. If it fails, the root is used
        // as given.
        fs::path resources = fs::canonical(root, resolved);
        if (resolved) resources = root;
        const fs::path tree = resources.parent_path();
        sim::CampaignOptions run;
        run.seeds = seeds;
        run.jobs = jobs;
        run.maxSeconds = options.maxSeconds;
        run.scriptFolder = scriptFolder.empty() ? (tree / "tools" / "sim").string() : scriptFolder;
        run.reportFolder = reportFolder.empty() ? (tree / "docs").string() : reportFolder;
        // The chart script is expected inside the script folder; writeReport skips the chart when
        // the file does not exist.
        run.chartScript = (fs::path(run.scriptFolder) / "chart.py").string();
        // Reuses resolved, so an error while checking also counts as no folder.
        if (!fs::is_directory(run.scriptFolder, resolved)) {
            engine::errorLog("no reference scripts in " + run.scriptFolder +
                             (scriptFolder.empty() ? " (beside the resources); --scripts DIR names their folder" : ""));
            return 2;
        }
        const sim::CampaignResult result = sim::runCampaign(run);
        std::string error;
        // No rows means that level 0's map description was not found.
        if (result.rows.empty()) {
            engine::errorLog("no level to play (resources " + root + ")");
            status = 2;
        } else if (!sim::writeReport(result, run, &error)) {
            engine::errorLog(error);
            status = 2;
        } else {
            const auto problems = sim::balanceProblems(result, seeds);
            for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
            std::printf("%zu levels and modes, %d seeds: %s\n", result.rows.size(), seeds,
                        problems.empty() ? "all clear the balance bar" : "some miss the balance bar");
            std::printf("wall time      %.2f s (processor %.2f s)\n", result.wallSeconds, result.cpuSeconds);
            std::printf("slowest        %s, %.0f simulated s per wall s (%.0f per processor s)\n",
                        result.slowestName.c_str(), result.slowestRate, result.slowestCpuRate);
            std::printf("report         %s\n", (fs::path(run.reportFolder) / "balance.md").string().c_str());
            // Exit status 1 when any row misses the bar, even though the report was written.
            status = problems.empty() ? 0 : 1;
        }
        return status;
    }
    {
        // The runner lives in its own block, so it is destroyed before the temporary folder it may
        // use as the store.
        battle::BattleRunner runner(options);
        std::string error;
        if (!runner.load(&error)) {
            engine::errorLog(error + " (resources " + root + ")");
            status = 2;
        } else {
            const battle::BattleRunReport report = runner.run();
            for (const auto& failure : report.orderFailures)
                engine::errorLog(scriptFile + ":" + failure.substr(5));
            const battle::LevelResult& r = report.result;
            // An unfinished battle is reported as such even with lives left; only a finished one
            // is a victory or a defeat.
            const char* outcome = !report.finished ? "unfinished" : r.livesLeft > 0 ? "victory" : "defeat";
            std::printf("level %d (%s), seed %u: %s\n", options.levelIndex,
                        options.gameMode == GameBoard::kHard ? "hard" : "normal", options.seed, outcome);
            std::printf("lives          %d / %d\n", r.livesLeft, r.startingLives);
            std::printf("stars          %d\n", r.stars);
            std::printf("kill gold      %d\n", r.killGold);
            std::printf("invested gold  %d\n", r.investedGold);
            std::printf("waves          %d / %d\n", report.wave, report.totalWaves);
            for (const auto& [tower, damage] : report.towerDamage)
                std::printf("damage %-8s%.0f\n", tower.c_str(), damage);
            std::printf("simulated      %.2f s (%lld steps)\n", report.simulatedSeconds, report.steps);
            std::printf("wall time      %.3f s (processor %.3f s)\n", report.wallSeconds, report.cpuSeconds);
            // Victory and defeat both give 0; only an unfinished battle gives 1.
            status = report.finished ? 0 : 1;
        }
    }
    return status;
}
