/*
 * Runs the garage screen: a list of gear stacks, a list of tower types and a details panel for the
 * chosen type, all found by name in the loaded layout and wired to this layer through callbacks.
 * Every list, inventory and dialog callback holds a watch on the layer's life token and does
 * nothing once the layer is gone. Player actions (sell, upgrade, attach, detach, hurry) check
 * their preconditions, ask through inventory::confirm and check again inside the confirmation,
 * because the inventory can change while a dialog is open. Changes to the shared inventory come
 * back through a listener that calls refresh, which rebuilds the lists, moves the selection onto
 * its stack and resets the buttons.
 */
#include "campaign/inventory/InventoryLayer.h"

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/gear/TowerEquipment.h"
#include "campaign/inventory/InventoryDialogs.h"
#include "campaign/inventory/InventoryEvents.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "campaign/quests/QuestManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "ml/resources/AudioEngine.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Values.h"

namespace {
// Played after a successful upgrade, attach or detach.
constexpr const char* kActionSound = "##inventory_action##";

// Reads the campaign balance fresh on each call, so the checks made inside confirmations see the
// balance at the moment the player confirms.
int crystals() { return ScoreCounter::shared().amount(ScoreCounter::kCampaign); }
} // namespace

InventoryLayer* InventoryLayer::create() { return finishCreate(new InventoryLayer()); }

InventoryLayer::~InventoryLayer() {
    // Removes the listener that init registers under kInventoryListener; with the null check,
    // teardown skips the removal when existing() returns none.
    if (InventoryGear* inventory = InventoryGear::existing()) inventory->removeListener(kInventoryListener);
}

bool InventoryLayer::setProperty(const std::string& name, const std::string& value) {
    if (name == "showdialogs") {
        // Passed as the third argument of inventory::confirm for sell and upgrade only; attach,
        // detach and hurry always pass true.
        showDialogs_ = xmlvalues::toBool(value);
        return true;
    }
    if (name == "dispatchkey") {
        dispatchKey_ = xmlvalues::toBool(value);
        // The same flag also decides whether the back key closes the layer.
        setCloseOnBackKey(dispatchKey_);
        return true;
    }
    return LayerExt::setProperty(name, value);
}

bool InventoryLayer::init() {
    if (!LayerExt::init()) return false;
    setName("inventorylayer");
    {
        xmlLoader::ContextGuard guard(this);
        load(kLayout);
    }
    gearList_ = dynamic_cast<InventoryGearList*>(getChildByName("gearlist"));
    unitList_ = dynamic_cast<UnitMenu*>(getChildByName("unitlist"));
    details_ = dynamic_cast<UnitDetails*>(getChildByName("unitdetails"));
    // A missing child is only logged and init still succeeds, so every later use of these three
    // pointers checks for null.
    if (!gearList_ || !unitList_ || !details_)
        engine::log(std::string("inventory: the layout lacks gearlist, unitlist or unitdetails [") + kLayout + "]");
    // One watch serves every closure below, so a callback that arrives after the layer is
    // destroyed returns without touching it.
    auto watch = lifeToken().watch();
    if (gearList_) {
        gearList_->setOnPick([this, watch](GearIcon* icon) { if (!watch.expired()) picked(icon); });
        gearList_->setOnDrop([this, watch](GearIcon* icon, const engine::Vec2& at) { if (!watch.expired()) dropped(icon, at); });
    }
    if (details_)
        if (InventoryGearList* attached = details_->attachedList()) {
            // A click takes an item off; on one already leaving it offers to finish at once.
            attached->setOnPick([this, watch](GearIcon* icon) {
                if (watch.expired()) return;
                // An idle attached item is detached; a busy one, for example one already
                // detaching, is offered a paid finish instead.
                if (icon->item()->isIdle()) detach(icon->item());
                else hurry(icon->item());
            });
            attached->setOnDrop([this, watch](GearIcon* icon, const engine::Vec2& at) {
                if (!watch.expired()) detachDropped(icon, at);
            });
        }
    if (unitList_) {
        unitList_->fill(mlTowersInfo::shared().towerNames(true));
        unitList_->setOnSelect([this, watch](const std::string& tower) { if (!watch.expired()) selectTower(tower); });
    }
    // Any change in the shared inventory, from this screen or elsewhere, rebuilds the whole view.
    InventoryGear::shared().addListener(kInventoryListener, [this, watch] { if (!watch.expired()) refresh(); });
    inventory::statisticOnce("inventory_first_visit");
    // Delayed by half a second under its own key; the lambda captures nothing, so it does not
    // depend on the layer.
    scheduleOnce([](float) { inventory::tutorialEvent("inventory_didopened"); }, 0.5f, "inventory_didopened");

    const std::vector<std::string> towers = mlTowersInfo::shared().towerNames(true);
    // The first tower type in the list is selected at start; with an empty list no tower is chosen
    // and the details panel stays untouched.
    tower_ = towers.empty() ? "" : towers.front();
    if (unitList_ && !tower_.empty()) unitList_->mark(tower_);
    refresh();
    return true;
}

