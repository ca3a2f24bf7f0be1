#pragma once
// The garage scene: the inventory layer with the crystals strip over it.
// Pushed from the map or the mode-select dialog; "close" pops it.
#include "engine/IntrusivePtr.h"
#include "ml/widgets/SmartScene.h"

class InventoryLayer;
class ScoreLayer;

class InventoryScene : public SmartScene {
public:
    static constexpr const char* kCurrencyStrip = "ini/scores_inventory.xml";

    static InventoryScene* create();
    InventoryLayer* getInventoryLayer() const { return layer_.get(); }

protected:
    InventoryScene() = default;
    bool initInventory();

private:
    engine::IntrusivePtr<InventoryLayer> layer_;
    engine::IntrusivePtr<ScoreLayer> strip_;
};
