/*
 * Tests the node tree and its scheduler: the order of children by z and arrival, lookup, removal
 * and clean-up, and enter and exit while a scene runs. Further tests cover transforms between node
 * and world space, bounding-box hits, cascading colour and opacity, and Scheduler timing, pausing,
 * priority and callbacks that change the schedule while it runs. The last test draws a small tree
 * several times and checks the transform a child was actually drawn with. Held and childNames are
 * helpers: one keeps a root node referenced for the whole test, the other sorts a parent's
 * children before reading their names.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {
// Nodes made in a test live until the test ends.
struct Held {
    // The intrusive reference keeps the node alive until the Held goes out of scope at the end of
    // the test.
    IntrusivePtr<Node> node;
    explicit Held(Node* n) : node(n) {}
    Node* operator->() const { return node.get(); }
    // The implicit conversion lets a Held be passed wherever a Node* is expected, as in
    // childNames(parent).
    operator Node*() const { return node.get(); }
};

std::vector<std::string> childNames(Node* parent) {
    // Sorting first makes the names reflect z order rather than whatever order the children list
    // currently holds.
    parent->sortAllChildren();
    std::vector<std::string> names;
    for (auto& c : parent->getChildren()) names.push_back(c->getName());
    return names;
}
}

TEST(NodeTree, ChildrenOrderByZThenInsertion) {
    Held parent(Node::create());
    const std::pair<const char*, int> adds[] = {{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}};
    // Worked order: z -1 gives b then e, z 0 gives d, and z 1 gives a then c, with ties kept in
    // the order they were added.
    for (auto [name, z] : adds) parent->addChild(Node::create(), z, name);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "e", "d", "a", "c"}));

    // Reordering counts as a fresh arrival among equal z.
    parent->reorderChild(parent->getChildByName("a"), 1);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
}

TEST(NodeTree, ChildrenAreReorderedOnlyWhenAZChangeBreaksTheOrder) {
    // Walkers change their z every step (z = -y) without passing each other most of the time.
    Held parent(Node::create());
    std::vector<Node*> walkers;
    for (int i = 0; i < 200; ++i) {
        walkers.push_back(Node::create());
        // Walker i gets z -10i, so after sorting walker 199 comes first and walker 0 last, each 10
        // apart.
        parent->addChild(walkers.back(), -10 * i);
    }
    parent->sortAllChildren();
    // The count of full sorts done so far; later checks compare against it.
    const uint64_t sorts = parent->childSortsDone();
    for (int step = 0; step < 5; ++step)
        for (int i = 0; i < 200; ++i) walkers[size_t(i)]->setLocalZOrder(-10 * i - step);
    parent->sortAllChildren();
    EXPECT_EQ(parent->childSortsDone(), sorts) << "the order stayed the same";
    // One overtakes another: the order changes, and comes out right.
    walkers[5]->setLocalZOrder(-10 * 7 - 5);
    parent->sortAllChildren();
    EXPECT_EQ(parent->childSortsDone(), sorts + 1);
    for (size_t i = 1; i < parent->getChildren().size(); ++i)
        EXPECT_LE(parent->getChildren()[i - 1]->getLocalZOrder(), parent->getChildren()[i]->getLocalZOrder());
    // Many out of place at once are sorted anew, with the same result.
    for (int i = 0; i < 200; ++i) walkers[size_t(i)]->setLocalZOrder(i % 7);
    parent->sortAllChildren();
    for (size_t i = 1; i < parent->getChildren().size(); ++i) {
        const Node* a = parent->getChildren()[i - 1].get();
        const Node* b = parent->getChildren()[i].get();
        EXPECT_TRUE(a->getLocalZOrder() < b->getLocalZOrder() ||
                    (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival()));
    }
}

TEST(NodeTree, LookupRemoveAndCleanup) {
    Held parent(Node::create());
    Node* child = Node::create();
    // The arguments are z 0 and tag 7.
    parent->addChild(child, 0, 7);
    child->setName("seven");
    EXPECT_EQ(parent->getChildByTag(7), child);
    EXPECT_EQ(parent->getChildByName("seven"), child);
    EXPECT_EQ(child->getParent(), parent.node.get());

    int fired = 0;
    child->schedule([&](float) { ++fired; }, 0, "tick");
    EXPECT_TRUE(child->isScheduled("tick"));
    // The extra reference keeps the child alive after its parent lets go, so it can still be
    // queried.
    IntrusivePtr<Node> keep(child);
    child->removeFromParent();  // with clean-up: its callbacks are gone
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(NodeTree, EnterAndExitFollowTheRunningScene) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // A zero-length update so the scene is running before the child is added.
    Director::getInstance()->updateOnly(0);
    Node* child = Node::create();
    int exits = 0;
    child->setOnExitCallback([&] { ++exits; });
    scene->addChild(child);
    EXPECT_TRUE(child->isRunning());
    // Removing without clean-up still takes the child out of the running scene and fires its exit
    // callback exactly once.
    scene->removeChild(child, false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(exits, 1);
}

TEST(NodeTransform, ParentChildChainAndInverse) {
    Held parent(Node::create());
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's local (10, 10) is 5 right / 0 up of its centre; a quarter turn clockwise points it down.
    Vec2 world = child->convertToWorldSpace({10, 10});
    // Worked: the offset (5, 0) turned a quarter clockwise is (0, -5); the parent's scale of 2
    // makes it (0, -10), plus the child position (10, 0) times 2 and the parent at (100, 50),
    // giving (120, 40).
    EXPECT_NEAR(world.x, 100 + 2 * 10, 1e-4);
    EXPECT_NEAR(world.y, 50 - 2 * 5, 1e-4);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

TEST(NodeTransform, BoundingBoxHitTesting) {
    Held node(Node::create());
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setScale(2, 1);
    Rect box = node->getBoundingBox();
    // 40 wide times 2 is 80 and 20 tall times 1 is 20, centred on (100, 100), so the box covers x
    // 60..140 and y 90..110.
    EXPECT_EQ(box, Rect(60, 90, 80, 20));
    // Two probes sit just inside opposite corners; the other two sit just outside the left and top
    // edges.
    const std::pair<Vec2, bool> probes[] = {{{61, 91}, true}, {{139, 109}, true}, {{59, 100}, false}, {{100, 111}, false}};
    for (auto [p, inside] : probes) EXPECT_EQ(box.containsPoint(p), inside) << p.x << "," << p.y;
}

TEST(NodeColor, CascadingColourAndOpacity) {
    Held parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet
    parent->setCascadeOpacityEnabled(true);
    // Once cascading is on, 128 times 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Channel by channel: 128 times 255/255 is 128, 255 times 0 is 0, and 255 times 128/255 is
    // 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
}

TEST(SchedulerTest, TimeScaleMultipliesEveryElapsedTime) {
    Scheduler scheduler;
    float seen = 0;
    int ticks = 0;
    int target = 0;
    scheduler.scheduleUpdate(&target, 0, false, [&](float dt) { seen += dt; });
    scheduler.schedule([&](float) { ++ticks; }, &target, 1.0f, false, "every-second");
    // At scale 2, ten updates of 0.1 s give 2.0 s of elapsed time, so the one-second timer fires
    // twice.
    scheduler.setTimeScale(2);
    for (int i = 0; i < 10; ++i) scheduler.update(0.1f);
    EXPECT_NEAR(seen, 2.0f, 1e-4);
    EXPECT_EQ(ticks, 2);
}

TEST(SchedulerTest, PauseResumeAndUnscheduleByKey) {
    Scheduler scheduler;
    int a = 0, b = 0, target = 0;
    scheduler.schedule([&](float) { ++a; }, &target, 0, false, "a");
    scheduler.schedule([&](float) { ++b; }, &target, 0, false, "b");
    scheduler.update(0.1f);
    // While the target is paused its callbacks are skipped, so `a` stays at 1.
    scheduler.pauseTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 1);
    scheduler.resumeTarget(&target);
    // Only "a" is removed; "b" runs on the first and third updates, which makes 2.
    scheduler.unschedule("a", &target);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(SchedulerTest, RepeatDelayAndPriorityOrder) {
    Scheduler scheduler;
    int target = 0, other = 0, fired = 0;
    std::string order;
    // Interval 0.5 s, 2 repeats and a 1 s delay: over 40 updates of 0.1 s (4 s) it fires at 1.0,
    // 1.5 and 2.0 s, then stops.
    scheduler.schedule([&](float) { ++fired; }, &target, 0.5f, 2, 1.0f, false, "thrice");
    scheduler.scheduleUpdate(&target, 5, false, [&](float) { order += "late "; });
    // Priority -5 runs before priority 5, so the first frame writes "early late ".
    scheduler.scheduleUpdate(&other, -5, false, [&](float) { order += "early "; });
    for (int i = 0; i < 40; ++i) scheduler.update(0.1f);
    EXPECT_EQ(fired, 3);  // once after the delay, then two repeats
    EXPECT_EQ(order.substr(0, 11), "early late ");
    EXPECT_FALSE(scheduler.isScheduled("thrice", &target));
}

TEST(SchedulerTest, CallbacksMayScheduleAndUnscheduleWhileRunning) {
    Scheduler scheduler;
    int target = 0, inner = 0;
    // The callback removes itself and adds "inner" while it is running; after two updates "inner"
    // must have run on exactly one of them.
    scheduler.schedule([&](float) {
        scheduler.unschedule("outer", &target);
        scheduler.schedule([&](float) { ++inner; }, &target, 0, false, "inner");
    }, &target, 0, false, "outer");
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_FALSE(scheduler.isScheduled("outer", &target));
    EXPECT_EQ(inner, 1);
}

// Shows where the node was last drawn.
class DrawProbe : public engine::Node {
public:
    static DrawProbe* make() { return finishCreate(new DrawProbe()); }
    using engine::Node::getLastDrawTransform;
};

// What is drawn follows a node moved while hidden, or moved and converted before the next frame.
TEST(NodeDraw, DrawnWhereItIsAfterHidingAndConversions) {
    using engine::AffineTransform;
    using engine::Node;
    using engine::Vec2;
    engine::IntrusivePtr<Node> root(Node::create());
    Node* parent = Node::create();
    DrawProbe* child = DrawProbe::make();
    root->addChild(parent);
    parent->addChild(child);
    engine::Renderer renderer;
    renderer.beginFrame();
    // The first visit draws every node once before anything changes.
    root->visit(renderer, AffineTransform(), false);

    child->setVisible(false);
    parent->setPosition(Vec2(10, 0));
    root->visit(renderer, AffineTransform(), false);  // the child is skipped
    child->setPosition(Vec2(0, 5));
    (void)child->convertToWorldSpace(Vec2());  // computes the transform before the visit
    child->setVisible(true);
    root->visit(renderer, AffineTransform(), false);
    // The parent's move to (10, 0) while the child was hidden, plus the child's own (0, 5), gives
    // (10, 5).
    EXPECT_EQ(child->getLastDrawTransform().apply(Vec2()), Vec2(10, 5));

    parent->setPosition(Vec2(20, 0));
    (void)parent->convertToWorldSpace(Vec2());
    root->visit(renderer, AffineTransform(), false);
    EXPECT_EQ(child->getLastDrawTransform().apply(Vec2()), Vec2(20, 5));
}
