// Every shipped level ends under the automatic player's rules, in both modes,
// over twenty seeds, well within ten times the time its waves take: a battle
// that cannot end is a fault whatever the balance. One test per level, so
// ctest plays them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "battle/board/GameBoard.h"
#include "battle/headless/BattleRunner.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/FileUtils.h"
#include "ml/StoreTestFolder.h"

namespace {

std::vector<int> shippedLevels() {
    std::vector<int> levels;
    static const std::regex name(R"(map(\d+)\.xml)");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMARCH_SOURCE_RESOURCES) + "/ini/maps", ec)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name)) levels.push_back(std::stoi(match[1].str()));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// The seconds the level's waves take to come out when each waits its full delay.
double waveTime() {
    const WaveGenerator& waves = WaveGenerator::shared();
    double total = waves.defaultDelay() * std::max<double>(0, double(waves.waves().size()) - 1);
    for (const battle::Wave& wave : waves.waves())
        for (const battle::WaveEntry& entry : wave.entries) total += entry.delay;
    return total;
}

#if defined(__SANITIZE_ADDRESS__)
// A battle under the sanitizers plays some twenty times slower: two seeds a mode
// walk the same code; the twenty are judged in the plain build.
constexpr uint32_t kSeeds = 2;
#else
constexpr uint32_t kSeeds = 20;
#endif

class ShippedLevelEnds : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
        files->setSearchPaths({});
        files->purgeCachedEntries();
    }
    void TearDown() override {
        battle::BattleRunner::resetBattleServices();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
    }
    StoreTestFolder store_;

private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_P(ShippedLevelEnds, InBothModesOverTwentySeeds) {
    const int level = GetParam();
    for (int mode : {0, 1}) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + (mode ? " hard" : " normal") + ", seed " + std::to_string(seed));
            battle::BattleRunner::resetBattleServices();
            battle::BattleRunOptions options;
            options.levelIndex = level;
            options.gameMode = mode;
            options.seed = seed;
            options.autoPlayer = true;
            battle::BattleRunner runner(options);
            std::string error;
            ASSERT_TRUE(runner.load(&error)) << error;
            const double cap = 10 * waveTime();
            ASSERT_GT(cap, 0);
            while (!runner.board().isLevelFinished() && runner.battleTime() < cap) runner.step();
            EXPECT_TRUE(runner.board().isLevelFinished())
                << "still going after " << runner.battleTime() << " s (cap " << cap << " s)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelEnds, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

} // namespace
