#pragma once
// Children that follow the node's movement at their own rate: a child with
// ratio r moves by r times the node's movement (r = 1 moves along, r = 0
// stays put on screen), placed at its offset when the node is at the origin.
#include <vector>

#include "engine/Node.h"

namespace engine {

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    // Plain adds keep the child where it is and move it along (ratio 1).
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The ratio and offset a child was added with; false when it is not a child.
    bool getParallax(const Node* child, Vec2* ratio, Vec2* offset) const;

    // Places the children for the node's current position (drawing does it too).
    void updateChildPositions();

    void visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) override;

protected:
    ParallaxNode() = default;

private:
    struct Entry {
        Node* child;  // owned through the children list
        Vec2 ratio, offset;
    };
    void placeChild(const Entry& entry) const;

    std::vector<Entry> entries_;
    Vec2 lastPosition_;
    bool placed_ = false;
};

} // namespace engine
