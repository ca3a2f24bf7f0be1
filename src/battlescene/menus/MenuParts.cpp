/*
 * Helpers shared by the tower menus. money adds two ScoreCounter amounts. subscribeMoney and
 * unsubscribeMoney add and remove one listener on each of the same two currencies under a caller's
 * id, so they are used in pairs with the same id. Labels are found by name with a depth-first
 * search. fillTowerDescription combines Language strings with mlTowersInfo ratings, and towerRange
 * reads a radius from a per-level unit file.
 */
#include "battlescene/menus/MenuParts.h"

#include <cmath>
#include <cstdio>

#include <pugixml.hpp>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "ml/resources/Language.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace battlescene {

int money() {
    ScoreCounter& counter = ScoreCounter::shared();
    return counter.amount(ScoreCounter::kGold) + counter.amount(ScoreCounter::kPersistentGold);
}

// With duplicate names, the first match in child order wins.
engine::Node* findDescendant(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (const auto& child : root->getChildren())
        if (engine::Node* found = findDescendant(child.get(), name)) return found;
    return nullptr;
}

// Nothing happens when no node has the name, or when that node is neither kind of label.
void setLabelText(engine::Node* root, const std::string& name, const std::string& text) {
    engine::Node* node = findDescendant(root, name);
    // The game's label fits itself into its box on every change; the engine's own does not.
    if (auto* fitting = dynamic_cast<Text*>(node)) fitting->setString(text);
    else if (auto* label = dynamic_cast<engine::Label*>(node)) label->setString(text);
}

// Example: 250 gives "250"; 1000 and 5000 both give "999".
std::string costText(int cost) { return cost < 1000 ? std::to_string(cost) : "999"; }

namespace {
std::string ratingText(float value) {
    char text[16];
    // lround rounds halves away from zero: 2.5 gives "3" and 4.4 gives "4"; 16 bytes hold any int.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    return text;
}
}

void fillTowerDescription(engine::Node* panel, const std::string& towerName, int level, int nextLevel) {
    if (!panel) return;
    const mlTowersInfo& table = mlTowersInfo::shared();
    setLabelText(panel, "name", Language::shared().string(towerName + "_name"));
    setLabelText(panel, "text", Language::shared().string(table.description(towerName)));
    const mlTowersInfo::Rating now = table.rating(towerName, level);
    // Without a next level, next stays default-constructed and only the current figures are shown.
    const mlTowersInfo::Rating next = nextLevel > 0 ? table.rating(towerName, nextLevel) : mlTowersInfo::Rating{};
    // A next level without a unit file rates 0: nothing to compare with.
    const bool compare = nextLevel > 0 && next.damage > 0;
    // Example: damage 3.2 now and 5 next gives "3 → 5".
    auto figure = [&](float a, float b) { return compare ? ratingText(a) + " \u2192 " + ratingText(b) : ratingText(a); };
    setLabelText(panel, "dmg", figure(now.damage, next.damage));
    setLabelText(panel, "rng", figure(now.range, next.range));
    setLabelText(panel, "spd", figure(now.speed, next.speed));
}

// Example: tower "t" at level 2 reads "ini/units/towers/t2.xml". The result is 0 for a tower the
// table does not know or a file that cannot be read.
float towerRange(const std::string& towerName, int level) {
    if (!mlTowersInfo::shared().tower(towerName)) return 0;
    const std::string path = "ini/units/towers/" + towerName + std::to_string(level) + ".xml";
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc)) return 0;
    const pugi::xml_node root = doc.document_element();
    return xmlnumbers::lowEndText(root.attribute("radius").value(), 0, "radius", root);
}

// Each listener drops the currency amount it receives and calls the same changed function.
void subscribeMoney(int id, std::function<void()> changed) {
    ScoreCounter& counter = ScoreCounter::shared();
    counter.addListener(ScoreCounter::kGold, id, [changed](int) { changed(); });
    counter.addListener(ScoreCounter::kPersistentGold, id, [changed](int) { changed(); });
}

void unsubscribeMoney(int id) {
    ScoreCounter& counter = ScoreCounter::shared();
    counter.removeListener(ScoreCounter::kGold, id);
    counter.removeListener(ScoreCounter::kPersistentGold, id);
}

// The first call stores the panel's distance from the menu in baseOffset, which the caller keeps;
// later calls only mirror it. Example: panel x 120 on a 1024-wide window with the menu at x 700
// (right of 512) gives x -120 and a right anchor, so the panel extends to the left.
void faceScreenCentre(engine::Node* panel, float menuScreenX, float& baseOffset) {
    if (!panel) return;
    if (baseOffset == 0) baseOffset = std::abs(panel->getPositionX());
    const float half = engine::Director::getInstance()->getWinSize().width / 2;
    const bool right = menuScreenX > half;
    panel->setPositionX(right ? -baseOffset : baseOffset);
    panel->setAnchorPoint(engine::Vec2(right ? 1.0f : 0.0f, 0.5f));
}

// Only the opacity changes, so the item's layout stays the same; a null item or one that is not a
// sprite item is left alone.
void showItemPicture(engine::MenuItem* item, bool shown) {
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item); sprite && sprite->getNormalImage())
        sprite->getNormalImage()->setOpacity(shown ? 255 : 0);
}

void setGlobalZOrderTree(engine::Node* root, float z) {
    if (!root) return;
    root->setGlobalZOrder(z);
    for (const auto& child : root->getChildren()) setGlobalZOrderTree(child.get(), z);
}

} // namespace battlescene
