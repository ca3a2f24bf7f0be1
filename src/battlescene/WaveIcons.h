#pragma once
// The wave icons of the battle: one per route a pending wave uses, the early
// start bonus a click earns, the first icon's opening camera move, and the
// wave settings of the map (countdown) and of ini/gameparams.xml (bonus).
#include <vector>

#include "battle/waves/Wave.h"
#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

namespace pugi {
class xml_node;
}
class GameLayer;
class WaveIcon;

namespace battlescene {

class WaveIcons {
public:
    static constexpr float kDefaultWaveCooldown = 20;

    explicit WaveIcons(GameLayer& layer);
    ~WaveIcons();

    // The map's countdown for the mode and the bonus for an early start.
    void readSettings(const pugi::xml_node& mapRoot, bool hard);
    float waveCooldown() const { return waveCooldown_; }
    int maxEarlyStartBonus() const { return maxEarlyStartBonus_; }

    void add(engine::Vec2 routeStart, const battle::Wave& wave, float delay);
    const std::vector<engine::IntrusivePtr<WaveIcon>>& icons() const { return icons_; }
    void onClicked(WaveIcon* icon, float elapsed, float duration);
    void reveal();
    void onWaveStarted();

    // Gold for starting a wave early: the share of the countdown not yet used.
    static int earlyStartBonus(int maxBonus, float elapsed, float duration);

private:
    void startPendingWave();
    void removeAll();

    GameLayer& layer_;
    std::vector<engine::IntrusivePtr<WaveIcon>> icons_;
    bool firstPending_ = true;
    float waveCooldown_ = kDefaultWaveCooldown;
    int maxEarlyStartBonus_ = 0;
};

} // namespace battlescene