void InventoryLayer::onEnter() {
    LayerExt::onEnter();
    // Refreshes again on each entry, so the lists match the inventory whenever the layer comes on
    // stage.
    refresh();
}

void InventoryLayer::onExit() { LayerExt::onExit(); }

MenuCallback InventoryLayer::get_callback_by_description(const std::string& text) {
    // Wraps a no-argument member action in the life-token guard, so a menu item that outlives the
    // layer does nothing.
    auto bind = [this](void (InventoryLayer::*action)()) {
        return engine::whileAlive(lifeToken().watch(), [this, action](engine::Ref*) { (this->*action)(); });
    };
    // Popping the scene does not use the layer, so this callback needs no guard.
    if (text == "close") return [](engine::Ref*) { engine::Director::getInstance()->popScene(); };
    if (text == "sell") return bind(&InventoryLayer::sell);
    if (text == "upgrade") return bind(&InventoryLayer::upgrade);
    if (text == "attach") return bind(&InventoryLayer::attachSelected);
    if (text == "expand") return bind(&InventoryLayer::requestExpansion);
    if (text == "unitinfo") return bind(&InventoryLayer::showUnitInfo);
    if (text == "gearinfo") return bind(&InventoryLayer::showGearInfo);
    return LayerExt::get_callback_by_description(text);
}

// --- the lists ------------------------------------------------------------------------

void InventoryLayer::refresh() {
    InventoryGear& inventory = InventoryGear::shared();
    // Each group is one displayed stack of equal items; the selection is matched by identity
    // against every member, not just the first.
    const auto groups = inventory.displayGroups();
    // The selection follows its item, wherever the change put it.
    GearItem* stillSelected = nullptr;
    int count = 0;
    for (const auto& group : groups)
        for (GearItem* item : group)
            if (item == selected_.get()) {
                // The selection moves to the front of whichever group now holds it, with that
                // group's size as the count; for example, if the selected item sits second in a
                // group of three, it becomes the first item with count 3. If no group holds it
                // (sold, attached), the selection clears and the count drops to 0.
                stillSelected = group.front();
                count = static_cast<int>(group.size());
            }
    selected_ = stillSelected;
    selectedCount_ = stillSelected ? count : 0;
    if (gearList_) {
        gearList_->fill(groups);
        // Only the icon whose item is the selected front item shows its "selected" child.
        for (const auto& entry : gearList_->getItems())
            if (engine::Node* mark = entry->getChildByName("selected"))
                mark->setVisible(selected_ && static_cast<GearIcon*>(entry.get())->item() == selected_.get());
    }
    if (engine::Node* hint = getChildByName("emptyhint")) hint->setVisible(groups.empty());
    if (auto* counter = dynamic_cast<engine::Label*>(getNodeByPath(this, "inventorycounter/value")))
        counter->setString(std::to_string(inventory.usedSlots()) + "/" + std::to_string(inventory.capacity()));
    // The details panel is only updated once a tower type is chosen; it gets the selected item, or
    // null, for its preview.
    if (details_ && !tower_.empty()) details_->show(tower_, selected_.get());
    refreshButtons();
}

