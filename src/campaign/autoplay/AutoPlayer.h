#pragma once
// A developer tool that plays the campaign by itself at high speed: from the
// map it starts a level, lets the battle's automatic hands (AutoBattle) build,
// upgrade and call waves, ends the level when it is decided, returns to a new
// map and goes on with the next level (the same one after a defeat). After the
// last level it stays on the map and stops; a level lost three times in a row
// is given up (it stops on the map too). It holds itself while it runs.
#include <chrono>
#include <functional>
#include <memory>

#include "engine/Ref.h"

namespace battlescene {
class AutoBattle;
}

class AutoPlayer : public engine::Ref {
public:
    static constexpr float kStartCheckInterval = 1;
    static constexpr float kBattleStepInterval = 1.5f;
    // Currency 3 set before each level so its entry cost is covered (not saved).
    static constexpr int kEntryCurrency = 100;
    // Defeats in a row on one level after which it gives up.
    static constexpr int kLossesToGiveUp = 3;

    struct LevelReport {
        int level = 0;
        bool victory = false;
        int livesLeft = 0;
        int stars = 0;
        double simulatedSeconds = 0, wallSeconds = 0;
    };
    struct Options {
        float timeScale = 99;
        int firstLevel = 0;
        // -1: up to the last level that has a map file.
        int lastLevel = -1;
        bool infiniteLives = true;
        // Called after each level; by default the report is logged.
        std::function<void(const LevelReport&)> onLevelPlayed;
        // Called when the player stops: true on the map after the last level,
        // false when the battle it was playing went away.
        std::function<void(bool campaignPlayed)> onFinished;
    };

    // Starts playing from level 0 at the time scale, unless a player already runs (then null).
    static AutoPlayer* create(float timeScale);
    static AutoPlayer* create(Options options);
    // The running player, or null.
    static AutoPlayer* running();
    // At exit: the running player lets go of itself without reporting.
    static void discardRunning();
    ~AutoPlayer() override;

    int levelIndex() const { return levelIndex_; }
    int gameMode() const { return 0; }
    float timeScale() const { return options_.timeScale; }
    bool infiniteLives() const { return options_.infiniteLives; }
    // Unschedules everything and lets go of itself.
    void stop(bool campaignPlayed = false);

    static std::string describe(const LevelReport& report);

private:
    explicit AutoPlayer(Options options);
    void schedule(void (AutoPlayer::*step)(), float interval, float delay = 0);
    void unscheduleAll();
    void applyTimeScale() const;
    bool mapShowing() const;
    bool levelAvailable(int level) const;

    void levelStart();
    void battleCheck();
    void battleStep();
    void afterLevel();
    void mapCheck();

    Options options_;
    int levelIndex_ = 0;
    std::unique_ptr<battlescene::AutoBattle> battle_;
    LevelReport report_;
    std::chrono::steady_clock::time_point levelStartedAt_;
    int lossesInARow_ = 0;
    bool stopped_ = false;
};
