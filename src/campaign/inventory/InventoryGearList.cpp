/*
 * A scrolling menu of gear icons that routes clicks to a pick callback and sideways drags to a
 * carried ghost sprite and a drop callback. fill rebuilds the icons from inventory groups.
 * onDragStart chooses between scrolling and carrying and freezes the scroll while carrying;
 * onDragMove moves the ghost; onDragEnd clears the carry and then calls drop. endCarry is the
 * single reset, and it also runs on exit, so no ghost stays behind on the scene.
 */
#include "campaign/inventory/InventoryGearList.h"

#include <cmath>

#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ml/resources/ImageManager.h"

InventoryGearList* InventoryGearList::create() { return finishCreate(new InventoryGearList()); }

bool InventoryGearList::init() {
    if (!ScrollMenu::init()) return false;
    setScrollEnabled(true);
    setAllowScrollByY(true);
    // The wheel listener is created once here and registered when the list enters the scene.
    wheel_ = engine::EventListenerMouse::create();
    wheel_->onMouseScroll = [this](engine::EventMouse* event) {
        // The wheel is ignored while the list is hidden, when the pointer is outside its visible
        // rectangle, or when there is no vertical scroll.
        if (!isVisible() || !containsWorld(event->getLocation()) || event->getScrollY() == 0) return;
        // One row against the wheel: turned away from the player shows the rows above.
        scrollByRows(event->getScrollY() > 0 ? -1 : 1);
    };
    return true;
}

void InventoryGearList::onEnter() {
    ScrollMenu::onEnter();
    // The check keeps re-entry from registering the same listener twice.
    if (!wheel_->isRegistered()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel_.get(), this);
}

void InventoryGearList::onExit() {
    endCarry();
    ScrollMenu::onExit();
}

void InventoryGearList::fill(const std::vector<InventoryGear::Group>& groups) {
    removeAllItems();
    for (const InventoryGear::Group& group : groups) {
        // The group's first item stands for the whole stack, and the count is the group's size.
        GearIcon* icon = GearIcon::create(group.front(), static_cast<int>(group.size()), true);
        if (!icon) continue;
        // The icon is the list's child: it never outlives the list.
        icon->setCallback([this](engine::Ref* sender) {
            if (pick_) pick_(static_cast<GearIcon*>(sender));
        });
        addItem(icon);
    }
    // The menu keeps its scroll offset: the rows in view stay in view.
    align(getAlignedColumns());
}

GearIcon* InventoryGearList::iconOf(const GearItem* item) const {
    for (const auto& entry : getItems())
        if (auto* icon = dynamic_cast<GearIcon*>(entry.get()); icon && icon->item() == item) return icon;
    return nullptr;
}

bool InventoryGearList::containsWorld(const engine::Vec2& world) const {
    // The scissor rectangle is in node space, so the world point is converted first; rows scrolled
    // out of view fall outside it.
    return getScissorRect().containsPoint(convertToNodeSpace(world));
}

GearIcon* InventoryGearList::iconAtWorld(const engine::Vec2& world) const {
    if (!containsWorld(world)) return nullptr;
    for (const auto& entry : getItems()) {
        auto* icon = dynamic_cast<GearIcon*>(entry.get());
        // An icon with no parent is skipped, because the point cannot be converted into its space.
        if (!icon || !icon->getParent()) continue;
        const engine::Vec2 local = icon->getParent()->convertToNodeSpace(world);
        if (icon->rect().containsPoint(local)) return icon;
    }
    return nullptr;
}

void InventoryGearList::onDragStart(engine::Touch* touch, const engine::Vec2& change) {
    ScrollMenu::onDragStart(touch, change);
    const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
    // Sideways carries the icon out; up and down scroll.
    if (std::abs(moved.x) <= std::abs(moved.y)) return;
    GearIcon* icon = iconAtWorld(touch->getStartLocation());
    // Only idle items can be carried.
    if (!icon || !icon->item()->isIdle()) return;
    carried_ = icon;
    setScrollFreeze(true);
    // The ghost goes on the scene at z 1000 so it draws above the list; without a scene, the carry
    // goes ahead with no ghost.
    if (engine::Node* top = getScene()) {
        ghost_ = ImageManager::shared().sprite("images::inventory/gear/" + icon->item()->name + ".png");
        if (ghost_) {
            ghost_->setOpacity(200);
            ghost_->setPosition(touch->getLocation());
            top->addChild(ghost_.get(), 1000);
        }
    }
}

void InventoryGearList::onDragMove(engine::Touch* touch, const engine::Vec2& change) {
    ScrollMenu::onDragMove(touch, change);
    if (ghost_) ghost_->setPosition(touch->getLocation());
}

void InventoryGearList::onDragEnd(engine::Touch* touch, const engine::Vec2& change) {
    ScrollMenu::onDragEnd(touch, change);
    if (!carried_) return;
    // This local reference keeps the icon alive for the drop callback after endCarry releases
    // carried_.
    engine::IntrusivePtr<GearIcon> icon = carried_;
    // The carry ends first, so the scroll is unfrozen and the ghost removed before the drop
    // callback runs.
    endCarry();
    if (drop_) drop_(icon.get(), touch->getLocation());
}

void InventoryGearList::endCarry() {
    // The ghost is taken off the scene before the reference to it is released.
    if (ghost_) ghost_->removeFromParent();
    ghost_.reset();
    carried_.reset();
    setScrollFreeze(false);
}
