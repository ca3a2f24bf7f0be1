#pragma once
// The battle model: reads a level's map file, holds its routes, tower places
// and every unit on the field, runs the battle step in its fixed order, pays
// rewards, charges lives and produces the level result. One board per battle;
// while it lives it is the field units, waves and events act on.
#include <algorithm>
#include <deque>
#include <memory>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "battle/units/BattleSeams.h"
#include "battle/board/LevelResult.h"
#include "battle/board/StuckCreepGuard.h"
#include "battle/units/Route.h"
#include "battle/board/TowerBoard.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveSeams.h"
#include "engine/IntrusivePtr.h"

namespace battle {
class BattleView;
}

class GameBoard : public battle::BattleField,
                  public battle::TowerBoard,
                  public battle::WaveBoard,
                  public battle::RouteUnitTracker {
public:
    enum Mode { kNormal = 0, kHard = 1 };

    // Installs itself as the battle's field and wave board until destroyed.
    explicit GameBoard(battle::BattleView* view);
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // "ini/maps/map<index>_d.xml" when it exists, else "ini/maps/map<index>.xml".
    static std::string mapFile(int levelIndex);

    virtual const std::vector<battle::Route>& routes() const override { return routes_; }
    virtual void setRoutes(const std::vector<battle::Route>& routes) { routes_ = routes; }
    virtual int gameMode() const override { return gameMode_; }
    virtual int levelIndex() const override { return levelIndex_; }
    virtual bool isLevelFinished() const { return levelFinished_; }
    virtual float killScore() const { return killScore_; }

    void loadLevel(int levelIndex, int gameMode);
    // The battle layer calls it once its visuals are loaded.
    void startLevel();
    void update(float dt);
    void finishLevel();
    void clear();

    // Building on the battle layer's selected place; null when nothing was built.
    Unit* buildTower(const std::string& towerName);
    Unit* upgradeTower(Unit* tower);
    void sellTower(Unit* tower);
    void digPlace(engine::Node* place);
    // Drops the item's units near `position`; false (item kept) away from every fitting route.
    bool useBonusItem(const engine::Vec2& position, const std::string& itemName);

    // Puts a unit on the board: the base is kept apart, the rest joins the unit list.
    void addUnit(Unit* unit) override;
    Unit* findUnitByName(const std::string& name) const override;
    // A unit left its "death" state.
    void removeDeadUnit(Unit* unit);
    void applyLevelDamage(int lives) override;

    const battle::LevelResult& result() const { return result_; }
    const std::vector<engine::IntrusivePtr<Unit>>& unitList() const { return units_; }
    bool isDying(Unit* unit) const;
    size_t delayedUnitCount() const { return delayed_.size(); }
    Unit* routeUnit() const { return routeUnit_.get(); }
    Unit* hero() const { return hero_.get(); }
    void setHero(Unit* hero) { hero_ = hero; }
    // Sends the hero along the roads towards `target`; false (nothing changes)
    // without a living hero on the field or when no road leads there.
    bool moveHero(const engine::Vec2& target);
    // Where the last accepted move order sends the hero.
    const engine::Vec2& heroTarget() const { return heroTarget_; }
    bool battleStarted() const { return battleStarted_; }
    bool allWavesGenerated() const { return allWavesGenerated_; }
    bool waveFinished() const { return waveFinished_; }
    int starThreshold(int star) const { return stars_[std::clamp(star, 1, 3) - 1]; }

    // --- the field, as units see it -----------------------------------------
    const std::vector<engine::IntrusivePtr<Unit>>& units() const override { return units_; }
    void removeDyingUnit(Unit* unit) override { removeDeadUnit(unit); }
    void addKillScore(float score) override { killScore_ += score; }
    engine::Size mapSize() const override;
    void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) override;
    void spawnUnit(Unit* unit) override;
    void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) override;
    void recordDamage(Unit* attacker, float amount) override;
    // Damage dealt by towers since the level was loaded, by tower type.
    const std::map<std::string, double>& towerDamage() const { return towerDamage_; }

    // --- building, as the economy sees it -----------------------------------
    bool hasUnit(Unit* unit) const override;
    void removeUnit(Unit* unit) override;
    Unit* baseUnit() const override { return base_.get(); }
    void setBaseUnit(Unit* unit) override { base_ = unit; }
    void addInvestedGold(int gold) override { result_.investedGold += gold; }
    engine::Node* selectedPlace() const override;
    battle::TowerPlaceDef placeDefinition(engine::Node* place) const override;
    void removeTowerPlace(engine::Node* place) override;
    void addTowerPlace(const battle::TowerPlaceDef& place) override;
    void activatePlace(engine::Node* place) override;
    void onUnitCreated(Unit* unit) override;
    void removeFromObjects(Unit* unit) override;

    // --- waves ---------------------------------------------------------------
    void spawnWaveUnit(const battle::WaveSpawn& spawn) override;
    void setBattleStarted() override { battleStarted_ = true; }
    void setWaveFinished() override { waveFinished_ = true; }
    void setAllWavesGenerated() override { allWavesGenerated_ = true; }

    // --- dynamic route points follow the route unit ----------------------------
    const engine::Vec2* trackRouteUnit() override;

private:
    void readLevelParameters(const pugi::xml_node& params);
    void readRoutes(const pugi::xml_node& routes, std::vector<battle::Route>& into);
    void readLevelUnits(const pugi::xml_node& section);
    void putOnObjects(Unit* unit);
    void onEnemyKilled(Unit* unit);
    void onUnitFinishedRoute(Unit* unit);
    // The guard's creeps leave as if they had reached their route's end.
    void takeOffStuckCreeps(float dt);
    void chooseRouteUnit();
    static bool isBullet(Unit* unit);
    bool creepsLeft() const;
    bool removeFromList(Unit* unit);
    void dropBonusUnit(const std::string& itemName, int level, engine::Vec2 point);

    battle::BattleView* view_;
    std::map<std::string, double> towerDamage_;
    int levelIndex_ = -1;
    int gameMode_ = kNormal;
    std::vector<engine::IntrusivePtr<Unit>> units_;
    // In the order their death began.
    std::vector<engine::IntrusivePtr<Unit>> dying_;
    std::deque<std::pair<float, engine::IntrusivePtr<Unit>>> delayed_;
    engine::IntrusivePtr<Unit> hero_, base_, routeUnit_;
    engine::Vec2 routeUnitPosition_, heroTarget_;
    std::vector<battle::Route> routes_;
    bool battleStarted_ = false, allWavesGenerated_ = false, waveFinished_ = false, levelFinished_ = false;
    int stars_[3] = {1, 1, 1};
    float killScore_ = 0;
    battle::LevelResult result_;
    std::vector<battle::TowerPlaceDef> places_;
    battle::StuckCreepGuard stuckGuard_;
    // Scheduled bonus drops hold a weak copy; clearing or destroying the board cancels them.
    std::shared_ptr<bool> alive_;
};
