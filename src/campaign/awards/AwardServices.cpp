#include "campaign/awards/AwardServices.h"

#include "battle/board/GameReports.h"
#include "battle/board/LevelTable.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveSeams.h"
#include "battlescene/ChestDrops.h"
#include "campaign/awards/AchievementNotice.h"
#include "campaign/awards/Achievements.h"
#include "campaign/awards/ChestIcon.h"
#include "campaign/awards/Collection.h"
#include "campaign/awards/EveryDayAward.h"
#include "campaign/map/MapScene.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"

namespace awards {
namespace {

// What the battle reports, heard by the achievements and the statistics.
class CampaignReports : public battle::GameReports {
public:
    void achievementEvent(const std::string& name, int value) override { Achievements::shared().onEvent(name, value); }
    void towerStatistic(const std::string& event, Unit* tower, int levelIndex, int gameMode) override {
        if (tower) Collection::shared().towerEvent(event, tower->typeName(), tower->level(), levelIndex, gameMode);
    }
    void levelEnded(int levelIndex, int stars, int gameMode) override {
        Achievements::shared().flush();  // the level end saves the store next
        Collection& collection = Collection::shared();
        collection.levelFinished(levelIndex, stars, gameMode, false);
        collection.levelFinished(levelIndex, stars, gameMode, true);
    }
};

// The replay count still goes to the store; the first wave tells the statistics.
class CampaignWaveRecords : public battle::WaveRecords {
public:
    void addReplay(int level, int mode) override { UserData::shared().addReplay(level, mode); }
    void onLevelStarted(int level, int mode) override { Collection::shared().levelStarted(level, mode); }
};

// The level table as it was, with the difficulty from the level results.
class DifficultyTable : public battle::LevelTable {
public:
    battle::LevelTable* inner = nullptr;
    int entryCost(int levelIndex, bool hardMode) const override { return inner ? inner->entryCost(levelIndex, hardMode) : 0; }
    void recordResult(int levelIndex, int stars) override {
        if (inner) inner->recordResult(levelIndex, stars);
    }
    float difficultyFactor(int levelIndex) const override { return Collection::shared().difficultyFactor(levelIndex); }
};

CampaignReports reports;
CampaignWaveRecords waveRecords;
DifficultyTable difficulty;

} // namespace

bool dailyAwardOffered() { return UserData::shared().getInt(progress::tutorialCounter("map_quest_1"), 0) > 0; }

void installAwards(battle::LevelTable& levelTable) {
    Collection::shared();
    Achievements::shared().setCompletionListener(showAchievementNotice);
    battle::setGameReports(&reports);
    battle::setWaveRecords(&waveRecords);
    if (&levelTable != &difficulty) difficulty.inner = &levelTable;
    battle::setLevelTable(&difficulty);
    battlescene::ChestDrops::setChestMaker([](const engine::Vec2& position, const engine::Size& mapSize) -> engine::Node* {
        return ChestIcon::create(position, mapSize);
    });
    MapScene::setDailyAwardHook([](MapScene& scene) {
        // A battle left early kept its counts in memory: they join the store here.
        Achievements::shared().flush();
        if (!dailyAwardOffered()) return;
        // Once per entry at most: a layer already up is not offered twice.
        if (scene.getChildByName("everydayaward")) return;
        if (EveryDayAward* layer = EveryDayAward::create()) {
            layer->setName("everydayaward");
            scene.pushLayer(layer, true);
        }
    });
}

void resetAwards() {
    if (Achievements* achievements = Achievements::existing()) achievements->reset();
    if (Collection* collection = Collection::existing()) collection->reload();
}

void shutdownAwards() {
    MapScene::setDailyAwardHook(nullptr);
    battlescene::ChestDrops::setChestMaker(nullptr);
    if (&battle::levelTable() == &difficulty) battle::setLevelTable(difficulty.inner);
    difficulty.inner = nullptr;
    battle::setWaveRecords(nullptr);
    battle::setGameReports(nullptr);
    if (Achievements* achievements = Achievements::existing()) achievements->flush();
    Achievements::destroyInstance();
    Collection::destroyInstance();
}

} // namespace awards
