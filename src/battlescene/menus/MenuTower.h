#pragma once
// The menu of a built tower: upgrade (or its unaffordable variant) and sell,
// each confirmed by a second click, with the tower's description and range.
// Lives on the map beside the tower but keeps its size on screen while the
// map zooms. Described by "ini/gamescene/menutower.xml".
#include "engine/IntrusivePtr.h"
#include "engine/MenuItem.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/xml/NodeExt.h"

class Unit;

class MenuTower : public ScrollMenu, public NodeExt {
public:
    // The menu stays this far inside the map's edges.
    static constexpr float kEdgeX = 150, kEdgeBottom = 125, kEdgeTop = 150;

    static MenuTower* create();
    ~MenuTower() override;
    engine::Node* as_node_pointer() override { return this; }

    void setUnit(Unit* unit);
    Unit* unit() const { return unit_.get(); }
    void open();
    void close();
    bool isHidden() const { return hidden_; }
    bool isSellPending() const { return sellPending_; }
    engine::MenuItem* sellButton() const { return sell_.get(); }
    engine::MenuItem* button(const std::string& name) const { return getItemByName(name); }
    int upgradeCost() const { return upgradeCost_; }

    void update(float dt) override;

protected:
    MenuTower() = default;
    bool init() override;

private:
    void upgrade(bool affordable);
    void askSale();
    void confirm();
    void reevaluate();
    void placeUpgradeButtons();
    void hideConfirms();
    void showSellIcon(bool shown);
    void keepScreenSize();

    engine::IntrusivePtr<engine::MenuItem> upgrade_, upgradeUn_, confirm_, confirmUn_, sell_, lock_, best_;
    engine::IntrusivePtr<engine::Node> desc_;
    engine::IntrusivePtr<Unit> unit_;
    int upgradeCost_ = 0;
    bool hidden_ = true;
    bool sellPending_ = false;
    float descOffset_ = 0;
};
