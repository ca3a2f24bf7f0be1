#pragma once
// The gear model's place in the game: created in its launch order, answering
// the battle's gear question, emptied and read again by the reset of all
// progress, and torn down at exit.
namespace gear {

// Touches InventoryGear, TowerEquipment and GearsBase in that order (the
// inventory loads from the store, the equipment from the inventory) and lets
// the battle's towers read their factors from the equipment.
void installGear();
// After the store was emptied: the inventory and the equipment read it again.
void reloadGear();
// The battle goes back to neutral factors; the services are destroyed.
void shutdownGear();

} // namespace gear
