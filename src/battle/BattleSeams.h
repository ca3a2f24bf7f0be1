#pragma once
// What units ask of the rest of the game: the board and the battle layer, the
// tower equipment and the laboratory levels. Those services install their own
// implementation; until then the neutral defaults answer.
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

class Unit;

namespace battle {

// The board and the battle layer as seen from a unit.
class BattleField {
public:
    virtual ~BattleField() = default;
    // The board's units in board order.
    virtual std::vector<engine::IntrusivePtr<Unit>> units() const = 0;
    virtual void addUnit(Unit* unit) = 0;
    virtual void removeDyingUnit(Unit* unit) = 0;
    virtual void addKillScore(float score) = 0;
    // The battle background's size.
    virtual engine::Size mapSize() const = 0;
    virtual void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) = 0;
};

struct GearFactors {
    float damage = 1, radius = 1, speed = 1, critAdd = 0, critValue = 1;
};

class TowerGear {
public:
    virtual ~TowerGear() = default;
    virtual GearFactors factors(const std::string& unitName) const = 0;
};

class UpgradeLevels {
public:
    virtual ~UpgradeLevels() = default;
    virtual int towerUpgradeLevel(const std::string& unitName) const = 0;
};

// Null until a board is running: units then have no field to act on.
BattleField* battleField();
void setBattleField(BattleField* field);
// Neutral factors until set.
const TowerGear& towerGear();
void setTowerGear(const TowerGear* gear);
// The store's "tower_upgrade_level" keys until set otherwise.
const UpgradeLevels& upgradeLevels();
void setUpgradeLevels(const UpgradeLevels* levels);

} // namespace battle
