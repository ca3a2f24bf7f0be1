/*
 * Builds the health bar from three tinted copies of one square image, stacked by z order (edge,
 * background, foreground) and scaled to the node's content size, with the foreground's width
 * following the progress fraction. setContentSize and setProgress each re-run layout. While an
 * IndicatorBatch is entered and registered as active, a bar whose unit shares the batch's parent
 * skips normal drawing and hands its sprites' transformed quads to the batch, which draws and
 * clears them in its own draw. The registration is one file-level pointer, set on entering and
 * cleared on exit or destruction.
 */
#include "battle/units/IndicatorNode.h"

#include <algorithm>

#include "engine/Log.h"
#include "ml/resources/ImageManager.h"

namespace {
// All three sprites share this image; only tint and scale tell them apart.
const char* kImage = "images/square.png";
// Only the most recently entered batch is kept here, and only that batch clears it.
IndicatorBatch* g_batch = nullptr;

// Null when the image manager gives no sprite. The bottom-left anchor makes each sprite grow right
// and up from its position, so a shorter foreground shrinks toward its right end.
engine::Sprite* barSprite(engine::Color3B color) {
    engine::Sprite* sprite = ImageManager::shared().sprite(kImage);
    if (!sprite) {
        engine::log(std::string("Sprite with resource [") + kImage + "] not created.");
        return nullptr;
    }
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setColor(color);
    return sprite;
}

// Turns a wanted size into scale: a 4 x 4 image stretched to 36 x 5 gets scale 9 x 1.25. A
// zero-sized image takes the size itself as scale.
void stretch(engine::Sprite* sprite, float width, float height) {
    const engine::Size size = sprite->getContentSize();
    sprite->setScaleX(size.width > 0 ? width / size.width : width);
    sprite->setScaleY(size.height > 0 ? height / size.height : height);
}
} // namespace

IndicatorNode* IndicatorNode::create() { return finishCreate(new IndicatorNode()); }

bool IndicatorNode::init() {
    if (!Node::init()) return false;
    setName("health_indicator");
    // Dark, red and green tints, in that order.
    edge_ = barSprite({40, 16, 16});
    background_ = barSprite({200, 24, 24});
    foreground_ = barSprite({40, 200, 40});
    // Any missing sprite fails init, and none of the sprites is added as a child.
    if (!edge_ || !background_ || !foreground_) return false;
    // Z orders -2, -1 and 1 keep the edge beneath the background and the foreground on top; the
    // batched visit sorts by the same order.
    addChild(edge_, -2);
    addChild(background_, -1);
    addChild(foreground_, 1);
    // The base setter is called so that layout runs once, below, rather than twice.
    Node::setContentSize(engine::Size(kDefaultWidth, kDefaultHeight));
    layout();
    return true;
}

void IndicatorNode::setContentSize(const engine::Size& size) {
    Node::setContentSize(size);
    layout();
}

void IndicatorNode::setProgress(float fraction) {
    // Out-of-range fractions clamp: 1.4 gives a full bar, -0.2 an empty one.
    progress_ = std::clamp(fraction, 0.0f, 1.0f);
    layout();
}

void IndicatorNode::layout() {
    // Before init has made the sprites there is nothing to place.
    if (!foreground_) return;
    const engine::Size size = getContentSize();
    // A zero or negative content size falls back to 36 x 5.
    const float width = size.width > 0 ? size.width : kDefaultWidth;
    const float height = size.height > 0 ? size.height : kDefaultHeight;
    // Offset by kEdge and grown by twice it, the edge shows as a frame around the bar: a 36 x 5
    // bar gets a 38 x 7 edge starting at (-1, -1).
    edge_->setPosition(engine::Vec2(-kEdge, -kEdge));
    stretch(edge_, width + 2 * kEdge, height + 2 * kEdge);
    stretch(background_, width, height);
    // At progress 0.5 a 36-wide bar shows 18 of green over the red.
    stretch(foreground_, width * progress_, height);
}

void IndicatorNode::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty) {
    // Only bars of units on the batch's own layer: it is drawn after them in the same frame.
    IndicatorBatch* batch = IndicatorBatch::active();
    engine::Node* owner = getParent();
    // A bar whose unit does not share the batch's parent, or that has no parent, draws itself even
    // while a batch is active.
    if (batch && (!owner || owner->getParent() != batch->getParent())) batch = nullptr;
    if (!batch || !isVisible()) {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // Node::visit is skipped on this path, so the bar's own transform is composed here and the
    // children are never drawn on their own.
    const engine::AffineTransform transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    for (const auto& child : getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        // Hidden sprites and sprites without a texture add nothing.
        if (!sprite || !sprite->isVisible() || !sprite->getTexture()) continue;
        engine::Vertex quad[4];
        sprite->fillQuad(transform * sprite->getNodeToParentTransform(), quad);
        batch->add(sprite->getTexture(), sprite->getBlendMode(), quad);
    }
}

IndicatorBatch* IndicatorBatch::create() { return finishCreate(new IndicatorBatch()); }

IndicatorBatch::~IndicatorBatch() {
    // Clears the pointer only if it still points here, so destroying an older batch leaves a newer
    // one registered.
    if (g_batch == this) g_batch = nullptr;
}

IndicatorBatch* IndicatorBatch::active() { return g_batch; }

void IndicatorBatch::onEnter() {
    Node::onEnter();
    // Entering the tree makes this the active batch, replacing any earlier one.
    g_batch = this;
}

void IndicatorBatch::onExit() {
    if (g_batch == this) g_batch = nullptr;
    // Quads gathered but not yet drawn are dropped on leaving the tree.
    quads_.clear();
    Node::onExit();
}

void IndicatorBatch::add(engine::Texture* texture, engine::BlendMode blend, const engine::Vertex (&quad)[4]) {
    Quad q{texture, blend, {}};
    // The four vertices are copied, since the caller's array is a local of the bar's visit.
    std::copy(std::begin(quad), std::end(quad), q.v);
    quads_.push_back(q);
}

void IndicatorBatch::draw(engine::Renderer& renderer, const engine::AffineTransform&) {
    // Neighbours of one texture merge into one command in the renderer.
    for (const Quad& q : quads_) renderer.drawQuad(q.texture, q.blend, q.v, getGlobalZOrder());
    // Cleared after drawing, so each frame starts from an empty list.
    quads_.clear();
}