void InventoryLayer::setCostLabel(const std::string& path, unsigned cost) {
    auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, path));
    if (!label) return;
    // The cost is shown with an "@" prefix, for example "@150"; a missing label is skipped.
    label->setString("@" + std::to_string(cost));
    // A price means something only for a chosen stack.
    label->setVisible(selected_ != nullptr);
}

void InventoryLayer::refreshButtons() {
    const GearsBase& table = GearsBase::shared();
    GearItem* item = selected_.get();
    auto enable = [this](const std::string& name, bool on) {
        if (auto* button = dynamic_cast<engine::MenuItem*>(getNodeByPath(this, "gearbuttonsmenu/" + name))) button->setEnabled(on);
    };
    // Without a selection the level and every cost are 0; those labels are then hidden by
    // setCostLabel.
    const unsigned level = item ? item->level : 0;
    setCostLabel("gearbuttonsmenu/sell/normal/cost", item ? table.costSell(level) : 0);
    setCostLabel("gearbuttonsmenu/upgrade/normal/cost", item ? table.costUpgrade(level) : 0);
    // Both the normal and the disabled look of the upgrade button carry the price, so it shows
    // even when merging is not allowed.
    setCostLabel("gearbuttonsmenu/upgrade/disabled/cost", item ? table.costUpgrade(level) : 0);
    enable("sell", item && item->isIdle());
    // A merge needs an idle item, a stack of at least two and a level below GearsBase's maximum;
    // the same rules are checked again in upgrade.
    enable("upgrade", item && item->isIdle() && selectedCount_ >= 2 && level < table.maxLevel());
    enable("gearinfo", item != nullptr);
    // Attaching needs an idle item, a chosen tower and no gear of the same kind already on that
    // tower.
    enable("attach", item && item->isIdle() && !tower_.empty() && !TowerEquipment::shared().hasKind(tower_, item->name));
}

void InventoryLayer::picked(GearIcon* icon) {
    if (!icon) return;
    // A busy stack is not selected; a click on it offers to finish its timer instead.
    if (!icon->item()->isIdle()) {
        hurry(icon->item());
        return;
    }
    selectStack(icon->item(), icon->count());
}

void InventoryLayer::selectStack(GearItem* item, int count) {
    selected_ = item;
    // A null item clears the selection and sets the count to 0; the tutorial event fires only for
    // a real selection.
    selectedCount_ = item ? count : 0;
    refresh();
    if (item) inventory::tutorialEvent("inventory_gearselected");
}

void InventoryLayer::selectTower(const std::string& tower) {
    tower_ = tower;
    // Only re-marks when the marked button differs, since mark runs "selected"/"unselected" events
    // on every button.
    if (unitList_ && unitList_->marked() != tower) unitList_->mark(tower);
    refresh();
    inventory::tutorialEvent("inventory_unitselected");
}

void InventoryLayer::dropped(GearIcon* icon, const engine::Vec2& world) {
    if (!icon) return;
    // The target is the tower button under the drop point; failing that, a drop on the details
    // panel means the tower already shown; anywhere else the drop is ignored.
    std::string tower = unitList_ ? unitList_->towerAtWorld(world) : "";
    if (tower.empty() && details_ && details_->containsWorld(world)) tower = tower_;
    if (tower.empty()) return;
    // Switches the panel to the target tower before attaching, so the confirmation and the refresh
    // show that tower.
    if (tower != tower_) selectTower(tower);
    attach(icon->item(), tower);
}

void InventoryLayer::detachDropped(GearIcon* icon, const engine::Vec2& world) {
    // Only a drop outside the details panel detaches; a drop back onto the panel does nothing.
    if (icon && details_ && !details_->containsWorld(world)) detach(icon->item());
}

// --- what the buttons do ------------------------------------------------------------------

