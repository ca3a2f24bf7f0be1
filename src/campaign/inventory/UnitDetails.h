#pragma once
// One tower type in the garage (type "unitdetails"): its picture and name,
// its five statistics in percent ("stats/" + kind) with the selected item's
// preview beside each ("stats/gear" + kind, green for a gain, red for a
// loss), and its attached gear in the gear list "attached" (a click or a
// drag out of the panel detaches).
#include <string>

#include "campaign/gear/GearItem.h"
#include "ml/xml/NodeExt.h"

class InventoryGearList;

class UnitDetails : public engine::Node, public NodeExt {
public:
    static UnitDetails* create();
    engine::Node* as_node_pointer() override { return this; }

    // Shows tower type `tower`; `selected` (may be null) is previewed.
    void show(const std::string& tower, const GearItem* selected);
    const std::string& tower() const { return tower_; }
    InventoryGearList* attachedList() const;
    // Whether a world point lies over the panel (its content size from its position).
    bool containsWorld(const engine::Vec2& world) const;

    // The text a statistic shows: factor * 100 cut to one decimal ("104.5").
    static std::string statText(float factor);
    // What the selected item would change, in percent rounded to two decimals,
    // against the value shown; "+4.5%" or "-2%".
    static float previewValue(float factorWithItem, float shown, float base);
    static std::string previewText(float value);

protected:
    UnitDetails() = default;

private:
    std::string tower_;
};
