#pragma once
// What units ask of the rest of the game: the board and the battle layer, the
// tower equipment and the laboratory levels. Those services install their own
// implementation; until then the neutral defaults answer.
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

class Unit;

namespace engine {
class Node;
}

namespace battle {

// The board and the battle layer as seen from a unit.
class BattleField {
public:
    virtual ~BattleField() = default;
    // The board's units in board order: the board's own list, which changes when a unit
    // is added or leaves; a caller that may cause either while walking it walks a copy.
    virtual const std::vector<engine::IntrusivePtr<Unit>>& units() const = 0;
    virtual void addUnit(Unit* unit) = 0;
    virtual void removeDyingUnit(Unit* unit) = 0;
    virtual void addKillScore(float score) = 0;
    // The battle background's size.
    virtual engine::Size mapSize() const = 0;
    virtual void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) = 0;

    // What skills and battle events ask of the board; a field without them does nothing.
    // Appends a unit made during the battle, tells the battle layer and adds it to the objects node.
    virtual void spawnUnit(Unit* unit) { (void)unit; }
    // Lives -= n (a negative n gives lives).
    virtual void applyLevelDamage(int lives) { (void)lives; }
    // The first unit of the board with that node name, or null.
    virtual Unit* findUnitByName(const std::string& name) const { (void)name; return nullptr; }
    // The battle layer's wildfire effect on `node`.
    virtual void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
        (void)node, (void)parent, (void)action, (void)direction;
    }
    // Damage a unit's hit took off its target (the battle's tally per tower type).
    virtual void recordDamage(Unit* attacker, float amount) { (void)attacker, (void)amount; }
};

// How much stronger the gear attached to a tower type makes a tower of that
// name: damage, radius and speed multiply, the crit chance adds.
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
