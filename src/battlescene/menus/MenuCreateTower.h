#pragma once
// The build menu of an active tower place: one slot per tower the tower table
// offers for building, laid out around the place, in an affordable and an
// unaffordable ("_un") variant, a confirm button placed on the chosen item, a
// description panel and the range circle. Described by
// "ini/gamescene/menucreatetower.xml" and its slot templates.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "ml/xml/NodeExt.h"

class MenuCreateTower : public engine::Node, public NodeExt {
public:
    static MenuCreateTower* create();
    ~MenuCreateTower() override;
    engine::Node* as_node_pointer() override { return this; }

    void open();
    // Ignored while hidden and, unless forced, while the menu's animation runs.
    void close(bool force = false);
    void excludeTower(const std::string& towerName);
    void unexcludeTower(const std::string& towerName);
    bool isExcluded(const std::string& towerName) const;
    bool isLocked(const std::string& towerName) const { return locked_.contains(towerName); }
    void setPlacePosition(const engine::Vec2& mapPosition) { placePosition_ = mapPosition; }

    bool isHidden() const { return hidden_; }
    bool isBlocked() const { return blocked_; }
    const std::string& chosenTower() const { return chosenTower_; }
    engine::MenuItem* item(const std::string& towerName, bool affordable) const;
    engine::MenuItem* confirmButton(bool affordable) const { return affordable ? confirm_.get() : confirmUn_.get(); }

    void update(float dt) override;

    // The towers of the ring, in the tower table's order: those offered for building.
    static std::vector<std::string> ringTowers();

protected:
    MenuCreateTower() = default;
    bool init() override;

private:
    void addTowerSlots(engine::Node* content);
    void choose(engine::MenuItem* item, bool affordable);
    void confirm(bool affordable);
    void clearChoice();
    void reevaluate();
    void block();
    // Shows or hides the icon of both variants of a tower (the tick of a choice takes its place).
    void showIcon(const std::string& towerName, bool shown);
    int towerCost(const std::string& towerName) const;

    engine::IntrusivePtr<engine::Node> menu_;
    std::map<std::string, engine::IntrusivePtr<engine::MenuItem>> affordable_, unaffordable_;
    engine::IntrusivePtr<engine::MenuItem> confirm_, confirmUn_;
    engine::IntrusivePtr<engine::Node> desc_;
    engine::IntrusivePtr<engine::MenuItem> chosenItem_;
    std::string chosenTower_;
    std::vector<std::string> excluded_;
    std::set<std::string> locked_;
    engine::Vec2 placePosition_;
    bool hidden_ = true;
    bool blocked_ = false;
    float appearanceDuration_ = 0;
    float descOffset_ = 0;
};
