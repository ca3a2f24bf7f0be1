#pragma once
// The automatic player's hands in a running battle: every step it plays the
// shared build and upgrade rules through the battle layer's own operations
// (the place a tap selects, the board's build and upgrade, a click on the wave
// icon) and ends the level once it is decided.
#include "battle/headless/AutoStrategy.h"

class GameLayer;

namespace battlescene {

class AutoBattle {
public:
    static constexpr int kInfiniteLives = 99999;

    // `random` gives 0..32767 (the battle's generator when empty).
    explicit AutoBattle(bool infiniteLives, std::function<int()> random = nullptr);

    // One step; true once the level has ended (on this step or before).
    bool step(GameLayer& layer);
    // Forgets the level's choices and towers.
    void reset() { strategy_.reset(); }
    const battle::AutoStrategy& strategy() const { return strategy_; }

    // No creep left after the last wave, or no lives left; never while the offer to buy lives is open.
    static bool levelDecided(GameLayer& layer);

private:
    bool infiniteLives_;
    battle::AutoStrategy strategy_;
};

} // namespace battlescene
