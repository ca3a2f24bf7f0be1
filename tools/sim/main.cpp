// velmarch-sim: plays a level without a screen, in fixed steps of 1/60 s,
// building towers from a script, and prints how it went. For balancing
// levels and for checking that a level can be won at all.
#include <cerrno>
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

namespace fs = std::filesystem;

namespace {

void usage(FILE* out) {
    std::fputs("Usage: velmarch-sim LEVEL [--mode normal|hard] [--seed N] [--build SCRIPT] [--auto]\n"
               "                    [--resources DIR] [--save-dir DIR] [--max-seconds S] [--verbose]\n"
               "       velmarch-sim --campaign [--seeds N] [--jobs N] [--report DIR] [--scripts DIR]\n"
               "                    [--resources DIR] [--max-seconds S]\n"
               "\n"
               "Plays level LEVEL (ini/maps/mapLEVEL.xml) without a screen and prints the result.\n"
               "The first wave is called at once, every later one when its countdown ends.\n"
               "\n"
               "  --auto            the automatic player builds and upgrades (random kinds and\n"
               "                    places, from the seed) and calls waves early\n"
               "  --campaign        plays every level in both modes with no towers, with its\n"
               "                    reference script (SCRIPTS/level<N>_<mode>.txt) and with --auto,\n"
               "                    over N seeds (default 20), and writes balance.md, balance.csv\n"
               "                    and balance.png to the report folder (default: docs beside the\n"
               "                    resources); exit status 1 when a level misses the balance bar\n"
               "  --jobs N          levels played at once, each in a process of its own (default 2)\n"
               "  --scripts DIR     the reference scripts and chart.py (default: tools/sim beside\n"
               "                    the resources)\n"
               "\n"
               "  --build SCRIPT    the player's orders, one a line ('#' comments):\n"
               "                      PLACE TOWER TIME    build TOWER on the place named PLACE\n"
               "                      upgrade PLACE TIME  upgrade the tower on PLACE\n"
               "                      sell PLACE TIME     sell it\n"
               "                      dig PLACE TIME      open an inactive place\n"
               "                    TIME: seconds of battle time since the level was loaded\n"
               "  --mode MODE       normal (default) or hard\n"
               "  --seed N          seed of the battle's random draws (default 1)\n"
               "  --resources DIR   the content folder (default: Resources beside the program,\n"
               "                    or the source tree's)\n"
               "  --save-dir DIR    folder of the store (default: a temporary folder, removed\n"
               "                    afterwards, so the player's save is never touched); its\n"
               "                    gear attached to tower types makes those towers stronger\n"
               "  --max-seconds S   battle time after which the level is given up (default 3600)\n"
               "  --verbose         show the game's log\n"
               "\n"
               "Exit status: 0 the level ended, 1 unfinished, 2 bad arguments or a level\n"
               "that cannot be loaded.\n"
               "\n"
               "Example: velmarch-sim 1 --build tools/sim/level1_normal.txt\n",
               out);
}

int badArguments(const std::string& message) {
    std::fprintf(stderr, "velmarch-sim: %s\n\n", message.c_str());
    usage(stderr);
    return 2;
}

bool readNumber(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && errno == 0;
}

// A folder of its own under the system's temporary folder; removed on exit.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmarch-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

int main(int argc, char** argv) {
    // The battle's sound events play nowhere.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    battle::BattleRunOptions options;
    std::string levelText, scriptFile, resources, saveDir, reportFolder, scriptFolder;
    bool verbose = false, campaign = false;
    int seeds = 20, jobs = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--auto") {
            options.autoPlayer = true;
        } else if (arg == "--campaign") {
            campaign = true;
        } else if (arg == "--seeds") {
            if (!value(text) || !readNumber(text, number) || number < 1 || number > 10000 || number != static_cast<int>(number))
                return badArguments("--seeds takes a whole number from 1 to 10000");
            seeds = static_cast<int>(number);
        } else if (arg == "--jobs") {
            if (!value(text) || !readNumber(text, number) || number < 1 || number > 64 || number != static_cast<int>(number))
                return badArguments("--jobs takes a whole number from 1 to 64");
            jobs = static_cast<int>(number);
        } else if (arg == "--report") {
            if (!value(reportFolder)) return badArguments("--report takes a folder");
        } else if (arg == "--scripts") {
            if (!value(scriptFolder)) return badArguments("--scripts takes a folder");
        } else if (arg == "--mode") {
            if (!value(text) || (text != "normal" && text != "hard")) return badArguments("--mode takes normal or hard");
            options.gameMode = text == "hard" ? GameBoard::kHard : GameBoard::kNormal;
        } else if (arg == "--seed") {
            if (!value(text) || !readNumber(text, number) || number < 0 || number > 4294967295.0 || number != static_cast<uint32_t>(number))
                return badArguments("--seed takes a whole number from 0 to 4294967295");
            options.seed = static_cast<uint32_t>(number);
        } else if (arg == "--max-seconds") {
            if (!value(text) || !readNumber(text, number) || !(number > 0) || number > 1e7)
                return badArguments("--max-seconds takes a number of seconds above 0");
            options.maxSeconds = number;
        } else if (arg == "--build") {
            if (!value(scriptFile)) return badArguments("--build takes a file");
        } else if (arg == "--resources") {
            if (!value(resources)) return badArguments("--resources takes a folder");
        } else if (arg == "--save-dir") {
            if (!value(saveDir)) return badArguments("--save-dir takes a folder");
        } else if (!arg.empty() && arg[0] == '-') {
            return badArguments("unknown argument '" + arg + "'");
        } else if (levelText.empty()) {
            levelText = arg;
        } else {
            return badArguments("one level only ('" + arg + "')");
        }
    }
    double level = 0;
    if (campaign) {
        if (!levelText.empty()) return badArguments("--campaign plays every level; no LEVEL");
        if (!scriptFile.empty() || options.autoPlayer) return badArguments("--campaign chooses the players itself");
    } else {
        if (levelText.empty()) return badArguments("which level? (a number, e.g. 1)");
        if (!readNumber(levelText, level) || level < 0 || level > 1e6 || level != static_cast<int>(level))
            return badArguments("the level is a whole number, not '" + levelText + "'");
        options.levelIndex = static_cast<int>(level);
    }

    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "velmarch-sim: cannot read build script %s\n", scriptFile.c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        options.script = battle::BuildScript::parse(text.str());
        for (const auto& error : options.script.errors)
            std::fprintf(stderr, "%s:%s (skipped)\n", scriptFile.c_str(), error.substr(5).c_str());
    }

    std::error_code ec;
    const std::string exeFolder = fs::read_symlink("/proc/self/exe", ec).parent_path().string();
    const std::string root = shell::findResources(resources, exeFolder);
    if (root.empty()) {
        std::fprintf(stderr, "velmarch-sim: no resource folder found%s%s\n", resources.empty() ? "" : ": ",
                     resources.c_str());
        return 2;
    }
    TemporaryFolder temporary;
    if (saveDir.empty()) {
        saveDir = temporary.path();
        if (saveDir.empty()) {
            std::fprintf(stderr, "velmarch-sim: cannot make a temporary folder for the store\n");
            return 2;
        }
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(root);
    files->setWritablePath(saveDir);
    engine::setLogSink([verbose](const std::string& message, bool debug) {
        if (verbose && !debug) std::fprintf(stderr, "%s\n", message.c_str());
    });
    shell::registerGameTypes();
    battle::BattleRunner::resetBattleServices();
    // Towers fight with the gear the save attaches to them.
    gear::installGear();

    int status = 0;
    if (campaign) {
        // The source tree: the resources' parent holds tools/sim and docs.
        const fs::path tree = fs::path(root).parent_path();
        sim::CampaignOptions run;
        run.seeds = seeds;
        run.jobs = jobs;
        run.maxSeconds = options.maxSeconds;
        run.scriptFolder = scriptFolder.empty() ? (tree / "tools" / "sim").string() : scriptFolder;
        run.reportFolder = reportFolder.empty() ? (tree / "docs").string() : reportFolder;
        run.chartScript = (fs::path(run.scriptFolder) / "chart.py").string();
        const sim::CampaignResult result = sim::runCampaign(run);
        std::string error;
        if (result.rows.empty()) {
            std::fprintf(stderr, "velmarch-sim: no level to play (resources %s)\n", root.c_str());
            status = 2;
        } else if (!sim::writeReport(result, run, &error)) {
            std::fprintf(stderr, "velmarch-sim: %s\n", error.c_str());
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
            status = problems.empty() ? 0 : 1;
        }
        engine::setLogSink(nullptr);
        return status;
    }
    {
        battle::BattleRunner runner(options);
        std::string error;
        if (!runner.load(&error)) {
            std::fprintf(stderr, "velmarch-sim: %s (resources %s)\n", error.c_str(), root.c_str());
            status = 2;
        } else {
            const battle::BattleRunReport report = runner.run();
            for (const auto& failure : report.orderFailures)
                std::fprintf(stderr, "%s:%s\n", scriptFile.c_str(), failure.substr(5).c_str());
            const battle::LevelResult& r = report.result;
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
            status = report.finished ? 0 : 1;
        }
    }
    engine::setLogSink(nullptr);
    return status;
}
