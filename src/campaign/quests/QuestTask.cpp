/*
 * Implements the five quest task kinds. Each reads its limits from a task element using bounded
 * numbers and computes progress only when asked, from stored user data or from the tower
 * equipment; none keeps a counter of its own. Only the gear task writes data: its start zeroes the
 * counters it reads, so only finds or upgrades after that point count. Every create hands back an
 * autoreleased object.
 */
#include "campaign/quests/QuestTask.h"

#include <sstream>

#include "campaign/gear/TowerEquipment.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/NumberAttributes.h"

namespace {
// Counts far beyond any campaign's: a typo cannot make a quest that never ends by overflow.
constexpr int kMaxCount = 1000000;

// Autoreleases a newly made task and returns it, so each create stays a single line.
template <class T>
T* made(T* task) {
    task->autorelease();
    return task;
}

// Splits on commas, trims spaces and tabs and drops blank pieces. For example, "archer, ,mage"
// gives {"archer", "mage"}.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        const size_t first = piece.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        out.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    }
    return out;
}

int levelPassed() { return UserData::shared().levelPassed(); }
}

// --- complitelevels ------------------------------------------------------------------

QuestTaskComliteLevels* QuestTaskComliteLevels::create() { return made(new QuestTaskComliteLevels()); }

void QuestTaskComliteLevels::load(const pugi::xml_node& element) {
    // The count is bounded to 0..kMaxCount and the star requirement to 0..3, both defaulting to 0.
    count_ = xmlnumbers::bounded(element, "count", 0, 0, kMaxCount);
    stars_ = xmlnumbers::bounded(element, "stars", 0, 0, 3);
}

QuestTask::Progress QuestTaskComliteLevels::progress() const {
    UserData& store = UserData::shared();
    int reached = 0;
    // Normal stars only: hard stars do not make a level count twice.
    for (int level = 0, passed = levelPassed(); level < passed; ++level)
        if (store.getLevelStars(level, 0) >= stars_) ++reached;
    return {reached, count_};
}

// --- equipment -----------------------------------------------------------------------

QuestTaskEquipment* QuestTaskEquipment::create() { return made(new QuestTaskEquipment()); }

// The text before the first colon is the kind and the number after it is the lowest level. No
// colon leaves the level at 0, and a negative number is raised to 0.
std::vector<QuestTaskEquipment::Entry> QuestTaskEquipment::parseGears(const std::string& text) {
    std::vector<Entry> entries;
    for (const std::string& piece : splitList(text)) {
        Entry entry;
        const size_t colon = piece.find(':');
        entry.kind = piece.substr(0, colon);
        if (colon != std::string::npos)
            entry.level = static_cast<unsigned>(std::max(0, xmlnumbers::integerText(piece.substr(colon + 1), 0, "gear level")));
        entries.push_back(entry);
    }
    return entries;
}

void QuestTaskEquipment::load(const pugi::xml_node& element) {
    towers_ = splitList(element.attribute("towers").as_string());
    gears_ = parseGears(element.attribute("gears").as_string());
}

QuestTask::Progress QuestTaskEquipment::progress() const {
    // Each (tower, gear entry) pair counts once when that tower wears the kind at that level or
    // higher. For example, 2 towers and 3 entries give a target of 6. Without an equipment object
    // the current value stays 0. Either list being empty makes the target 0, so isDone holds from
    // the start.
    const int target = static_cast<int>(towers_.size() * gears_.size());
    const TowerEquipment* equipment = TowerEquipment::existing();
    int worn = 0;
    if (equipment)
        for (const std::string& tower : towers_)
            for (const Entry& entry : gears_)
                if (equipment->hasKind(tower, entry.kind) && equipment->attachedLevel(tower, entry.kind) >= entry.level) ++worn;
    return {worn, target};
}

// --- gear ----------------------------------------------------------------------------

QuestTaskGear* QuestTaskGear::create() { return made(new QuestTaskGear()); }

void QuestTaskGear::load(const pugi::xml_node& element) {
    // Any event value other than "upgrade", including a missing one, counts finds.
    event_ = element.attribute("event").as_string("find");
    name_ = element.attribute("name").as_string();
    level_ = xmlnumbers::bounded(element, "level", 0, 0, kTopLevel);
    count_ = xmlnumbers::bounded(element, "count", 0, 0, kMaxCount);
}

std::string QuestTaskGear::prefix() const {
    return event_ == "upgrade" ? progress::questGearUpgradeAnyLevel(name_) : progress::questGearFoundAnyLevel(name_);
}

std::vector<std::string> QuestTaskGear::counterKeys() const {
    // Level 0 reads the single prefix key. Otherwise there is one key per level from level_ up to
    // kTopLevel; for example, level_ 7 gives prefix+"7", prefix+"8" and prefix+"9".
    if (level_ == 0) return {prefix()};
    std::vector<std::string> keys;
    for (int level = level_; level <= kTopLevel; ++level) keys.push_back(prefix() + std::to_string(level));
    return keys;
}

void QuestTaskGear::start() {
    // Only what is found or upgraded from now on counts.
    UserData& store = UserData::shared();
    // Every key this task reads is set to 0, so progress restarts from nothing when the quest is
    // activated.
    for (const std::string& key : counterKeys()) store.setInt(key, 0);
}

QuestTask::Progress QuestTaskGear::progress() const {
    UserData& store = UserData::shared();
    long long sum = 0;
    // Negative stored values count as 0. The sum is taken in long long and capped at kMaxCount
    // before it is narrowed back to int.
    for (const std::string& key : counterKeys()) sum += std::max(0, store.getInt(key, 0));
    return {static_cast<int>(std::min<long long>(sum, kMaxCount)), count_};
}

// --- towerupgrade --------------------------------------------------------------------

QuestTaskTowerUpgrade* QuestTaskTowerUpgrade::create() { return made(new QuestTaskTowerUpgrade()); }

void QuestTaskTowerUpgrade::load(const pugi::xml_node& element) {
    tower_ = element.attribute("tower").as_string();
    level_ = xmlnumbers::bounded(element, "level", 0, 0, 99);
}

QuestTask::Progress QuestTaskTowerUpgrade::progress() const {
    // The current value is the stored highest upgrade, with no cap, and the target is level_.
    return {UserData::shared().getInt(progress::towerMaxUpgrade(tower_), 0), level_};
}

// --- lumberjack ----------------------------------------------------------------------

QuestTaskLumberjack* QuestTaskLumberjack::create() { return made(new QuestTaskLumberjack()); }

void QuestTaskLumberjack::load(const pugi::xml_node& element) { count_ = xmlnumbers::bounded(element, "count", 0, 0, kMaxCount); }

QuestTask::Progress QuestTaskLumberjack::progress() const {
    // The counter is shared and is not reset at start, so clearings made before the quest began
    // also count.
    return {UserData::shared().getInt(progress::kLumberjackCounter, 0), count_};
}
