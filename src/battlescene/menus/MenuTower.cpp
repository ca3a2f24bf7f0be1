/*
 * Runs the menu of a built tower: upgrade, sell, a two-click confirmation, and the tower's
 * description and range circle. setUnit has to come before open, because it prices the upgrade,
 * fills the cost labels and the description, and places the menu inside the map. open shows the
 * menu, subscribes to money changes so reevaluate picks the upgrade variant, and schedules update;
 * close reverses all of this and drops the unit. A sale takes two steps: askSale moves the confirm
 * button onto the sell button and sets sellPending_, then confirm sells. Without a pending sale,
 * confirm upgrades instead. update keeps the range circle, the on-screen size and the
 * description's side in line with the map.
 */
#include "battlescene/menus/MenuTower.h"

#include <algorithm>

#include "battle/board/GameBoard.h"
#include "battle/board/GameReports.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/units/Unit.h"
#include "battlescene/GameLayer.h"
#include "battlescene/menus/MenuParts.h"
#include "battlescene/map/RangeCircle.h"
#include "ml/xml/Values.h"

namespace {
// A missing or empty parameter gives the fallback.
bool paramBool(const NodeExt::ParamCollection& params, const std::string& name, bool fallback) {
    auto it = params.find(name);
    return it == params.end() || it->second.empty() ? fallback : xmlvalues::toBool(it->second);
}
}

MenuTower* MenuTower::create() { return finishCreate(new MenuTower()); }

MenuTower::~MenuTower() { battlescene::unsubscribeMoney(static_cast<int>(getUniqueId())); }

bool MenuTower::init() {
    if (!ScrollMenu::init()) return false;
    setContentSize(engine::Size());
    load("ini/gamescene", "menutower.xml");
    // Scripts and tutorials reach the buttons by path.
    if (engine::Node* items = getContainer()) items->setName("items");
    auto bind = [this](const char* name, engine::IntrusivePtr<engine::MenuItem>& slot, std::function<void()> action) {
        slot = getItemByName(name);
        if (slot) slot->setCallback([action](engine::Ref*) { action(); });
    };
    bind("upgrade", upgrade_, [this] { upgrade(true); });
    bind("upgrade_un", upgradeUn_, [this] { upgrade(false); });
    bind("confirm", confirm_, [this] { confirm(); });
    // Unlike confirm, this button goes straight to upgrade(false), which also reports the tutorial
    // event.
    bind("confirm_un", confirmUn_, [this] { upgrade(false); });
    bind("sell", sell_, [this] { askSale(); });
    bind("lock", lock_, [this] { close(); });
    // At its last level the tower shows that it is at its best in the upgrade's place.
    bind("best", best_, [this] { close(); });
    // desc_ may be null; every helper that receives it ignores null.
    desc_ = battlescene::findDescendant(this, "desc");
    setVisible(false);
    setEnabled(false);
    return true;
}

// A null unit clears the menu's unit and leaves the labels as they were.
void MenuTower::setUnit(Unit* unit) {
    unit_ = unit;
    if (!unit) return;
    const mlTowersInfo& table = mlTowersInfo::shared();
    const std::string& tower = unit->typeName();
    // An unknown tower type prices the upgrade at 0, which every amount of money can afford.
    upgradeCost_ = table.tower(tower) ? table.cost(tower, unit->level() + 1) : 0;
    const unsigned sellValue = table.sellValue(tower, unit->level());
    battlescene::setLabelText(upgrade_.get(), "cost", battlescene::costText(upgradeCost_));
    battlescene::setLabelText(upgradeUn_.get(), "cost", battlescene::costText(upgradeCost_));
    battlescene::setLabelText(sell_.get(), "cost", std::to_string(sellValue));
    placeUpgradeButtons();

    // Without a current layer, a 1024 by 768 map is assumed.
    engine::Size map(1024, 768);
    if (GameLayer* layer = GameLayer::current()) map = layer->mapSize();
    engine::Vec2 at = unit->getPosition();
    // Example: on a 2000-wide map, x 100 becomes 150 and x 1900 becomes 1850. On a map narrower
    // than 300, max keeps the upper bound at least the lower one, as std::clamp requires, and x
    // pins to 150.
    at.x = std::clamp(at.x, kEdgeX, std::max(kEdgeX, map.width - kEdgeX));
    at.y = std::clamp(at.y, kEdgeBottom, std::max(kEdgeBottom, map.height - kEdgeTop));
    setPosition(at);
    // The card tells what the upgrade gives: the figures now and after it.
    const int next = unit->level() < unit->maxLevel() ? unit->level() + 1 : 0;
    battlescene::fillTowerDescription(desc_.get(), tower, unit->level(), next);
}

// The per-type key "posupgrade_<type>" takes precedence over "posupgrade_default"; with neither,
// the buttons stay where the layout put them.
void MenuTower::placeUpgradeButtons() {
    if (!unit_) return;
    const auto& params = getParamCollection();
    auto it = params.find("posupgrade_" + unit_->typeName());
    if (it == params.end()) it = params.find("posupgrade_default");
    if (it == params.end()) return;
    const engine::Vec2 position = xmlvalues::toPoint(it->second);
    if (upgrade_) upgrade_->setPosition(position);
    if (upgradeUn_) upgradeUn_->setPosition(position);
}

