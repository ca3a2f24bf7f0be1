#pragma once
// What the board asks of the level table and of the campaign's difficulty
// rule. Those services install their own implementation; until then levels
// cost nothing to enter, pay no prize and keep their own difficulty.
namespace battle {

class LevelTable {
public:
    virtual ~LevelTable() = default;
    // Taken from currency 3 when a level starts.
    virtual int entryCost(int levelIndex, bool hardMode) const { (void)levelIndex, (void)hardMode; return 0; }
    // Pays the level's prize for the stars won.
    virtual void recordResult(int levelIndex, int stars) { (void)levelIndex, (void)stars; }
    // Multiplies the wave health rate in normal mode.
    virtual float difficultyFactor(int levelIndex) const { (void)levelIndex; return 1; }
};

LevelTable& levelTable();
void setLevelTable(LevelTable* table);

} // namespace battle
