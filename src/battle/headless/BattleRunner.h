#pragma once
// Plays one level without a screen, in fixed steps, with the player's orders
// from a build script: the simulator tool, the benchmark and the end-to-end
// tests all run levels through it.
//
// The caller prepares the process first (resource search paths, a writable
// folder for the store, the game's registered types); resetBattleServices()
// then gives the battle clean currencies, tables and waves.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/headless/BuildScript.h"
#include "battle/board/LevelResult.h"
#include "engine/Geometry.h"
#include "ml/xml/Loader.h"

class GameBoard;

namespace battle {

class AutoStrategy;
class HeadlessBattleView;

struct BattleRunOptions {
    int levelIndex = 1;
    // 0 normal, 1 hard.
    int gameMode = 0;
    uint32_t seed = 1;
    float step = 1.0f / 60;
    // Battle time after which an unfinished level is given up.
    double maxSeconds = 3600;
    BuildScript script;
    // The automatic player's rules build and upgrade too (after the script's orders of the same step).
    bool autoPlayer = false;
    engine::Size mapSize{1366, 768};
};

struct BattleRunReport {
    bool finished = false;
    // The board's record; while unfinished, lives left are the current lives and stars 0.
    LevelResult result;
    int wave = 0, totalWaves = 0;
    long long steps = 0;
    double simulatedSeconds = 0, wallSeconds = 0;
    // Processor time of the battle's thread: the speed on a machine shared with other work.
    double cpuSeconds = 0;
    // Damage the towers' hits dealt, by tower type.
    std::map<std::string, double> towerDamage;
    // Orders that could not be carried out: "line N at T s: order: why".
    std::vector<std::string> orderFailures;
};

class BattleRunner {
public:
    explicit BattleRunner(BattleRunOptions options);
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    // Forgets the process-wide battle state (store, currencies, tower and unit
    // tables, waves) so the next level reads everything from the current files.
    static void resetBattleServices();

    // Seeds the battle's random generator and loads the level; false, with a
    // message naming the map file, when it cannot be read.
    bool load(std::string* error = nullptr);
    // One fixed step: the orders that are due, then one director update.
    void step();
    // The level ended, or the time allowed ran out.
    bool isOver() const;
    // Steps until over; load() must have succeeded.
    BattleRunReport run();
    BattleRunReport report() const;

    // Every 1.5 s of battle time, as the automatic player steps.
    static constexpr double kAutoStepInterval = 1.5;

    GameBoard& board() { return *board_; }
    HeadlessBattleView& view() { return *view_; }
    double battleTime() const { return static_cast<double>(steps_) * options_.step; }

private:
    void carryOutDueOrders();
    void stepAutoPlayer();
    // Empty when done, otherwise why not.
    std::string carryOut(const BuildOrder& order);

    BattleRunOptions options_;
    // Unit and shot files are read from memory after their first reading.
    xmlLoader::DescriptionCache descriptions_;
    // The board talks to the view until it is gone: it is destroyed first.
    std::unique_ptr<HeadlessBattleView> view_;
    std::unique_ptr<GameBoard> board_;
    size_t nextOrder_ = 0;
    long long steps_ = 0;
    double wallSeconds_ = 0, cpuSeconds_ = 0;
    bool loaded_ = false;
    std::vector<std::string> orderFailures_;
    std::unique_ptr<AutoStrategy> autoPlayer_;
    double nextAutoStep_ = 0;
};

} // namespace battle
