/*
 * Holds the hooks the application installs for the campaign screens, each in a function-local
 * static created on first use. LevelStarter::start forwards to the installed function, or only
 * logs. levelInfo returns the installed object, or a static neutral one.
 */
#include "campaign/CampaignSeams.h"

#include "battle/board/LevelTable.h"
#include "engine/Log.h"

namespace campaign {
namespace {
LevelStarter::Start& starter() {
    static LevelStarter::Start start;
    return start;
}
SettingsSwitches& switches() {
    static SettingsSwitches value;
    return value;
}
LevelInfo*& installedInfo() {
    static LevelInfo* info = nullptr;
    return info;
}
}

void LevelStarter::set(Start start) { starter() = std::move(start); }

void LevelStarter::start(int level, int mode) {
    if (starter()) {
        starter()(level, mode);
        return;
    }
    engine::log("LevelStarter: nothing starts levels yet [level " + std::to_string(level) + ", mode " +
                std::to_string(mode) + "]");
}

void setSettingsSwitches(SettingsSwitches value) { switches() = std::move(value); }
const SettingsSwitches& settingsSwitches() { return switches(); }

// The neutral entry cost comes from the battle level table, with false as the second argument.
int LevelInfo::entryCost(int level) const { return battle::levelTable().entryCost(level, false); }
// The neutral award is 0 for every level.
int LevelInfo::award(int, int, bool) const { return 0; }

LevelInfo& levelInfo() {
    static LevelInfo neutral;
    return installedInfo() ? *installedInfo() : neutral;
}

void setLevelInfo(LevelInfo* info) { installedInfo() = info; }

} // namespace campaign
