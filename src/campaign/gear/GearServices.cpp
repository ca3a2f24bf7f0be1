/*
 * Creates, refreshes and tears down the three gear singletons, and hands the battle its pointer to
 * the tower equipment.
 */
#include "campaign/gear/GearServices.h"

#include "battle/units/BattleSeams.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/gear/TowerEquipment.h"

namespace gear {

void installGear() {
    InventoryGear::shared();
    TowerEquipment::shared();
    GearsBase::shared();
    battle::setTowerGear(&TowerEquipment::shared());
}

void reloadGear() {
    if (!InventoryGear::existing()) {
        installGear();
        return;
    }
    InventoryGear::shared().reload();
}

void shutdownGear() {
    // The battle drops its pointer first, so it never reads the equipment after it is destroyed.
    battle::setTowerGear(nullptr);
    // The equipment lets go of the items before the inventory does.
    TowerEquipment::destroyInstance();
    InventoryGear::destroyInstance();
    GearsBase::destroyInstance();
}

} // namespace gear
