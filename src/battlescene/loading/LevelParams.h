#pragma once
// The per-level numbers of the campaign: gold for each star, the stars a hard
// win is worth, start gold, lives and wave counts from the level's map file,
// and the one-time starting grant. Read once, at first use; it is the board's
// level table from then on.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "battle/board/LevelTable.h"
#include "engine/Singlton.h"

class LevelParams : public battle::LevelTable, public engine::Singlton<LevelParams> {
public:
    static constexpr int kNormal = 0, kHard = 1;

    struct Level {
        std::array<int, 3> starAwards{1, 1, 1};  // normal-mode gold for 1, 2, 3 stars
        int hardAward = 0;                       // any hard-mode win
        int hardStars = 0;                       // stars a hard win adds to the normal three
        std::string excludeText;
        std::array<int, 2> entryCost{0, 0};  // by mode
        std::array<int, 2> startScore{0, 0};
        std::array<int, 2> lives{0, 0};
        std::array<int, 2> waveCount{0, 0};
        std::string exclude;
    };

    static constexpr const char* kLevelsFile = "ini/levels.xml";
    static constexpr const char* kGrantFile = "ini/realgold.xml";

    // shared() reads the tables and pays the starting grant at its first use,
    // and again after destroyInstance().
    void onCreated() {
        load(kLevelsFile, kGrantFile);
        payStartingGrant();
    }

    LevelParams() = default;
    ~LevelParams() override;
    // Fills the table from the two files (and each level's map file), replacing what it held.
    void load(const std::string& levelsFile, const std::string& grantFile);
    // Adds the starting grant to the campaign currency unless this player already had it.
    void payStartingGrant();

    // Twice the table figure for a win with `stars`; 0 without stars or for a level not in the table.
    int award(int levelIndex, int stars, bool hardMode) const;
    int entryCost(int levelIndex, bool hardMode) const override;
    // Hard: the stars a hard win adds; normal: 3. 0 for a level not in the table.
    int maxStars(int levelIndex, bool hardMode) const;
    // Pays the award and the stars not paid before, in the mode of the running battle.
    void recordResult(int levelIndex, int stars) override;
    void recordResult(int levelIndex, int stars, bool hardMode);

    // nullptr for a level not in the table.
    const Level* level(int levelIndex) const;
    const std::map<int, Level>& levels() const { return levels_; }
    int startingGrant() const { return startingGrant_; }

private:
    void readMapFile(int levelIndex, Level& level);

    std::map<int, Level> levels_;
    int startingGrant_ = 0;
};
