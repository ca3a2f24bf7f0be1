#pragma once
// A ready-made modal layer shown while the game waits for an answer (a
// purchase, a rewarded video); its look is ini/layers/blocklayer.xml.
#include "ml/widgets/LayerExt.h"

class BlockLayer : public LayerExt {
public:
    static BlockLayer* create();

protected:
    BlockLayer() = default;
    bool init() override;
};
