/*
 * Builds analytics events from what happens in the game, adds shared parameters, hands the events
 * to the statistics service, and keeps each level's best star count. Every event goes through
 * send, which merges in commonParameters; sendOnce sets a flag in UserData before sending, so the
 * event goes out once per save. Results live in results_, which reload fills from the store when
 * the singleton is created; recordResult raises them and writes them back as text, and
 * difficultyFactor derives a health factor from them.
 */
#include "campaign/awards/Collection.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "battle/economy/ScoreCounter.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "platform/mlStatistic.h"

namespace {
std::string text(int value) { return std::to_string(value); }
const char* modeName(int mode) { return mode == 1 ? "hard" : "normal"; }
int levelPassed() { return UserData::shared().levelPassed(); }
std::string inApp() { return UserData::shared().getString(progress::kFirstInApp, "0"); }
// The common sums walk the levels up to the player's; a damaged save cannot make that walk endless.
constexpr int kMostLevels = 1000;
}

// --- sending -----------------------------------------------------------------------------

Collection::Event Collection::commonParameters() {
    UserData& store = UserData::shared();
    // Clamped so a damaged save walks at most 1001 levels; player_level below still reports the
    // unclamped value.
    const int passed = std::clamp(levelPassed(), 0, kMostLevels);
    long long stars = 0, replays = 0;
    // Levels 0 through passed inclusive, both modes of each.
    for (int level = 0; level <= passed; ++level)
        for (int mode : {0, 1}) {
            stars += store.getLevelStars(level, mode);
            replays += store.getReplayCount(level, mode);
        }
    return {{"player_level", text(levelPassed())},
            {"total_stars", std::to_string(stars)},
            {"total_level_replays", std::to_string(replays)}};
}

void Collection::send(Event event) {
    // operator[] adds an empty "event" entry when it is absent; that entry is erased below, and an
    // empty name sends nothing.
    const std::string name = event["event"];
    if (name.empty()) return;
    // emplace does not overwrite, so a parameter the caller set keeps its value over the common
    // one.
    for (auto& [key, value] : commonParameters()) event.emplace(key, value);
    event.erase("event");
    mlStatistic::shared().send(name, event);
}

bool Collection::sentOnce(const std::string& onceKey) { return UserData::shared().getBool(progress::statisticSent(onceKey)); }

void Collection::sendOnce(const std::string& onceKey, Event event) {
    if (sentOnce(onceKey)) return;
    // The flag is set before sending, so it stays set even when send drops an event without a
    // name.
    UserData::shared().setBool(progress::statisticSent(onceKey), true);
    send(std::move(event));
}

// --- the battle ----------------------------------------------------------------------------

void Collection::levelStarted(int level, int mode) {
    const std::string once = "level_started_once_for_level";
    // The once key carries the level, e.g. level 3 gives "level_started_once_for_level3"; the
    // plain level_started below goes out on every start.
    sendOnce(once + text(level), {{"event", once}, {"level_index", text(level)}, {"inapp", inApp()}});
    send({{"event", "level_started"},
          {"level_replay", text(UserData::shared().getReplayCount(level, mode))},
          {"level_index", text(level)},
          {"level_gamemode", modeName(mode)},
          {"scores_levelpremium", text(ScoreCounter::shared().amount(ScoreCounter::kPersistentGold))}});
}

void Collection::levelFinished(int level, int stars, int mode, bool firstRun) {
    const std::string once = "level_finished_once_for_level";
    sendOnce(once + text(level),
             {{"event", once}, {"level_index", text(level)}, {"level_stars", text(stars)}, {"inapp", inApp()}});
    // The first-run event goes out once per save: a later call with firstRun on returns before
    // recording or sending. The flag is set by hand because the event sent has a different name
    // from the key.
    if (firstRun) {
        const std::string first = "level_finished_first";
        if (sentOnce(first)) return;
        UserData::shared().setBool(progress::statisticSent(first), true);
    }
    // Runs in both calls of one battle; keeping the greater value leaves the same result after the
    // repeat.
    recordResult(level, stars);
    const bool won = stars > 0;
    const std::string name = firstRun ? (won ? "level_firstrun_finished" : "level_firstrun_failed")
                                      : (won ? "level_finished" : "level_failed");
    send({{"event", name},
          {"level_stars", text(stars)},
          {"level_replay", text(UserData::shared().getReplayCount(level, mode))},
          {"level_index", text(level)}});
}

void Collection::towerEvent(const std::string& event, const std::string& unitName, int unitLevel, int level, int mode) {
    Event out{{"event", event}, {"level_index", text(level)}, {"level_gamemode", modeName(mode)}, {"unit_name", unitName}};
    if (event != "level_tower_build") out["unit_level"] = text(unitLevel);
    send(std::move(out));
}

// --- the campaign ----------------------------------------------------------------------------

void Collection::storePurchase(const std::string& product) {
    // inApp reads this key back into the inapp parameter of later level events; each purchase
    // overwrites it with the level passed at that time.
    UserData::shared().setInt(progress::kFirstInApp, levelPassed());
    send({{"event", "store_purchase"},
          {"product", product},
          {"scores_crystals", text(ScoreCounter::shared().amount(ScoreCounter::kCampaign))}});
}

void Collection::questCompleted(const std::string& quest) {
    sendOnce("quest_complite" + quest, {{"event", "quest_complite"}, {"quest", quest}});
}

void Collection::questAward(const std::string& quest, int completedOnLevel) {
    sendOnce("quest_award" + quest,
             {{"event", "quest_award"}, {"quest", quest}, {"quest_complited_onlevel", text(completedOnLevel)}});
}

void Collection::inventoryFirstVisit() { sendOnce("inventory_first_visit", {{"event", "inventory_first_visit"}}); }