void InventoryLayer::sell() {
    // A counted copy keeps the item alive inside the confirmation even if the selection changes or
    // clears meanwhile.
    engine::IntrusivePtr<GearItem> item = selected_;
    if (!item || !item->isIdle()) return;
    const unsigned price = GearsBase::shared().costSell(item->level);
    auto watch = lifeToken().watch();
    inventory::confirm("ini/inventory/dialog_sellgear.xml", "dialog_sellgear", showDialogs_, {{"cost", std::to_string(price)}},
                       [item, price] {
                           // Re-checks at confirmation time that the item is still in the
                           // inventory, still unattached and idle; otherwise nothing is paid or
                           // removed.
                           if (!InventoryGear::shared().findById(item->id) || !item->isFree() || !item->isIdle()) return;
                           inventory::statisticOnce("inventory_first_sell",
                                                    {{"gear_name", item->name},
                                                     {"gear_level", std::to_string(item->level)},
                                                     {"scores_crystals", std::to_string(crystals())}});
                           // The sale price is added to the campaign balance before the item is
                           // removed.
                           ScoreCounter::shared().add(ScoreCounter::kCampaign, static_cast<int>(price), true);
                           InventoryGear::shared().removeGear(item.get());
                           AudioEngine::shared().playEffect("##sell_gear##");
                       });
}

