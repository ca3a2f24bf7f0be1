#pragma once
// The game's one store instance, with the level-result operations on top of
// the typed keys. Created on the first call of `shared`, which counts the
// program start in "session_number" and loads the save.
#include <memory>
#include <string>

#include "engine/Singlton.h"
#include "ml/store/mlUserData.h"

// After destroyInstance() the next shared() builds and loads it again from
// the files (tests and tools; the game keeps one for its whole life).
class UserData : public mlUserData, public engine::Singlton<UserData> {
public:
    using engine::Singlton<UserData>::shared;

    // Marks the document as "version" 2 first. Inside a SaveTogether only
    // notes that a save is due.
    bool save() override;

    // "level_passed", within 0..kMaxLevelsPassed.
    int levelPassed();
    // Changes that must reach the disk together or not at all (an award paid
    // and marked as paid): saves asked for while one lives become one save
    // when the outermost one ends.
    class SaveTogether {
    public:
        SaveTogether();
        ~SaveTogether();
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;
    };

    void setLevelComplete(int level);
    bool isLevelComplete(int level);
    // Within 0..kMaxLevelStars.
    int getLevelStars(int level, int mode);
    // Only raises; the first winning result records the replays before it.
    void setLevelStars(int level, int mode, int stars);
    int getReplayCount(int level, int mode);
    int addReplay(int level, int mode);
    int getSmartReplayCount(int level);
    void recordReplaysBeforeWin(int level, int mode);
    void setLaunchMode(int mode);
    int getTowerUpgradeLevel(const std::string& towerName);
    int getBonusItemCount(const std::string& itemName);
    // Never below 0.
    int addBonusItem(const std::string& itemName, int delta);
    // Keeps the best score of the level and sums the levels up to "level_passed".
    int setLevelBestScore(int level, int score);

    ~UserData() override = default;

private:
    friend class engine::Singlton<UserData>;
    UserData();
    int together_ = 0;
    bool saveDue_ = false;
};
