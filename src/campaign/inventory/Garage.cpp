/*
 * Opens the garage scene and fills the inventory with developer gear.
 */
#include "campaign/inventory/Garage.h"

#include "campaign/gear/InventoryGear.h"
#include "campaign/inventory/InventoryScene.h"
#include "engine/Application.h"
#include "engine/Director.h"

namespace inventory {

void openGarage() {
    // If the scene cannot be created, nothing is pushed.
    if (InventoryScene* scene = InventoryScene::create()) engine::Director::getInstance()->pushScene(scene);
}

void addDeveloperGear() {
    InventoryGear& inventory = InventoryGear::shared();
    // The capacity is raised before adding, so all 21 items (4 kinds × 5, plus one) fit.
    inventory.setCapacity(100);
    for (const char* kind : {"power", "rate", "radius", "crit"})
        for (int i = 0; i < 5; ++i) inventory.addGear(kind, 10);
    inventory.addGear("critvalue", 10);
    engine::Application::getInstance()->messageBox("Cheat", "a gears was created");
}

} // namespace inventory
