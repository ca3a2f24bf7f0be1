#pragma once
#include "engine/Node.h"

namespace engine {

// A full-screen container for a screen or dialog.
class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer() = default;
    bool init() override;
};

// A layer filled with one colour (used for dimming and backgrounds).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    LayerColor() = default;
};

} // namespace engine
