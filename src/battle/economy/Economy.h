#pragma once
// The gold rules of a battle: paying with the level's gold first and the
// persistent gold for the rest, and building, upgrading, selling and digging
// on the board's behalf (the board's operations of the same names call these).
#include <string>

class Unit;

namespace engine {
class Node;
}

namespace battle {

class TowerBoard;

// amount(0) + amount(6) covers the price.
bool canAfford(int price);
// The level's gold pays first, unsaved; currency 6 pays the rest and is saved.
void spendGold(int price);

// On the selected tower place; null when nothing was built.
Unit* buildTower(TowerBoard& board, const std::string& towerName);
// The tower replacing `tower`, or null when nothing happened.
Unit* upgradeTower(TowerBoard& board, Unit* tower);
// Only a tower in the board's unit list is sold.
void sellTower(TowerBoard& board, Unit* tower);
// Without a price check: the dig menu is only offered when the price is covered.
void digPlace(TowerBoard& board, engine::Node* place);

} // namespace battle
