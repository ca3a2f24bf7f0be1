#pragma once
// What the campaign screens ask of the layers above and beside them, set by
// the application at start-up: starting a level, switching full screen,
// sound and music, and the level table's numbers. Each has a neutral answer
// (a log line, or 0) until it is set.
#include <functional>
#include <string>

namespace engine { class Ref; }

namespace campaign {

// Starts the level in the mode (0 normal, 1 hard): the loading scene, then the battle.
class LevelStarter {
public:
    using Start = std::function<void(int level, int mode)>;
    static void set(Start start);
    static void start(int level, int mode);
};

// The settings the screens switch; the argument is the pressed item (may be null).
struct SettingsSwitches {
    std::function<void(engine::Ref* item)> toggleFullscreen;
    std::function<bool()> isSoundEnabled, isMusicEnabled;
    std::function<void(bool)> setSoundEnabled, setMusicEnabled;
};
void setSettingsSwitches(SettingsSwitches switches);
const SettingsSwitches& settingsSwitches();

// The numbers the map and the mode-select dialog show from the level table.
class LevelInfo {
public:
    virtual ~LevelInfo() = default;
    // Amount of currency 3 a level costs to enter; 0 for a level not in the table.
    virtual int entryCost(int level) const;
    // Currency paid for winning with `stars` in the mode; 0 for a level not in the table.
    virtual int award(int level, int stars, bool hard) const;
};
LevelInfo& levelInfo();
// The table's own answer replaces the neutral one (not owned; null restores it).
void setLevelInfo(LevelInfo* info);

} // namespace campaign