void MenuTower::open() {
    if (!unit_) return;
    // The range circle is redrawn on every call, even when the menu is already open.
    battlescene::showRangeCircle(unit_->getPosition() - engine::Vec2(0, unit_->heightOffset()), unit_->radius());
    // The rest runs only on the first open after a close, so the events and the money subscription
    // are not repeated.
    if (!hidden_) return;
    hidden_ = false;
    const auto& params = unit_->getParamCollection();
    const bool showUpgrade = paramBool(params, "showmenu_upgrade", true);
    // Level index 0 hides the sell button unless the unit's parameters say otherwise; with no
    // layer the index is -1 and selling is shown.
    const int levelIndex = GameLayer::current() ? GameLayer::current()->board().levelIndex() : -1;
    const bool showSell = paramBool(params, "showmenu_sell", levelIndex != 0);
    if (sell_) sell_->setVisible(showSell);
    setEnabled(true);
    setVisible(true);
    runEvent("appearance");
    runEvent(showUpgrade ? "show_upgradebutton" : "hide_upgradebutton");
    placeUpgradeButtons();
    battlescene::subscribeMoney(static_cast<int>(getUniqueId()), [this] { reevaluate(); });
    reevaluate();
    hideConfirms();
    keepScreenSize();
    scheduleUpdate();
}

void MenuTower::close() {
    // close returns at once when the menu is already hidden; it drops the unit and clears a
    // pending sale.
    if (hidden_) return;
    hidden_ = true;
    setEnabled(false);
    if (!runEvent("disappearance")) setVisible(false);
    unit_ = nullptr;
    battlescene::unsubscribeMoney(static_cast<int>(getUniqueId()));
    hideConfirms();
    sellPending_ = false;
    battlescene::hideRangeCircle();
    unscheduleUpdate();
}

// Example: cost 120 and money 100 below the top level show only upgrade_un. At the top level both
// variants are hidden and "best" shows, whatever the money. "lock" is hidden every time.
void MenuTower::reevaluate() {
    if (!unit_) return;
    const bool affordable = battlescene::money() >= upgradeCost_;
    const bool atTop = unit_->level() >= unit_->maxLevel();
    if (upgrade_) upgrade_->setVisible(affordable && !atTop);
    if (upgradeUn_) upgradeUn_->setVisible(!affordable && !atTop);
    if (lock_) lock_->setVisible(false);
    if (best_) best_->setVisible(atTop);
}

void MenuTower::hideConfirms() {
    if (confirm_) confirm_->setVisible(false);
    if (confirmUn_) confirmUn_->setVisible(false);
    showSellIcon(true);
}

void MenuTower::showSellIcon(bool shown) {
    // The sale's tick takes the coins' place; the price stays beside it.
    battlescene::showItemPicture(sell_.get(), shown);
}

void MenuTower::upgrade(bool affordable) {
    if (hidden_) return;
    if (GameLayer* layer = GameLayer::current(); layer && unit_) {
        // The local reference keeps the old unit alive across upgradeTower and onTowerReplaced.
        engine::IntrusivePtr<Unit> old = unit_;
        Unit* next = layer->board().upgradeTower(old.get());
        // A null result from the board reports no replacement.
        if (next) layer->onTowerReplaced(old.get(), next);
    }
    hideConfirms();
    // close comes after the board call, because close drops unit_.
    close();
    if (!affordable) battle::gameReports().tutorialEvent("level_haventgear_upgrade");
}

void MenuTower::askSale() {
    // The sale confirmation needs the confirm button; without it the sell button does nothing.
    if (hidden_ || !confirm_) return;
    if (sell_) confirm_->setPosition(sell_->getPosition());
    if (confirmUn_) confirmUn_->setVisible(false);
    confirm_->setVisible(true);
    showSellIcon(false);
    sellPending_ = true;
    // update leaves the circle hidden while the sale is pending.
    battlescene::hideRangeCircle();
}

void MenuTower::confirm() {
    if (hidden_) return;
    if (sellPending_) {
        if (GameLayer* layer = GameLayer::current(); layer && unit_) {
            engine::IntrusivePtr<Unit> sold = unit_;
            layer->board().sellTower(sold.get());
            layer->onTowerReplaced(sold.get(), nullptr);
        }
        if (confirm_) confirm_->setVisible(false);
        close();
        return;
    }
    // Without a pending sale, confirm means the upgrade.
    upgrade(true);
}

void MenuTower::keepScreenSize() {
    float scale = 1;
    // Example: ancestors scaled 2 and 1.5 multiply to 3, so the menu scales to 1/3 and stays its
    // layout size on screen. A product of 0 or less leaves the scale unchanged.
    for (engine::Node* node = getParent(); node; node = node->getParent()) scale *= node->getScale();
    if (scale > 0) setScale(1 / scale);
}

void MenuTower::update(float) {
    // This restores the circle if something else hid it, except while a sale is pending.
    if (unit_ && !sellPending_ && !battlescene::isRangeCircleShown())
        battlescene::showRangeCircle(unit_->getPosition() - engine::Vec2(0, unit_->heightOffset()), unit_->radius());
    keepScreenSize();
    battlescene::faceScreenCentre(desc_.get(), convertToWorldSpace(engine::Vec2()).x, descOffset_);
}
