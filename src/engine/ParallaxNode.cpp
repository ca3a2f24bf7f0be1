/*
 * Keeps a list of (child, ratio, offset) entries beside the ordinary children and moves those
 * children whenever the node itself has moved. The tag and name overloads pass into the
 * ratio/offset overload, which attaches the child through Node and records its entry. Removals
 * drop the entry before Node detaches the child. visit compares the node's position with the one
 * from the last placement, so children are repositioned just before drawing, or at once through
 * updateChildPositions.
 */
#include "engine/ParallaxNode.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() { return finishCreate(new ParallaxNode()); }

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) return;
    // The qualified call goes straight to Node's version, bypassing this class's tag override,
    // which would add the child again.
    Node::addChild(child, localZOrder, child->getTag());
    entries_.push_back({child, ratio, offset});
    placeChild(entries_.back());
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->getParent()) return;
    child->setTag(tag);
    // Ratio 1 with the current position as offset makes placeChild leave the child exactly where
    // it is.
    addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->getParent()) return;
    child->setName(name);
    addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    std::erase_if(entries_, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    entries_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

bool ParallaxNode::getParallax(const Node* child, Vec2* ratio, Vec2* offset) const {
    for (const Entry& e : entries_) {
        if (e.child != child) continue;
        if (ratio) *ratio = e.ratio;
        if (offset) *offset = e.offset;
        return true;
    }
    return false;
}

void ParallaxNode::placeChild(const Entry& e) const {
    // In this node's space: the node's own movement is cancelled, then r times it is added back.
    const Vec2& p = getPosition();
    // Node at (100, 0), ratio 0.5, offset (10, 0): the child sits at -40 locally, so 60 on screen,
    // which is 10 + 0.5 × 100.
    e.child->setPosition(e.offset.x + p.x * (e.ratio.x - 1), e.offset.y + p.y * (e.ratio.y - 1));
}

void ParallaxNode::updateChildPositions() {
    for (const Entry& e : entries_) placeChild(e);
    lastPosition_ = getPosition();
    placed_ = true;
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!placed_ || getPosition() != lastPosition_) updateChildPositions();
    Node::visit(renderer, parentTransform, parentDirty);
}

} // namespace engine
