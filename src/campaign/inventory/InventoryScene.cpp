/*
 * Builds the garage scene: the inventory layer as the main layer, a shadow image, and a currency
 * strip pushed over it, each loaded from fixed resources.
 */
#include "campaign/inventory/InventoryScene.h"

#include "battlescene/hud/ScoreLayer.h"
#include "campaign/inventory/InventoryLayer.h"
#include "engine/Log.h"
#include "ml/resources/ImageManager.h"
#include "ml/xml/Loader.h"

InventoryScene* InventoryScene::create() {
    auto* scene = new InventoryScene();
    // The base scene is set up without a main layer; the inventory layer is added in
    // initInventory, and if either step fails the scene is deleted and null is returned.
    if (!scene->initWithMainLayer(nullptr) || !scene->initInventory()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool InventoryScene::initInventory() {
    // The tower pictures of the list; the title preloads them, a scene opened
    // some other way reads them here.
    ImageManager::shared().loadAtlas("images/uniticons.plist", "uniticons");
    layer_ = InventoryLayer::create();
    if (!layer_) return false;
    setMainLayer(layer_.get());
    setShadowResource("images/square.png");
    if (!descriptionExists(kCurrencyStrip))
        engine::log(std::string("inventory: currency strip not found [") + kCurrencyStrip + "]");
    strip_ = ScoreLayer::create(kCurrencyStrip);
    // The scene stays valid without the strip; it is named "scores" and pushed only when it was
    // created.
    if (strip_) {
        strip_->setName("scores");
        pushLayer(strip_.get(), false);
    }
    return true;
}
