// What the quests and achievements cost: QuestManager::refresh over a tree of
// 100 quests (of every task type), and Achievements::onEvent as a battle of
// 1,000 kills calls it, against the mean battle step of the shipped level 1
// played by the automatic player in the same run.
//
//   build-bench/bench_quests [refresh rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/board/GameBoard.h"
#include "battle/headless/BattleRunner.h"
#include "campaign/awards/Achievements.h"
#include "campaign/gear/GearServices.h"
#include "campaign/quests/QuestManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "shell/Entry.h"
#include "shell/GameTypes.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Missing parent folders are made first; binary mode writes the text without newline translation.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each quest takes two of these five, entries i % 5 and (i + 2) % 5: quest 3 gets entries 3 and 0.
const char* const kTasks[] = {
    R"(<task type="complitelevels" count="20" stars="3"/>)",
    R"(<task type="equipment" towers="archer,mortar,frost" gears="power:2,rate"/>)",
    R"(<task type="gear" event="find" name="power" level="2" count="5"/>)",
    R"(<task type="towerupgrade" tower="archer" level="3"/>)",
    R"(<task type="lumberjack" count="40"/>)",
};

// 100 quests: a third wait on an earlier one, all open from level 0.
void writeQuests(const fs::path& root) {
    std::string tree = "<quests>";
    for (int i = 0; i < 100; ++i) {
        const std::string name = "bench" + std::to_string(i);
        // Quests with i % 3 == 2 wait on the quest two before them (quest 2 on bench0, quest 5 on
        // bench3), which is 33 of the 100.
        tree += "<quest name=\"" + name + "\"" + (i % 3 == 2 ? " after=\"bench" + std::to_string(i - 2) + "\"" : "") + "/>";
        writeFile(root / "ini/quests" / (name + ".xml"),
                  std::string("<quest>") + kTasks[i % 5] + kTasks[(i + 2) % 5] + R"(<award type="award" crystal="10"/></quest>)");
    }
    // The tree lists all 100 quests in order.
    writeFile(root / "ini/quests/tree.xml", tree + "</quests>");
}

} // namespace

int main(int argc, char** argv) {
    // A non-numeric or non-positive argument becomes 1 round; with no argument there are 200.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::string pattern = (fs::temp_directory_path() / "velmarch-bench-XXXXXX").string();
    // mkdtemp fills in the Xs of `pattern` in place, so `root` below is the folder it made.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench_quests: cannot make a temporary folder\n");
        return 2;
    }
    const fs::path root = pattern;
    writeQuests(root);
    std::error_code ec;
    // Resources are looked up from the executable's own folder; if the link cannot be read, the
    // error is ignored here and only an empty result stops the run.
    const std::string shipped = shell::findResources("", fs::read_symlink("/proc/self/exe", ec).parent_path().string());
    if (shipped.empty()) {
        std::fprintf(stderr, "bench_quests: no resource folder found\n");
        return 2;
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(shipped);
    // The temporary folder comes first, so its quest files are found before any shipped ones.
    files->setSearchPaths({root.string(), shipped});
    files->setWritablePath((root / "save").string());
    // Log lines are thrown away, so their cost does not weigh on the timings.
    engine::setLogSink([](const std::string&, bool) {});
    shell::registerGameTypes();
    gear::installGear();
    UserData& store = UserData::shared();
    store.setInt(progress::kLevelPassed, 29);
    // Levels 0 to 28 get 2 stars when even and 3 when odd: level 4 gets 2, level 5 gets 3.
    for (int level = 0; level < 29; ++level) store.setLevelStars(level, 0, 2 + level % 2);

    // --- refresh ---
    QuestManager& quests = QuestManager::shared();
    double refreshSum = 0, refreshMax = 0;
    size_t active = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto before = Clock::now();
        quests.refresh();
        active = quests.activeQuests().size();  // what the map reads right after
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        refreshSum += ms;
        refreshMax = std::max(refreshMax, ms);
    }

    // --- the baseline: a battle step of level 1 ---
    battle::BattleRunner::resetBattleServices();
    double stepMicros = 0;
    long long steps = 0;
    {
        battle::BattleRunOptions options;
        options.levelIndex = 1;
        options.autoPlayer = true;
        battle::BattleRunner runner(options);
        std::string error;
        if (!runner.load(&error)) {
            std::fprintf(stderr, "bench_quests: %s\n", error.c_str());
            return 1;
        }
        const auto before = Clock::now();
        // The battle runs at most 3600 steps, or fewer if the level finishes; the mean divides by
        // the steps actually run.
        for (; steps < 3600 && !runner.board().isLevelFinished(); ++steps) runner.step();
        stepMicros = std::chrono::duration<double, std::micro>(Clock::now() - before).count() / static_cast<double>(steps);
    }

    // --- achievements: 1,000 kills, each reporting its gold and the kill ---
    Achievements& achievements = Achievements::shared();
    // The counters start from zero, so every one of the 1,000 kills is counted from the same
    // state.
    achievements.reset();
    const auto before = Clock::now();
    for (int kill = 0; kill < 1000; ++kill) {
        achievements.onEvent("collect_gold", 12);
        achievements.onEvent("kill_enemies", 1);
    }
    // Each kill is two calls, gold then kill, so this is the cost of both together.
    const double killMicros = std::chrono::duration<double, std::micro>(Clock::now() - before).count() / 1000;

    std::printf("QuestManager::refresh, 100 quests (%zu active): mean %.3f ms, max %.3f ms over %d rounds (target < 2 ms)\n",
                active, refreshSum / rounds, refreshMax, rounds);
    std::printf("battle step of level 1 (automatic player, %lld steps): mean %.1f us\n", steps, stepMicros);
    // A kill of 0.5 us against a 100 us step gives 0.5%, inside the 1% target.
    std::printf("Achievements::onEvent per kill (gold + kill, %zu achievements): %.3f us = %.3f%% of a battle step (target < 1%%)\n",
                achievements.all().size(), killMicros, 100 * killMicros / stepMicros);
    engine::setLogSink(nullptr);
    QuestManager::destroyInstance();
    Achievements::destroyInstance();
    gear::shutdownGear();
    UserData::destroyInstance();
    // The error code is reused, so a failed removal is ignored rather than thrown.
    fs::remove_all(root, ec);
    return 0;
}
