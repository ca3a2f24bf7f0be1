#include "ml/store/UserData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

namespace {

std::string levelKey(int level, const char* part) { return "level_" + std::to_string(level) + part; }

std::string levelModeKey(int level, int mode, const char* part) {
    return "level_" + std::to_string(level) + "mode_" + std::to_string(mode) + part;
}

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

constexpr std::string_view kScorePrefix = "levelsscores";

// The level index of a "levelsscores" key written in plain decimal, else -1.
int scoreKeyLevel(std::string_view name) {
    if (name.substr(0, kScorePrefix.size()) != kScorePrefix) return -1;
    std::string_view digits = name.substr(kScorePrefix.size());
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int level = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        level = level * 10 + (c - '0');
    }
    return level;
}

} // namespace

UserData::UserData() { setUInt("session_number", getUInt("session_number", 0) + 1); }

bool UserData::save() {
    setInt("version", 2);
    return mlUserData::save();
}

void UserData::setLevelComplete(int level) {
    setString(levelKey(level, "complite_"), "complite_yes");
    // A damaged save may hold the largest level there is; it stays there.
    if (getInt("level_passed", 0) == level && level < INT_MAX) setInt("level_passed", level + 1);
}

bool UserData::isLevelComplete(int level) { return getString(levelKey(level, "complite_")) == "complite_yes"; }

int UserData::getLevelStars(int level, int mode) { return getInt(levelModeKey(level, mode, "scores_"), 0); }

void UserData::setLevelStars(int level, int mode, int stars) {
    int old = getLevelStars(level, mode);
    if (stars >= old) setInt(levelModeKey(level, mode, "scores_"), stars);
    if (old == 0 && stars > 0) recordReplaysBeforeWin(level, mode);
}

int UserData::getReplayCount(int level, int mode) { return getInt(levelModeKey(level, mode, "replay_"), 0); }

int UserData::addReplay(int level, int mode) {
    int count = clampToInt(int64_t{getReplayCount(level, mode)} + 1);
    setInt(levelModeKey(level, mode, "replay_"), count);
    return count;
}

int UserData::getSmartReplayCount(int level) { return getInt(levelModeKey(level, 0, "replay_smart"), 0); }

void UserData::recordReplaysBeforeWin(int level, int mode) {
    std::string key = levelModeKey(level, mode, "replaybw_");
    if (getInt(key, 0) == 0) setInt(key, getReplayCount(level, mode));
}

void UserData::setLaunchMode(int mode) { setInt("level_launchmode", mode); }

int UserData::getTowerUpgradeLevel(const std::string& towerName) {
    return getInt("tower_upgrade_level" + towerName, 0);
}

int UserData::getBonusItemCount(const std::string& itemName) { return getInt("bonusitem" + itemName, 0); }

int UserData::addBonusItem(const std::string& itemName, int delta) {
    int count = std::max(0, clampToInt(int64_t{getBonusItemCount(itemName)} + delta));
    setInt("bonusitem" + itemName, count);
    return count;
}

int UserData::setLevelBestScore(int level, int score) {
    std::string key = std::string(kScorePrefix) + std::to_string(level);
    int best = std::max(getInt(key, 0), score);
    setInt(key, best);

    // Summed over the keys present rather than by counting up to "level_passed",
    // so a damaged save with a huge "level_passed" cannot stall the level end.
    int passed = getInt("level_passed", 0);
    int64_t total = 0;
    pugi::xml_node parent = keysNode();
    for (pugi::xml_node child : parent.children()) {
        int index = scoreKeyLevel(child.name());
        if (index < 0 || index > passed || parent.child(child.name()) != child) continue;
        total += getInt(child.name(), 0);
    }
    setInt("totalscores", clampToInt(total));
    return best;
}
