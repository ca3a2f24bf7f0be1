#pragma once
// The battle layer as the board sees it: everything visible (tower places,
// wave icons, shot effects, unit notices, the level result) and the node the
// units live in. The battle scene implements it; the headless runner and the
// tests have their own.
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "battle/board/LevelResult.h"
#include "battle/board/TowerPlaceDef.h"
#include "battle/waves/WaveSeams.h"
#include "engine/Geometry.h"

class Unit;

namespace engine {
class Node;
}

namespace battle {

class BattleView : public WaveDisplay {
public:
    // Loads the map's visuals; calls GameBoard::startLevel once they are ready.
    virtual void loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) = 0;
    // Turns the layer on and starts feeding the board its frame updates.
    virtual void startUpdates() {}

    // Where units are added and removed.
    virtual engine::Node* objects() = 0;
    // The background image's size: the map bounds.
    virtual engine::Size mapSize() const = 0;
    // Runs `task` once after `delay` seconds of battle time.
    virtual void runDelayed(float delay, std::function<void()> task) = 0;

    // Tower places and the build menu.
    virtual void addTowerPlace(const TowerPlaceDef& place) = 0;
    virtual void removeTowerPlace(engine::Node* place) = 0;
    virtual void activatePlace(engine::Node* place) = 0;
    virtual engine::Node* selectedPlace() const = 0;
    virtual TowerPlaceDef placeDefinition(engine::Node* place) const = 0;
    // A tower the build menu does not offer in this level.
    virtual void excludeTower(const std::string& towerName) { (void)towerName; }

    // Notices.
    virtual void onUnitCreated(Unit* unit) { (void)unit; }
    virtual void onUnitKilled(Unit* unit) { (void)unit; }
    virtual void onPlayerDamaged() {}
    void onFirstWavePending() override {}
    void addWaveIcon(engine::Vec2 point, const Wave& wave, float delay) override { (void)point, (void)wave, (void)delay; }
    void onWaveStarted() override {}
    // No creep is left on the field: the pending wave icons may start at once.
    virtual void revealWaveIcons() {}
    virtual void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) {
        (void)shooter, (void)target, (void)effect;
    }
    // The wildfire effect on `node`: "shoot" in one of the four diagonal directions, or its default start.
    virtual void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
        (void)node, (void)parent, (void)action, (void)direction;
    }
    // While the offer to buy lives is open, running out of lives does not end the level.
    virtual bool isOfferingLives() const { return false; }
    virtual void finishLevel(const LevelResult& result) = 0;
};

} // namespace battle
