#pragma once
// The level end's gear hand-out answered by the inventory: random gear from
// the gear table, the inventory's free places, the items kept, and the
// expansion request when they do not fit.
#include "battlescene/levelend/GearAwards.h"

namespace inventory {

class InventoryAwards : public battlescene::GearAwards {
public:
    std::pair<std::string, int> randomGear() override;
    int freeSlots() const override;
    bool holds(const std::string& name, int level) const override;
    void add(const std::string& name, int level) override;
    void askExpansion(std::function<void(int answer)> answered) override;
};

// Registers the campaign's types ("inventorylayer", "gearlist", "unitlist",
// "unitdetails") with the factory and gives the level end the inventory.
void registerInventory();

} // namespace inventory
