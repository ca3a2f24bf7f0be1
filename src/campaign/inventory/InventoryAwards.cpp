/*
 * Adapts the inventory to the level end's gear-award interface and registers the campaign's
 * inventory widgets. Each method forwards to the gear table or the inventory singleton and
 * converts levels between int and unsigned. registerInventory registers the types once but
 * installs the awards object on every call.
 */
#include "campaign/inventory/InventoryAwards.h"

#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/inventory/InventoryDialogs.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Properties.h"

namespace inventory {

std::pair<std::string, int> InventoryAwards::randomGear() {
    auto [name, level] = GearsBase::shared().randomGear();
    return {name, static_cast<int>(level)};
}

int InventoryAwards::freeSlots() const { return InventoryGear::shared().freeSlots(); }

bool InventoryAwards::holds(const std::string& name, int level) const {
    // Levels of 0 or below are never held, and add ignores them, so the unsigned casts only see
    // positive values.
    return level > 0 && InventoryGear::shared().hasStackable(name, static_cast<unsigned>(level));
}

void InventoryAwards::add(const std::string& name, int level) {
    if (level > 0) InventoryGear::shared().addGear(name, static_cast<unsigned>(level));
}

void InventoryAwards::askExpansion(std::function<void(int)> answered) {
    inventory::askExpansion(ExpansionForm::Request, [answered](int flags) {
        // OK keeps the player on the level end (with the larger inventory, when paid for).
        if (answered) answered(flags & DialogConfirm::kOk ? 1 : 2);
        return true;
    });
}

void registerInventory() {
    // A static, so the pointer given to the level end stays valid for the rest of the program.
    static InventoryAwards awards;
    // The lambda runs on the first call only; later calls just set the awards again.
    static const bool registered = [] {
        Factory& factory = Factory::shared();
        factory.registerType<InventoryLayer>("inventorylayer");
        factory.registerType<InventoryGearList>("gearlist");
        factory.registerType<UnitMenu>("unitlist");
        factory.registerType<UnitDetails>("unitdetails");
        // Read by name in their setProperty; the numbers only make the names known.
        xmlLoader::registerProperty("showdialogs", 520);
        xmlLoader::registerProperty("dispatchkey", 521);
        xmlLoader::registerProperty("itemtemplate", 522);
        return true;
    }();
    (void)registered;
    battlescene::setGearAwards(&awards);
}

} // namespace inventory
