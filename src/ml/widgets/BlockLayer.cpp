/*
 * Builds the blocking layer by running the base setup, then loading its description.
 */
#include "ml/widgets/BlockLayer.h"

BlockLayer* BlockLayer::create() { return finishCreate(new BlockLayer()); }

bool BlockLayer::init() {
    if (!LayerExt::init()) return false;
    load("ini/layers/blocklayer.xml");
    return true;
}
