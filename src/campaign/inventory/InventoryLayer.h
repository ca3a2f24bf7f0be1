#pragma once
// The garage (type "inventorylayer", "ini/inventory/layer.xml"): the gear
// stacks, the tower types, the chosen type's statistics and gear, and the
// buttons that sell, merge (upgrade), attach and enlarge. Gear is attached by
// dragging a stack onto a tower type or the tower's panel, or by choosing it
// and pressing "attach"; detached by dragging it off the panel or clicking it
// there. A click on a busy item offers to finish its timer for crystals.
#include <string>

#include "campaign/gear/GearItem.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/LayerExt.h"

class InventoryGearList;
class GearIcon;
class UnitMenu;
class UnitDetails;

class InventoryLayer : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/inventory/layer.xml";
    // The layer's id among the inventory's listeners.
    static constexpr int kInventoryListener = 25;

    static InventoryLayer* create();
    ~InventoryLayer() override;

    MenuCallback get_callback_by_description(const std::string& text) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;

    // --- what the player does (the buttons, the lists and scripts call these) ---
    void selectStack(GearItem* item, int count);
    void selectTower(const std::string& tower);
    void sell();
    void upgrade();
    // The selected stack onto the selected tower type.
    void attachSelected();
    void attach(GearItem* item, const std::string& tower);
    void detach(GearItem* item);
    void hurry(GearItem* item);
    void requestExpansion();
    void showUnitInfo();
    // The chosen stack's card ("ini/unitinfo/levelaward_" + kind + ".xml").
    void showGearInfo();

    GearItem* selectedItem() const { return selected_.get(); }
    int selectedCount() const { return selectedCount_; }
    const std::string& selectedTower() const { return tower_; }
    void refresh();

protected:
    InventoryLayer() = default;
    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    void picked(GearIcon* icon);
    void dropped(GearIcon* icon, const engine::Vec2& world);
    void detachDropped(GearIcon* icon, const engine::Vec2& world);
    void refreshButtons();
    void setCostLabel(const std::string& path, unsigned cost);

    InventoryGearList* gearList_ = nullptr;
    UnitMenu* unitList_ = nullptr;
    UnitDetails* details_ = nullptr;
    engine::IntrusivePtr<GearItem> selected_;
    int selectedCount_ = 0;
    std::string tower_;
    bool showDialogs_ = true;
    bool dispatchKey_ = true;
};
