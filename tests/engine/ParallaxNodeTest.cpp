/*
 * Checks that ParallaxNode places each child at its offset plus its ratio times the node's own
 * movement, per axis, while a child added the plain way just moves with the node. After removal
 * the node no longer holds a ratio for that child.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/ParallaxNode.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

TEST(ParallaxNodeTest, ChildrenMoveByTheirRatioOfTheNodesMovement) {
    Director::destroyInstance();
    struct Case {
        Vec2 ratio, offset;
        Vec2 worldAfterMove;  // after the node moved from (0, 0) to (100, -40)
    };
    const Case cases[] = {
        {{1, 1}, {10, 20}, {110, -20}},       // moves along
        {{0, 0}, {10, 20}, {10, 20}},         // fixed on screen
        {{0.5f, 0.25f}, {10, 20}, {60, 10}},  // slower, per axis
        {{2, 0}, {0, 0}, {200, 0}},           // faster than the node
    };
    ParallaxNode* parallax = ParallaxNode::create();
    Scene* scene = Scene::create();
    scene->addChild(parallax);
    std::vector<Node*> children;
    for (const Case& c : cases) {
        Node* child = Node::create();
        parallax->addChild(child, 0, c.ratio, c.offset);
        children.push_back(child);
        // While the node is still at the origin, each child sits at its offset.
        EXPECT_EQ(child->getPosition(), c.offset);  // the node at the origin
    }
    Node* plain = Node::create();
    plain->setPosition(5, 5);
    parallax->addChild(plain);  // a plain add moves along

    // Worked: for ratio (0.5, 0.25) and offset (10, 20), the world point is (10 + 50, 20 - 10) =
    // (60, 10).
    parallax->setPosition(100, -40);
    Renderer renderer;
    renderer.beginFrame();
    scene->visit(renderer, AffineTransform(), true);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        Vec2 world = children[i]->convertToWorldSpace(Vec2());
        EXPECT_NEAR(world.x, cases[i].worldAfterMove.x, 1e-3);
        EXPECT_NEAR(world.y, cases[i].worldAfterMove.y, 1e-3);
    }
    EXPECT_EQ(plain->convertToWorldSpace(Vec2()), Vec2(105, -35));

    parallax->removeChild(children[1]);
    Vec2 ratio;
    // A removed child no longer has parallax data, so the lookup fails.
    EXPECT_FALSE(parallax->getParallax(children[1], &ratio, nullptr));
    EXPECT_TRUE(parallax->getParallax(children[2], &ratio, nullptr));
    EXPECT_EQ(ratio, Vec2(0.5f, 0.25f));
    AutoreleasePool::shared().drain();
    Director::destroyInstance();
}

} // namespace