void Collection::inventoryFirstUpgrade(const std::string& gear, int level) {
    sendOnce("inventory_first_upgrade", {{"event", "inventory_first_upgrade"}, {"gear_name", gear}, {"gear_level", text(level)}});
}

void Collection::inventoryFirstSell(const std::string& gear, int level) {
    sendOnce("inventory_first_sell",
             {{"event", "inventory_first_sell"},
              {"gear_name", gear},
              {"gear_level", text(level)},
              {"scores_crystals", text(ScoreCounter::shared().amount(ScoreCounter::kCampaign))}});
}

void Collection::inventoryFirstExpand(int capacity, int freeSpace) {
    sendOnce("inventory_first_expand", {{"event", "inventory_first_expand"},
                                        {"inventory_capacity", text(capacity)},
                                        {"inventory_freespace", text(freeSpace)}});
}

void Collection::historyChooseEnd(int answer) { send({{"event", "hystory_choose_end"}, {"answer", text(answer)}}); }
void Collection::shopItemBuy(const std::string& item) { send({{"event", "shop_item_buy"}, {"item", item}}); }
void Collection::shopItemUpgrade(const std::string& item, int level) {
    send({{"event", "shop_item_upgrade"}, {"item", item}, {"level", text(level)}});
}
void Collection::shopGears(const std::string& gear, int level) {
    send({{"event", "shop_gears"}, {"gear_name", gear}, {"gear_level", text(level)}});
}
void Collection::fileNotFound(const std::string& path) { send({{"event", "error_filenotfound"}, {"path", path}}); }

// --- level results and difficulty ----------------------------------------------------------------

void Collection::recordResult(int level, int stars) {
    // emplace keeps an existing entry; e.g. a stored 2 and a new 1 keep 2, while a new 3 raises it
    // to 3.
    auto [entry, added] = results_.emplace(level, stars);
    if (!added) entry->second = std::max(entry->second, stars);
    UserData::shared().setString(progress::kLevelResultsCollection, formatResults(results_));
}

float Collection::difficultyFactor(int passed, const Results& results, int level, int smartReplays) {
    if (passed <= 0) return 1.0f;
    float sum = 0;
    // Sums the stars of levels 0..passed-1; levels with no entry add 0 and negative levels are
    // skipped.
    for (auto it = results.lower_bound(0); it != results.end() && it->first < passed; ++it) sum += static_cast<float>(it->second);
    // Averages over 2.5 stars per level with a floor of 0.9: passed 4 with stars 3,3,2,2 gives
    // 10/10 = 1.0.
    const float average = sum / (static_cast<float>(passed) * 2.5f);
    const float factor = average > 0.9f ? average : 0.9f;
    if (level != passed) return factor;
    // Only the first unpassed level eases with replays: 0 replays give g 20 and no change; 5 give
    // 16, so 1.0*16/20 = 0.8, raised to the floor of 0.85; from 11 replays g stays at 10, halving
    // the factor before the floor.
    const int g = std::clamp(21 - smartReplays, 10, 20);
    const float first = factor * static_cast<float>(g) / 20.0f;
    return first > 0.85f ? first : 0.85f;
}

float Collection::difficultyFactor(int level) const {
    const int passed = levelPassed();
    // Smart replays matter only for the first unpassed level, so other levels skip the lookup.
    const int replays = level == passed ? UserData::shared().getSmartReplayCount(level) : 0;
    return difficultyFactor(passed, results_, level, replays);
}

Collection::Results Collection::parseResults(const std::string& text, std::vector<std::string>* bad) {
    Results results;
    std::stringstream stream(text);
    std::string entry;
    while (std::getline(stream, entry, ',')) {
        // Empty pieces, as from ",," or a trailing comma, are skipped without being reported.
        if (entry.empty()) continue;
        const size_t colon = entry.find(':');
        int level = 0, stars = 0;
        size_t usedLevel = 0, usedStars = 0;
        // The colon needs text on both sides: ":2" and "3:" fail here.
        bool ok = colon != std::string::npos && colon > 0 && colon + 1 < entry.size();
        if (ok) {
            // stoi throws on a piece with no leading number or one out of int range; either marks
            // the entry bad.
            try {
                level = std::stoi(entry.substr(0, colon), &usedLevel);
                stars = std::stoi(entry.substr(colon + 1), &usedStars);
            } catch (...) {
                ok = false;
            }
        }
        // Each whole piece must be read: "3x:2" stops usedLevel at 1, short of the colon. Stars
        // must be 0..3 and the level not negative.
        ok = ok && usedLevel == colon && usedStars == entry.size() - colon - 1 && level >= 0 && stars >= 0 && stars <= 3;
        if (!ok) {
            if (bad) bad->push_back(entry);
            continue;
        }
        // A level named twice keeps its greater stars: "3:1,3:2" gives {3: 2}.
        results[level] = std::max(results[level], stars);
    }
    return results;
}

// The map's order gives ascending levels, e.g. "3:2,4:0", the same text parseResults reads; no
// results give an empty string.
std::string Collection::formatResults(const Results& results) {
    std::string out;
    for (const auto& [level, stars] : results) {
        if (!out.empty()) out += ",";
        out += text(level) + ":" + text(stars);
    }
    return out;
}

void Collection::reload() {
    std::vector<std::string> bad;
    results_ = parseResults(UserData::shared().getString(progress::kLevelResultsCollection), &bad);
    // One log line covers all bad entries and quotes only the first.
    if (!bad.empty())
        engine::log("statistics: skipped " + std::to_string(bad.size()) + " unreadable entr" + (bad.size() == 1 ? "y" : "ies") +
                    " of \"" + progress::kLevelResultsCollection + "\" in the save [" + bad.front() + "]");
}
