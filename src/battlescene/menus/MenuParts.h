#pragma once
// What the three tower menus share: money, labels found by name, the tower's
// description panel and the currency subscription.
#include <functional>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class Node;
class MenuItem;
}

namespace battlescene {

// Currency 0 plus currency 6: what building, upgrading and digging can spend.
int money();
// Depth-first, the node itself first; nullptr when none has that name.
engine::Node* findDescendant(engine::Node* root, const std::string& name);
// Sets the text of the label `name` under `root` when there is one.
void setLabelText(engine::Node* root, const std::string& name, const std::string& text);
// A cost as the menus show it: "999" from 1000 up.
std::string costText(int cost);
// Fills "name", "text", "dmg", "rng", "spd" of a description panel for a tower at a level;
// with a next level the figures read "now → next" ("3 → 5").
void fillTowerDescription(engine::Node* panel, const std::string& towerName, int level, int nextLevel = 0);
// The map radius of a tower at a level, from its level file; 0 when there is none.
float towerRange(const std::string& towerName, int level);
// Listens to currencies 0 and 6 under `id` until unsubscribed.
void subscribeMoney(int id, std::function<void()> changed);
void unsubscribeMoney(int id);
// Turns a menu's description panel towards the screen centre (screen x of the menu given).
void faceScreenCentre(engine::Node* panel, float menuScreenX, float& baseOffset);
// Shows or hides a menu item's picture, leaving the item and its price in place
// (a tick takes the picture's place).
void showItemPicture(engine::MenuItem* item, bool shown);
// Gives a node and everything below it one global z order (the engine draws by each node's own).
void setGlobalZOrderTree(engine::Node* root, float z);

} // namespace battlescene
