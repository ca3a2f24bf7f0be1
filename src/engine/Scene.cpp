/*
 * Creates and sets up Scene, Layer and LayerColor. Each starts window-sized, with a centred anchor
 * that is ignored for positioning, and LayerColor draws its area as one untextured quad.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"

namespace engine {

Scene* Scene::create() { return finishCreate(new Scene()); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return finishCreate(new Layer()); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

// Returns null when finishCreate fails, before any size or colour is set. The colour's alpha
// becomes the opacity.
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = finishCreate(new LayerColor());
    if (!layer) return nullptr;
    layer->setContentSize({width, height});
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& s = getContentSize();
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    Vertex v[4];
    // Corners are in drawQuad's BL, BR, TL, TR order and in node space until transform maps them.
    // With no texture, u and v are not used.
    Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, c, 0, 0};
    }
    renderer.drawQuad(nullptr, BlendMode::Normal, v, getGlobalZOrder());
}

} // namespace engine
