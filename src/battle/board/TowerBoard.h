#pragma once
// What building, upgrading, selling and digging ask of the board and of its
// battle layer. The board implements it; tests use a recording fake.
#include "battle/board/TowerPlaceDef.h"

class Unit;

namespace engine {
class Node;
}

namespace battle {

class TowerBoard {
public:
    virtual ~TowerBoard() = default;

    // The board.
    virtual bool hasUnit(Unit* unit) const = 0;
    // Puts a unit on the board (base handling, z order, "oncreate").
    virtual void addUnit(Unit* unit) = 0;
    // Takes a unit out of the unit list only (the route unit is chosen anew).
    virtual void removeUnit(Unit* unit) = 0;
    virtual Unit* baseUnit() const = 0;
    virtual void setBaseUnit(Unit* unit) = 0;
    // The level result's invested gold.
    virtual void addInvestedGold(int gold) = 0;
    virtual int levelIndex() const = 0;
    virtual int gameMode() const = 0;

    // The battle layer: its tower places are nodes it owns.
    virtual engine::Node* selectedPlace() const = 0;
    virtual TowerPlaceDef placeDefinition(engine::Node* place) const = 0;
    virtual void removeTowerPlace(engine::Node* place) = 0;
    virtual void addTowerPlace(const TowerPlaceDef& place) = 0;
    virtual void activatePlace(engine::Node* place) = 0;
    virtual void onUnitCreated(Unit* unit) = 0;
    // Removes a unit from the objects node, and so from the scene.
    virtual void removeFromObjects(Unit* unit) = 0;
};

} // namespace battle
