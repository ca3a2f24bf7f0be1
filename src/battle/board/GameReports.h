#pragma once
// Where the battle reports what achievements, statistics and tutorials count.
// Those services install their own implementation; until then nothing listens.
#include <string>

class Unit;

namespace battle {

class GameReports {
public:
    virtual ~GameReports() = default;
    // Achievements::onEvent.
    virtual void achievementEvent(const std::string& name, int value) { (void)name, (void)value; }
    // A statistics event about a tower ("level_tower_build", ...), with the level and mode.
    virtual void towerStatistic(const std::string& event, Unit* tower, int levelIndex, int gameMode) {
        (void)event, (void)tower, (void)levelIndex, (void)gameMode;
    }
    virtual void tutorialEvent(const std::string& name) { (void)name; }
    // The statistics of a level end ("level_finished" or "level_failed" and their first-run variants).
    virtual void levelEnded(int levelIndex, int stars, int gameMode) { (void)levelIndex, (void)stars, (void)gameMode; }
};

// The silent default until set.
GameReports& gameReports();
void setGameReports(GameReports* reports);

} // namespace battle