void InventoryLayer::upgrade() {
    engine::IntrusivePtr<GearItem> item = selected_;
    if (!item || !item->isIdle()) return;
    InventoryGear& inventory = InventoryGear::shared();
    // A single item has nothing to merge with, so a failure dialog is shown instead of a
    // confirmation.
    if (selectedCount_ <= 1) {
        if (DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/dialog_failupgrade_gears.xml", "dialog_failupgrade_gears", false))
            inventory::pushOnRunningScene(dialog);
        return;
    }
    if (item->level >= GearsBase::shared().maxLevel()) return;
    // Two merge into the stack's place; from three on the result needs a place of its own.
    if (inventory.freeSlots() <= 0 && selectedCount_ >= 3) {
        // The player is asked to enlarge the inventory, and the upgrade does not go ahead.
        inventory::askExpansion(inventory::ExpansionForm::Full);
        return;
    }
    const unsigned price = GearsBase::shared().costUpgrade(item->level);
    if (crystals() < static_cast<int>(price)) {
        // Shows the shortfall, for example a price of 300 against a balance of 120 gives 180.
        inventory::showLackOfCurrency(static_cast<int>(price) - crystals());
        return;
    }
    inventory::confirm("ini/inventory/dialog_upgradegear.xml", "dialog_upgradegear", showDialogs_,
                       {{"cost", std::to_string(price)}}, [item, price] {
                           InventoryGear& inventory = InventoryGear::shared();
                           // Balance and a merge partner are checked again at confirmation time;
                           // if either is gone, nothing is charged.
                           if (crystals() < static_cast<int>(price) || !inventory.upgradePartner(item.get())) return;
                           // The price is taken before upgradeGear runs, and only after both
                           // checks have passed.
                           ScoreCounter::shared().add(ScoreCounter::kCampaign, -static_cast<int>(price), true);
                           inventory.upgradeGear(item.get());
                           inventory::statisticOnce("inventory_first_upgrade",
                                                    {{"gear_name", item->name}, {"gear_level", std::to_string(item->level)}});
                           inventory::tutorialEvent("inventory_gearupgraded");
                           AudioEngine::shared().playEffect(kActionSound);
                           UserData& store = UserData::shared();
                           // Both counters, one per gear kind and one for any kind, use
                           // item->level as read after upgradeGear; each is raised by one, and the
                           // store is saved once after both.
                           for (const std::string& key : {progress::questGearUpgrade(item->name, static_cast<int>(item->level)),
                                                          progress::questAnyGearUpgrade(static_cast<int>(item->level))})
                               store.setInt(key, store.getInt(key, 0) + 1);
                           store.save();
                       });
}

void InventoryLayer::attachSelected() {
    if (selected_ && !tower_.empty()) attach(selected_.get(), tower_);
}

void InventoryLayer::attach(GearItem* itemIn, const std::string& tower) {
    engine::IntrusivePtr<GearItem> item = itemIn;
    // Only an idle, unattached item can go onto a tower; busy or already attached items and an
    // empty tower name are ignored.
    if (!item || !item->isIdle() || !item->isFree() || tower.empty()) return;
    if (TowerEquipment::shared().hasKind(tower, item->name)) return;
    auto watch = lifeToken().watch();
    inventory::confirm("ini/inventory/dialog_attachgear.xml", "dialog_attachgear", true, {}, [this, watch, item, tower] {
        // If TowerEquipment refuses the attach, the effects below are skipped; quests and sound
        // run even when the layer is gone, and only the refresh needs it alive.
        if (!TowerEquipment::shared().attach(tower, item.get())) return;
        inventory::tutorialEvent("inventory_gearattached");
        QuestManager::shared().refresh();
        AudioEngine::shared().playEffect(kActionSound);
        if (!watch.expired()) refresh();
    });
}

void InventoryLayer::detach(GearItem* itemIn) {
    engine::IntrusivePtr<GearItem> item = itemIn;
    // Only attached items that are not already detaching can be taken off.
    if (!item || item->isFree() || item->state == GearItem::kDetaching) return;
    // A detached item needs an inventory slot, so with no free slot the player is asked to enlarge
    // the inventory instead.
    if (InventoryGear::shared().freeSlots() <= 0) {
        inventory::askExpansion(inventory::ExpansionForm::Full);
        return;
    }
    auto watch = lifeToken().watch();
    inventory::confirm("ini/inventory/dialog_extractgear.xml", "dialog_extractgear", true, {}, [this, watch, item] {
        // Repeats the entry checks, because the item or the slot count may have changed while the
        // dialog was open.
        if (item->isFree() || item->state == GearItem::kDetaching || InventoryGear::shared().freeSlots() <= 0) return;
        // The item goes through the detaching state via startDetach rather than returning at once;
        // a click on it meanwhile leads to hurry.
        InventoryGear::shared().startDetach(item.get());
        AudioEngine::shared().playEffect(kActionSound);
        if (!watch.expired()) refresh();
    });
}

void InventoryLayer::hurry(GearItem* itemIn) {
    engine::IntrusivePtr<GearItem> item = itemIn;
    if (!item || item->isIdle()) return;
    // The price depends on the remaining time, so it is computed again inside the confirmation.
    const unsigned price = inventory::hurryPrice(item->remaining);
    if (crystals() < static_cast<int>(price)) {
        inventory::showLackOfCurrency(static_cast<int>(price) - crystals());
        return;
    }
    inventory::confirm("ini/inventory/dialog_ratetime.xml", "dialog_ratetime", true, {{"cost", std::to_string(price)}},
                       [item] {
                           // If the timer ended while the dialog was open, nothing is charged.
                           if (item->isIdle()) return;  // it ended while the dialog was open
                           const unsigned now = inventory::hurryPrice(item->remaining);
                           if (crystals() < static_cast<int>(now)) return;
                           // The recomputed price is charged, not the one shown in the dialog, and
                           // then the timer is finished at once.
                           ScoreCounter::shared().add(ScoreCounter::kCampaign, -static_cast<int>(now), true);
                           InventoryGear::shared().finishTimer(item.get());
                       });
}

void InventoryLayer::requestExpansion() { inventory::askExpansion(inventory::ExpansionForm::Request); }

void InventoryLayer::showGearInfo() {
    if (!selected_) return;
    // The card is named after the selected gear kind.
    const std::string path = "ini/unitinfo/levelaward_" + selected_->name + ".xml";
    engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    // Only a description whose root is a Layer is pushed; anything else, including a failed load,
    // is logged.
    if (auto* layer = dynamic_cast<engine::Layer*>(node.get())) inventory::pushOnRunningScene(layer);
    else engine::log("inventory: gear card not found [" + path + "]");
}

void InventoryLayer::showUnitInfo() {
    if (tower_.empty()) return;
    // The card is named after the chosen tower type; a missing or non-Layer result is logged
    // rather than shown.
    const std::string path = "ini/unitinfo/" + tower_ + ".xml";
    engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    if (auto* layer = dynamic_cast<engine::Layer*>(node.get())) inventory::pushOnRunningScene(layer);
    else engine::log("inventory: tower card not found [" + path + "]");
}
