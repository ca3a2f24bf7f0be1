#pragma once
// What a finished level hands to the battle layer's end screen.

namespace battle {

struct LevelResult {
    int reserved = 0;
    // Sum of the rewards of killed enemies.
    int killGold = 0;
    // Grows with builds and upgrades, shrinks with sales.
    int investedGold = 0;
    int livesLeft = 0;
    int startingLives = 0;
    // 0 to 3.
    int stars = 0;
};

} // namespace battle
