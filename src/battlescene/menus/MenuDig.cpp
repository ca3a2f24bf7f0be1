/*
 * Runs the dig menu for an inactive tower place: it shows the dig button or its unaffordable
 * variant, then the matching confirm button, and on confirmation asks the board to dig the place.
 * init loads the XML layout, binds the four buttons by name, writes the dig cost into both dig
 * buttons, and leaves the menu hidden and disabled. open subscribes to money changes under the
 * node's unique id, so reevaluate swaps the variants as money changes, and schedules update so
 * follow keeps the menu over placePosition_. close and the destructor remove that subscription
 * again. Set the place position before open, because follow and confirm both read it.
 */
#include "battlescene/menus/MenuDig.h"

#include "battle/board/GameBoard.h"
#include "battle/board/GameReports.h"
#include "battle/economy/mlTowersInfo.h"
#include "battlescene/GameLayer.h"
#include "battlescene/menus/MenuParts.h"
#include "battlescene/map/TowerPlace.h"

MenuDig* MenuDig::create() { return finishCreate(new MenuDig()); }

// The money listener captures this, so it is removed here as well as in close.
MenuDig::~MenuDig() { battlescene::unsubscribeMoney(static_cast<int>(getUniqueId())); }

bool MenuDig::init() {
    if (!ScrollMenu::init()) return false;
    load("ini/gamescene", "menudig.xml");
    // Scripts and tutorials reach the buttons by path.
    if (engine::Node* items = getContainer()) items->setName("items");
    // A button missing from the layout leaves its slot null, and every later use checks for that.
    auto bind = [this](const char* name, engine::IntrusivePtr<engine::MenuItem>& slot, std::function<void()> action) {
        slot = getItemByName(name);
        if (slot) slot->setCallback([action](engine::Ref*) { action(); });
    };
    bind("dig", dig_, [this] { pick(true); });
    bind("dig_un", digUn_, [this] { pick(false); });
    bind("confirm", confirm_, [this] { confirm(true); });
    bind("confirm_un", confirmUn_, [this] { confirm(false); });
    // The cost is read once, here, and the same text goes to both variants.
    const std::string cost = std::to_string(mlTowersInfo::shared().digCost());
    battlescene::setLabelText(dig_.get(), "cost", cost);
    battlescene::setLabelText(digUn_.get(), "cost", cost);
    setVisible(false);
    setEnabled(false);
    return true;
}

void MenuDig::open() {
    open_ = true;
    setVisible(true);
    setEnabled(true);
    follow();
    runEvent("appearance");
    battlescene::subscribeMoney(static_cast<int>(getUniqueId()), [this] { reevaluate(); });
    // All four buttons are hidden first, so no confirm button survives from a previous opening;
    // reevaluate then shows exactly one dig variant.
    for (auto* item : {dig_.get(), digUn_.get(), confirm_.get(), confirmUn_.get()})
        if (item) item->setVisible(false);
    reevaluate();
    scheduleUpdate();
}

void MenuDig::close() {
    const bool wasOpen = open_;
    open_ = false;
    setEnabled(false);
    battlescene::unsubscribeMoney(static_cast<int>(getUniqueId()));
    // When open, a "disappearance" event may hide the menu itself; only when runEvent reports
    // false is it hidden at once.
    if (wasOpen && !runEvent("disappearance")) setVisible(false);
    if (!wasOpen) setVisible(false);
    for (auto* item : {dig_.get(), digUn_.get(), confirm_.get(), confirmUn_.get()})
        if (item) item->setVisible(false);
    unscheduleUpdate();
}

// Example: cost 50 and money 40 show dig_un and hide dig. The confirm pair is swapped only while
// one of them is showing, so a money change cannot open a confirmation by itself.
void MenuDig::reevaluate() {
    const bool affordable = battlescene::money() >= mlTowersInfo::shared().digCost();
    if (dig_) dig_->setVisible(affordable);
    if (digUn_) digUn_->setVisible(!affordable);
    const bool confirming = (confirm_ && confirm_->isVisible()) || (confirmUn_ && confirmUn_->isVisible());
    if (confirming) {
        if (confirm_) confirm_->setVisible(affordable);
        if (confirmUn_) confirmUn_->setVisible(!affordable);
    }
}

void MenuDig::pick(bool affordable) {
    // Clicks that arrive after close are dropped, because close disables the menu.
    if (!isEnabled()) return;
    if (confirm_) confirm_->setVisible(affordable);
    if (confirmUn_) confirmUn_->setVisible(!affordable);
    runEvent("onclick");
}

void MenuDig::confirm(bool affordable) {
    if (!isEnabled()) return;
    // The menu closes before acting, so the "onconfirm" event runs on a closed menu.
    close();
    if (GameLayer* layer = GameLayer::current()) {
        if (affordable) {
            // A negative index means no tower place lies at the position, and nothing is dug; the
            // selection is cleared either way.
            const int index = layer->towerPlaceIndexAt(placePosition_);
            if (index >= 0) layer->board().digPlace(layer->towerPlaces()[static_cast<size_t>(index)].get());
            layer->clearSelectedPlace();
        } else {
            battle::gameReports().tutorialEvent("level_haventgear_dig");
        }
    }
    runEvent("onconfirm");
}

// The map position passes through the layer's objects node into world space, then into the
// parent's space. Without a current layer or a parent, the menu stays where it is.
void MenuDig::follow() {
    GameLayer* layer = GameLayer::current();
    if (!layer || !getParent()) return;
    const engine::Vec2 world = layer->objects()->convertToWorldSpace(placePosition_);
    setPosition(getParent()->convertToNodeSpace(world));
}

void MenuDig::update(float) { follow(); }
