/*
 * Adds the game's progress rules on top of the mlUserData store: reads with ranges and defaults,
 * stars and best scores that never drop, counters that saturate instead of wrapping, and a running
 * total of best scores. Saves can be batched. While a SaveTogether is alive on UserData::shared(),
 * save() only marks a save as due, and the last SaveTogether to end performs it. Every real save
 * stamps the current version first.
 */
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

namespace {

// Sums are done in int64_t and then pinned to int, so INT_MAX + 1 stays INT_MAX instead of
// wrapping.
int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The level index of a "levelsscores" key written in plain decimal, else -1.
int scoreKeyLevel(std::string_view name) {
    const std::string_view prefix = progress::kLevelBestScorePrefix;
    if (name.substr(0, prefix.size()) != prefix) return -1;
    std::string_view digits = name.substr(prefix.size());
    // At most 9 digits keeps level * 10 within int. A leading zero is refused, so "levelsscores05"
    // is not a second key for level 5. For example, "levelsscores12" gives 12 and "levelsscores"
    // gives -1.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int level = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        level = level * 10 + (c - '0');
    }
    return level;
}

} // namespace

// An absent session number reads as 0, so the first construction stores 1.
UserData::UserData() { setUInt(progress::kSessionNumber, getUInt(progress::kSessionNumber, 0) + 1); }

bool UserData::save() {
    // Inside a SaveTogether nothing is written yet; true only means the save is queued.
    if (together_ > 0) {
        saveDue_ = true;
        return true;
    }
    setInt(progress::kVersion, progress::kVersionCurrent);
    return mlUserData::save();
}

int UserData::levelPassed() { return getInt(progress::kLevelPassed, 0, 0, progress::kMaxLevelsPassed); }

UserData::SaveTogether::SaveTogether() { ++UserData::shared().together_; }

UserData::SaveTogether::~SaveTogether() {
    UserData& store = UserData::shared();
    // Only the outermost guard saves, and only when save() was called inside it. With two nested
    // guards, the end of the inner one just lowers the count.
    if (--store.together_ > 0 || !store.saveDue_) return;
    store.saveDue_ = false;
    store.save();
}

void UserData::setLevelComplete(int level) {
    // The frontier advances only when the completed level is the current one: with 4 passed,
    // completing 4 stores 5, while completing 2 leaves 4.
    setString(progress::levelComplete(level), progress::kLevelCompleteValue);
    // A damaged save may hold the largest level there is; it stays there.
    if (levelPassed() == level && level < progress::kMaxLevelsPassed) setInt(progress::kLevelPassed, level + 1);
}

bool UserData::isLevelComplete(int level) { return getString(progress::levelComplete(level)) == progress::kLevelCompleteValue; }

int UserData::getLevelStars(int level, int mode) {
    return getInt(progress::levelStars(level, mode), 0, 0, progress::kMaxLevelStars);
}

void UserData::setLevelStars(int level, int mode, int stars) {
    int old = getLevelStars(level, mode);
    // Stars never go down: old 3 and new 1 writes nothing. The first nonzero result, such as old 0
    // and new 2, also fixes the replay count before the first win.
    if (stars >= old) setInt(progress::levelStars(level, mode), stars);
    if (old == 0 && stars > 0) recordReplaysBeforeWin(level, mode);
}

int UserData::getReplayCount(int level, int mode) { return getInt(progress::levelReplay(level, mode), 0); }

int UserData::addReplay(int level, int mode) {
    // A negative stored count restarts from 0, so the result is at least 1.
    int count = clampToInt(int64_t{std::max(getReplayCount(level, mode), 0)} + 1);
    setInt(progress::levelReplay(level, mode), count);
    return count;
}

int UserData::getSmartReplayCount(int level) { return getInt(progress::levelSmartReplay(level), 0); }

void UserData::recordReplaysBeforeWin(int level, int mode) {
    std::string key = progress::levelReplayBeforeWin(level, mode);
    // A stored zero counts as unset, so the value is written once, unless the replay count itself
    // was 0.
    if (getInt(key, 0) == 0) setInt(key, getReplayCount(level, mode));
}

void UserData::setLaunchMode(int mode) { setInt(progress::kLaunchMode, mode); }

int UserData::getTowerUpgradeLevel(const std::string& towerName) {
    return getInt(progress::towerUpgradeLevel(towerName), 0);
}

int UserData::getBonusItemCount(const std::string& itemName) { return getInt(progress::bonusItemCount(itemName), 0); }

int UserData::addBonusItem(const std::string& itemName, int delta) {
    // The count floors at 0: 3 with delta -5 gives 0.
    int count = std::max(0, clampToInt(int64_t{getBonusItemCount(itemName)} + delta));
    setInt(progress::bonusItemCount(itemName), count);
    return count;
}

int UserData::setLevelBestScore(int level, int score) {
    const std::string key = progress::levelBestScore(level);
    // The stored best only rises, and it is rewritten even when unchanged.
    int best = std::max(getInt(key, 0), score);
    setInt(key, best);

    // Summed over the keys present rather than by counting up to "level_passed",
    // so a damaged save with a huge "level_passed" cannot stall the level end.
    int passed = levelPassed();
    int64_t total = 0;
    pugi::xml_node parent = keysNode();
    for (pugi::xml_node child : parent.children()) {
        int index = scoreKeyLevel(child.name());
        // Counts only the first element of each name, and only levels up to levelPassed(): with 3
        // passed, levelsscores0 to levelsscores3 count and levelsscores4 does not.
        if (index < 0 || index > passed || parent.child(child.name()) != child) continue;
        total += getInt(child.name(), 0);
    }
    setInt(progress::kTotalScores, clampToInt(total));
    return best;
}
