#pragma once
// The statistics collector: turns what happens in the game into analytics
// events (each with the player's level, total stars and total replays), sends
// some of them only once per save, and keeps the best result of every level
// ("Collection_levelsresults"), from which a battle's difficulty factor comes.
#include <map>
#include <string>
#include <vector>

#include "engine/Singlton.h"

class Collection : public engine::Singlton<Collection> {
public:
    // Parameter name -> text; "event" holds the event's name.
    using Event = std::map<std::string, std::string>;
    // Level index -> best star count (0 for a level only lost).
    using Results = std::map<int, int>;

    // --- sending ---------------------------------------------------------------------
    // Adds the common parameters and hands the event to the analytics service.
    void send(Event event);
    // The same, the first time only: "stat_already_sended" + onceKey remembers it.
    void sendOnce(const std::string& onceKey, Event event);
    // Whether an event of that once key went out already.
    static bool sentOnce(const std::string& onceKey);
    // The common parameters as they are now.
    static Event commonParameters();

    // --- the battle ------------------------------------------------------------------
    // The first wave of a battle started.
    void levelStarted(int level, int mode);
    // A level end; the battle calls it with firstRun off, then on.
    void levelFinished(int level, int stars, int mode, bool firstRun);
    // "level_tower_build" (no unit level), "level_tower_upgrade", "level_tower_sell".
    void towerEvent(const std::string& event, const std::string& unitName, int unitLevel, int level, int mode);

    // --- the campaign ------------------------------------------------------------------
    void storePurchase(const std::string& product);
    void questCompleted(const std::string& quest);
    void questAward(const std::string& quest, int completedOnLevel);
    void inventoryFirstVisit();
    void inventoryFirstUpgrade(const std::string& gear, int level);
    void inventoryFirstSell(const std::string& gear, int level);
    void inventoryFirstExpand(int capacity, int freeSpace);
    void historyChooseEnd(int answer);
    void shopItemBuy(const std::string& item);
    void shopItemUpgrade(const std::string& item, int level);
    void shopGears(const std::string& gear, int level);
    void fileNotFound(const std::string& path);

    // --- level results and difficulty ---------------------------------------------------
    const Results& levelResults() const { return results_; }
    // Keeps the greater result and writes the results back into the store (not saved).
    void recordResult(int level, int stars);
    // The factor a normal-mode battle of the level multiplies its waves' health with.
    float difficultyFactor(int level) const;
    // The rule itself: `passed` levels won in a row, their results, the level
    // played and its replays since it was last the first unpassed level.
    static float difficultyFactor(int passed, const Results& results, int level, int smartReplays);

    // "3:2,4:0" -> {3: 2, 4: 0}; entries that do not read are skipped and named in `bad`.
    static Results parseResults(const std::string& text, std::vector<std::string>* bad = nullptr);
    static std::string formatResults(const Results& results);
    // Reads the results from the store again (the reset of all progress).
    void reload();

private:
    friend class engine::Singlton<Collection>;
    Collection() = default;
    void onCreated() { reload(); }
    Results results_;
};
