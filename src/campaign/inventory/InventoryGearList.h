#pragma once
// The garage's list of gear stacks (type "gearlist"): a scrolled grid of
// gear icons. A click picks a stack; an icon dragged sideways out of the list
// is carried under the pointer and dropped where it is let go (onto a tower
// type to attach it); an up or down drag and the mouse wheel scroll the list.
#include <functional>
#include <vector>

#include "campaign/gear/InventoryGear.h"
#include "campaign/inventory/GearIcon.h"
#include "engine/EventListener.h"
#include "ml/widgets/ScrollMenu.h"

class InventoryGearList : public ScrollMenu {
public:
    using Pick = std::function<void(GearIcon* icon)>;
    // The icon and the point (world space) where it was let go.
    using Drop = std::function<void(GearIcon* icon, const engine::Vec2& world)>;

    static InventoryGearList* create();

    // One icon per group, in order.
    void fill(const std::vector<InventoryGear::Group>& groups);
    GearIcon* iconOf(const GearItem* item) const;

    void setOnPick(Pick pick) { pick_ = std::move(pick); }
    void setOnDrop(Drop drop) { drop_ = std::move(drop); }
    // The icon carried by a drag, or null.
    GearIcon* carried() const { return carried_.get(); }

    // Whether a world point lies over the list's visible rectangle.
    bool containsWorld(const engine::Vec2& world) const;

    void onEnter() override;
    void onExit() override;

protected:
    InventoryGearList() = default;
    bool init() override;
    void onDragStart(engine::Touch* touch, const engine::Vec2& change) override;
    void onDragMove(engine::Touch* touch, const engine::Vec2& change) override;
    void onDragEnd(engine::Touch* touch, const engine::Vec2& change) override;

private:
    GearIcon* iconAtWorld(const engine::Vec2& world) const;
    void endCarry();

    Pick pick_;
    Drop drop_;
    engine::IntrusivePtr<GearIcon> carried_;
    engine::IntrusivePtr<engine::Node> ghost_;
    engine::IntrusivePtr<engine::EventListenerMouse> wheel_;
};
