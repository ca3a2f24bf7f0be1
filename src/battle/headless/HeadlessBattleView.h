#pragma once
// A battle layer without a screen: the simulator, the benchmark and the tests
// run a level through it. Units live in an objects node inside a scene of its
// own, so their actions and scheduled tasks tick with the director; tower
// places are plain nodes named after their place; every notice is counted.
//
// Stepping: startUpdates() schedules the board's update on the director's
// scheduler, so whoever drives the battle only advances the director
// (Director::updateOnly), exactly as the game's frame loop does.
//
// Waves: every announcement is answered as a patient player would: the first
// wave starts at once, each later one when its icon's countdown runs out.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/board/BattleView.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class GameBoard;

namespace engine {
class Scene;
}

namespace battle {

class HeadlessBattleView : public BattleView {
public:
    static constexpr float kDefaultWidth = 1366, kDefaultHeight = 768;

    struct Notices {
        int unitsCreated = 0, unitsKilled = 0, playerDamaged = 0;
        int firstWavePending = 0, waveIcons = 0, wavesStarted = 0, reveals = 0, shotEffects = 0;
    };

    explicit HeadlessBattleView(engine::Size mapSize = {kDefaultWidth, kDefaultHeight});
    ~HeadlessBattleView() override;
    HeadlessBattleView(const HeadlessBattleView&) = delete;
    HeadlessBattleView& operator=(const HeadlessBattleView&) = delete;

    // The board this view feeds; set before GameBoard::loadLevel.
    void setBoard(GameBoard* board) { board_ = board; }
    GameBoard* board() const { return board_; }
    void setMapSize(engine::Size size) { mapSize_ = size; }
    // Off: announced waves wait until the owner resumes the wave generator.
    void setAutoResumeWaves(bool on) { autoResume_ = on; }
    // An announced wave waits for its countdown: how long it has run and how long it is.
    bool waveWaiting(float& elapsed, float& duration) const;
    // Starts the waiting wave before its countdown ends, as a click on its icon does.
    void callWave();

    // --- the battle layer, as the board sees it --------------------------------
    void loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) override;
    void startUpdates() override;
    engine::Node* objects() override { return objects_.get(); }
    engine::Size mapSize() const override { return mapSize_; }
    void runDelayed(float delay, std::function<void()> task) override;

    void addTowerPlace(const TowerPlaceDef& place) override;
    void removeTowerPlace(engine::Node* place) override;
    void activatePlace(engine::Node* place) override;
    engine::Node* selectedPlace() const override { return selected_.get(); }
    TowerPlaceDef placeDefinition(engine::Node* place) const override;
    void excludeTower(const std::string& towerName) override { excluded_.insert(towerName); }

    void onUnitCreated(Unit* unit) override;
    void onUnitKilled(Unit* unit) override;
    void onPlayerDamaged() override { ++notices_.playerDamaged; }
    void onFirstWavePending() override { ++notices_.firstWavePending; }
    void addWaveIcon(engine::Vec2 point, const Wave& wave, float delay) override;
    void onWaveStarted() override { ++notices_.wavesStarted; }
    void revealWaveIcons() override { ++notices_.reveals; }
    void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) override;
    void finishLevel(const LevelResult& result) override;

    // --- the driver's side -------------------------------------------------------
    // Selects the first place of that name for the next build; false when there is none.
    bool selectPlace(const std::string& name);
    void clearSelection() { selected_ = nullptr; }
    engine::Node* findPlace(const std::string& name) const;
    // In the order the places were added.
    std::vector<engine::Node*> places() const;

    bool isFinished() const { return finished_; }
    const LevelResult& result() const { return result_; }
    const Notices& notices() const { return notices_; }
    const std::set<std::string>& excludedTowers() const { return excluded_; }
    // Battle time fed to the board since startUpdates.
    double battleTime() const { return battleTime_; }

private:
    void step(float dt);
    void answerAnnouncement();

    GameBoard* board_ = nullptr;
    engine::Size mapSize_;
    engine::IntrusivePtr<engine::Scene> scene_;
    engine::IntrusivePtr<engine::Node> objects_, placesNode_;
    std::map<const engine::Node*, TowerPlaceDef> placeDefs_;
    engine::IntrusivePtr<engine::Node> selected_;
    std::set<std::string> excluded_;
    Notices notices_;
    LevelResult result_;
    bool finished_ = false;
    bool autoResume_ = true;
    bool resumeArmed_ = false;
    // The countdown armed for the waiting wave; an early call makes it stale.
    double armedAt_ = 0;
    float armedDelay_ = 0;
    unsigned armedGeneration_ = 0;
    // The countdown of the icon shown for the pending wave, when one was shown.
    std::optional<float> iconDelay_;
    bool updating_ = false;
    double battleTime_ = 0;
    unsigned delayedTasks_ = 0;
};

} // namespace battle
