/*
 * These tests drive the engine's actions by hand and read the node's properties between steps. An
 * action is started with startWithTarget and a zero step, then moved on with step (seconds) or
 * update (a fraction of its duration). Two probe nodes implement FrameTarget and ProgressTarget,
 * so the frame and progress actions have something to drive without a real sprite or progress
 * timer. The fixture destroys the Director before and after each test and drains the shared
 * autorelease pool once its node is dropped. The last sections run actions through a local
 * ActionManager or the Director's one instead of stepping them directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FrameTarget.h"
#include "engine/Node.h"
#include "engine/ProgressTarget.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// A node that can show frames, as a sprite does.
class FrameProbe : public Node, public FrameTarget {
public:
    // frame_ is an IntrusivePtr, so the probe keeps a reference to the frame it shows.
    // getSpriteFrame hands out the raw pointer, which the tests compare against the frames they
    // made.
    static FrameProbe* create() { return finishCreate(new FrameProbe()); }
    void setSpriteFrame(SpriteFrame* frame) override { frame_ = frame; }
    SpriteFrame* getSpriteFrame() const override { return frame_.get(); }

private:
    IntrusivePtr<SpriteFrame> frame_;
};

// A node with a percentage, as a progress timer has.
class ProgressProbe : public Node, public ProgressTarget {
public:
    static ProgressProbe* create() { return finishCreate(new ProgressProbe()); }
    void setPercentage(float p) override { percentage_ = p; }
    float getPercentage() const override { return percentage_; }

private:
    // The percentage starts at 0 until a test sets it. ProgressTo then interpolates from whatever
    // value it finds at start.
    float percentage_ = 0;
};

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        // A fresh node for each test, held by the fixture's IntrusivePtr so that it outlives the
        // test body.
        node = Node::create();
    }
    void TearDown() override {
        // The node's reference is released before the pool is drained, and the Director goes last.
        node = nullptr;
        AutoreleasePool::shared().drain();
        Director::destroyInstance();
    }

    // Starts the action; its first step only sets the start state.
    static void start(Action* action, Node* target) {
        action->startWithTarget(target);
        action->step(0);
    }

    IntrusivePtr<Node> node;
};

// --- timings of the single actions ------------------------------------------------

struct TimingCase {
    std::string name;
    // setup prepares a fresh node before the action starts. make builds a new action for each
    // case. read picks the one property the case watches.
    std::function<void(Node*)> setup;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    std::vector<std::pair<float, float>> points;  // step length in seconds, expected value after it
};

float posX(Node* n) { return n->getPositionX(); }
float posY(Node* n) { return n->getPositionY(); }

// The points add up over time. For example, MoveBy from x 10 by 100 over 2 s gives 60 after 1 s
// and 110 after 2 s, and it stays at 110 after three more seconds. RotateTo takes the short way:
// 350 to 10 passes through 360 at the half, -170 to 170 passes through -180, and 720 to 90 turns
// +90 from the stored 720, giving 765 at the half. TintBy on red 200 by 100 reads 225 at a
// quarter, then stops at 255.
TEST_F(ActionsTest, PropertiesFollowTheirTimings) {
    auto none = [](Node*) {};
    const std::vector<TimingCase> cases = {
        {"MoveBy", [](Node* n) { n->setPosition(10, 10); }, [] { return MoveBy::create(2, Vec2(100, 50)); }, posX,
         {{0, 10}, {1, 60}, {1, 110}, {3, 110}}},
        {"MoveTo", [](Node* n) { n->setPosition(10, 10); }, [] { return MoveTo::create(2, Vec2(-30, 90)); }, posY,
         {{0, 10}, {1, 50}, {1, 90}, {1, 90}}},
        {"JumpBy height", none, [] { return JumpBy::create(1, Vec2(100, 0), 40, 2); }, posY,
         {{0.25f, 40}, {0.25f, 0}, {0.25f, 40}, {0.25f, 0}}},
        {"JumpTo x", none, [] { return JumpTo::create(1, Vec2(100, 20), 40, 2); }, posX, {{0.5f, 50}, {0.5f, 100}}},
        {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(1, 2); },
         [](Node* n) { return n->getScaleX(); }, {{0.5f, 2.25f}, {0.5f, 3}}},
        {"ScaleTo y", none, [] { return ScaleTo::create(1, 2, 5); }, [](Node* n) { return n->getScaleY(); },
         {{0.5f, 3}, {0.5f, 5}}},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 90); },
         [](Node* n) { return n->getRotation(); }, {{0.5f, 75}, {0.5f, 120}}},
        {"RotateTo across 0", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](Node* n) { return n->getRotation(); }, {{0.5f, 360}, {0.5f, 10}}},
        {"RotateTo back across 0", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 350); },
         [](Node* n) { return n->getRotation(); }, {{0.5f, 0}, {0.5f, 350}}},
        {"RotateTo across 180", [](Node* n) { n->setRotation(-170); }, [] { return RotateTo::create(1, 170); },
         [](Node* n) { return n->getRotation(); }, {{0.5f, -180}, {0.5f, 170}}},
        {"RotateTo far start", [](Node* n) { n->setRotation(720); }, [] { return RotateTo::create(1, 90); },
         [](Node* n) { return n->getRotation(); }, {{0.5f, 765}, {0.5f, 90}}},
        {"SkewBy", [](Node* n) { n->setSkewX(10); }, [] { return SkewBy::create(1, 20, 0); },
         [](Node* n) { return n->getSkewX(); }, {{0.5f, 20}, {0.5f, 30}}},
        {"FadeOut", none, [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); },
         {{0.5f, 128}, {0.5f, 0}}},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); },
         [](Node* n) { return float(n->getOpacity()); }, {{0.25f, 64}, {0.75f, 255}}},
        {"FadeTo", none, [] { return FadeTo::create(1, 55); }, [](Node* n) { return float(n->getOpacity()); },
         {{0.5f, 155}, {0.5f, 55}}},
        {"TintTo", none, [] { return TintTo::create(1, 0, 0, 255); }, [](Node* n) { return float(n->getColor().r); },
         {{0.5f, 128}, {0.5f, 0}}},
        {"TintBy clamps", [](Node* n) { n->setColor(Color3B(200, 0, 0)); }, [] { return TintBy::create(1, 100, 0, 0); },
         [](Node* n) { return float(n->getColor().r); }, {{0.25f, 225}, {0.75f, 255}}},
        {"DelayTime", [](Node* n) { n->setPosition(3, 0); }, [] { return DelayTime::create(1); }, posX,
         {{0.5f, 3}, {1, 3}}},
    };
    for (const auto& c : cases) {
        IntrusivePtr<Node> target = Node::create();
        c.setup(target);
        Action* action = c.make();
        // Each case gets its own node, so properties set by one case cannot leak into the next.
        start(action, target);
        float elapsed = 0;
        for (auto [dt, expected] : c.points) {
            action->step(dt);
            elapsed += dt;
            EXPECT_NEAR(c.read(target), expected, 1e-3) << c.name << " after " << elapsed << " s";
        }
        // Every case's steps add up to at least its duration, so each action must report done.
        EXPECT_TRUE(action->isDone()) << c.name;
    }
}

// The start values and durations here do not divide evenly. The exact EXPECT_EQ checks that a To
// action lands on its end value rather than on an interpolated float near it.
TEST_F(ActionsTest, ToActionsLandExactlyOnTheirEndValues) {
    node->setPosition(0.1f, 0.7f);
    node->setScale(0.3f);
    node->setRotation(33.3f);
    std::vector<Action*> actions = {MoveTo::create(0.7f, Vec2(0.3f, 0.1f)), ScaleTo::create(0.7f, 0.9f),
                                    RotateTo::create(0.7f, 271.7f), JumpTo::create(0.7f, Vec2(0.3f, 0.1f), 5, 3)};
    for (Action* action : actions) {
        start(action, node);
        // Each action runs in turn on the same node. JumpTo runs last and targets the same
        // position as MoveTo, so the position check covers both.
        action->step(100);  // one huge step
    }
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 0.1f));
    EXPECT_EQ(node->getScaleX(), 0.9f);
    EXPECT_EQ(node->getRotation(), 271.7f);
}

// Two MoveBy actions on one node end at (10, 20) exactly. Each must therefore add its own change
// since its last step instead of setting the position from its own start.
TEST_F(ActionsTest, ConcurrentMovesAddUp) {
    auto* right = MoveBy::create(1, Vec2(10, 0));
    auto* up = MoveBy::create(1, Vec2(0, 20));
    start(right, node);
    start(up, node);
    for (int i = 0; i < 4; ++i) {
        right->step(0.25f);
        up->step(0.25f);
    }
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

// --- easing --------------------------------------------------------------------------

TEST_F(ActionsTest, EasingCurvesAtStartMiddleAndEnd) {
    // middle is the fraction of the distance expected at half time. For example, EaseIn with rate
    // 2 gives 0.5² = 0.25, EaseOut with rate 2 gives √0.5 ≈ 0.70711, and EaseSineIn gives 1 −
    // cos(π/4) ≈ 0.29289.
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> wrap;
        float middle;
    };
    const Case cases[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.70711f},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0.5f},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.234375f},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.765625f},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5f},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975f},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975f},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.29289f},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.70711f},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f},
    };
    for (const auto& c : cases) {
        node->setPosition(0, 0);
        ActionEase* ease = c.wrap(MoveBy::create(1, Vec2(1000, 0)));
        ASSERT_NE(ease, nullptr) << c.name;
        ease->startWithTarget(node);
        // update takes a fraction of the duration, not seconds, so 0, 0.5 and 1 are the start,
        // middle and end.
        ease->update(0);
        EXPECT_EQ(node->getPositionX(), 0) << c.name;
        ease->update(0.5f);
        EXPECT_NEAR(node->getPositionX(), 1000 * c.middle, 0.05) << c.name;
        ease->update(1);
        EXPECT_EQ(node->getPositionX(), 1000) << c.name;
        // Each case stops its action before the node is reset and reused by the next case.
        ease->stop();
    }
    // Wrapping a null action yields null instead of an ease with nothing inside.
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
}

// --- composites ---------------------------------------------------------------------

TEST_F(ActionsTest, SequenceFiresInstantActionsOnceAtTheirTimes) {
    std::vector<std::string> log;
    auto mark = [&log](std::string s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    auto* seq = Sequence::create(mark("start"), MoveBy::create(1, Vec2(10, 0)), mark("middle"),
                                 DelayTime::create(1), mark("end"));
    // The CallFuncs add no time, so the duration is the 1 s move plus the 1 s delay.
    ASSERT_FLOAT_EQ(seq->getDuration(), 2);
    seq->startWithTarget(node);
    seq->step(0);
    // Each instant action fires once. Updating at a time already reached must not fire "start"
    // again.
    seq->update(0);  // the same time again fires nothing new
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    seq->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    seq->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    // "middle" fires when the move's 1 s slot is over, after the position has reached 10.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle"}));
    seq->step(1);
    EXPECT_TRUE(seq->isDone());
    seq->update(1);
    // After the last update the log holds "end" once, whether it fired on the final step or on
    // this update.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "end"}));
}

TEST_F(ActionsTest, OneHugeStepRunsTheWholeSequenceInOrder) {
    std::vector<Vec2> seen;
    auto record = CallFunc::create([&] { seen.push_back(node->getPosition()); });
    auto* seq = Sequence::create(std::vector<FiniteTimeAction*>{
        MoveBy::create(1, Vec2(10, 0)), record, MoveTo::create(1, Vec2(0, 50)), record->clone(),
        ScaleTo::create(1, 3)});
    start(seq, node);
    seq->step(100);
    EXPECT_TRUE(seq->isDone());
    // Each callback sees the position of the move before it, so one 100 s step still finishes
    // every sub-action in order.
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 0), Vec2(0, 50)}));
    EXPECT_EQ(node->getScale(), 3);
}

TEST_F(ActionsTest, EasedSequenceGoingBackNeitherRefiresNorReopens) {
    int fired = 0;
    // Bounce-out passes 1 early, then dips to 0.75: back before the second move's slot.
    auto* ease = EaseBounceOut::create(Sequence::create(MoveBy::create(0.8f, Vec2(10, 0)),
                                                        CallFunc::create([&] { ++fired; }),
                                                        MoveBy::create(0.2f, Vec2(10, 0))));
    start(ease, node);
    float lowestAfterFiring = 100;
    // 110 steps of 0.01 s cover 1.1 s, past the 1 s duration, so the end value of 20 must be
    // reached.
    for (int i = 0; i < 110; ++i) {
        ease->step(0.01f);
        if (fired) lowestAfterFiring = std::min(lowestAfterFiring, node->getPositionX());
    }
    EXPECT_EQ(fired, 1);
    // While the eased time drops back below 0.8, the second move stays at its start value of 10
    // instead of moving the node back into the first move's range.
    EXPECT_EQ(lowestAfterFiring, 10) << "the second move holds at its start";
    EXPECT_EQ(node->getPositionX(), 20);
}

TEST_F(ActionsTest, EasedSequenceOvershootsInItsOuterActions) {
    auto twoMoves = [] { return Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(10, 0))); };
    auto* out = EaseBackOut::create(twoMoves());
    out->startWithTarget(node);
    out->update(0.7f);
    // Past 1, the eased time is passed on to the last move, which carries on beyond its end. The
    // sequence therefore goes over 20 rather than stopping there.
    EXPECT_NEAR(node->getPositionX(), 20 * easing::backOut(0.7f), 1e-3);
    EXPECT_GT(node->getPositionX(), 20);
    out->stop();

    node->setPosition(0, 0);
    auto* in = EaseBackIn::create(twoMoves());
    in->startWithTarget(node);
    in->update(0.3f);
    // Below 0, the first move runs backward from its start, so x goes negative.
    EXPECT_NEAR(node->getPositionX(), 20 * easing::backIn(0.3f), 1e-3);
    EXPECT_LT(node->getPositionX(), 0);
}

TEST_F(ActionsTest, StoppingASequenceStopsItsRunningAction) {
    auto* seq = Sequence::create(Blink::create(1, 1), MoveBy::create(1, Vec2(5, 0)));
    start(seq, node);
    seq->step(0.1f);
    // At 0.1 s the single blink has hidden the node.
    EXPECT_FALSE(node->isVisible());
    seq->stop();
    // Stopping the sequence stops the Blink running inside it, which brings back the node's
    // visibility.
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestAction) {
    int fired = 0;
    auto* spawn = Spawn::create(MoveBy::create(1, Vec2(10, 0)), RotateBy::create(3, 90),
                                CallFunc::create([&] { ++fired; }));
    // A Spawn lasts as long as its longest action, 3 s, and the CallFunc fires as soon as it
    // starts.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3);
    start(spawn, node);
    EXPECT_EQ(fired, 1);
    spawn->step(1.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    // At 1.5 s the 1 s move has finished at 10, while the rotation is halfway: 90 × 0.5 = 45.
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    spawn->step(1.5f);
    EXPECT_TRUE(spawn->isDone());
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionsTest, RepeatCompletesEveryRepetitionOfABigStep) {
    int laps = 0;
    auto* repeat = Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++laps; })), 4);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 2);
    start(repeat, node);
    repeat->step(1.25f);
    EXPECT_EQ(laps, 2);
    // 1.25 s is 2.5 laps of 0.5 s each. Two full laps give 20 and half a lap adds 5, giving 25,
    // and the CallFunc ran twice.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    repeat->step(10);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(laps, 4);
    // The 10 s step is capped at the 4 laps: x is 40 and laps is 4, with no extra laps.
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);

    // "To" actions restart from where the target is at each repetition.
    node->setScale(1);
    auto* grow = Repeat::create(ScaleBy::create(0.5f, 2), 3);
    start(grow, node);
    grow->step(5);
    // Each lap doubles the scale the node has at that point, so three laps give 1 × 2 × 2 × 2 = 8.
    EXPECT_FLOAT_EQ(node->getScale(), 8);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheOvershoot) {
    int laps = 0;
    auto* forever = RepeatForever::create(
        Sequence::create(MoveBy::create(1, Vec2(10, 0)), CallFunc::create([&] { ++laps; })));
    start(forever, node);
    forever->step(2.5f);
    EXPECT_EQ(laps, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    forever->step(0.75f);
    EXPECT_EQ(laps, 3);
    // 2.5 s plus 0.75 s is 3.25 s in all. That makes three laps, and 0.25 s into the fourth gives
    // 32.5, so the half second left over from the first step was carried forward.
    EXPECT_FLOAT_EQ(node->getPositionX(), 32.5f);
    EXPECT_FALSE(forever->isDone());
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility) {
    for (bool visible : {true, false}) {
        node->setVisible(visible);
        auto* blink = Blink::create(1, 2);
        start(blink, node);
        // Two blinks in 1 s switch visibility every 0.25 s, starting with the flip at t = 0. So
        // 0.3 s shows the original state and 0.6 s the flipped one.
        EXPECT_EQ(node->isVisible(), !visible);
        blink->step(0.3f);
        EXPECT_EQ(node->isVisible(), visible);
        blink->step(0.3f);
        EXPECT_EQ(node->isVisible(), !visible);
        blink->stop();
        EXPECT_EQ(node->isVisible(), visible);

        auto* again = Blink::create(1, 3);
        start(again, node);
        // Even with an odd count of 3 blinks, finishing leaves the visibility the node had at the
        // start.
        again->step(5);
        EXPECT_EQ(node->isVisible(), visible) << "the end of a blink is the original visibility";
    }
}

// --- copies and reverses -------------------------------------------------------------

TEST_F(ActionsTest, CloneIsAnIndependentUnstartedCopy) {
    auto* seq = Sequence::create(MoveBy::create(1, Vec2(10, 0)), ScaleTo::create(1, 2));
    start(seq, node);
    seq->step(0.5f);
    // The copy is taken halfway through the sequence, but it has no target and no elapsed time. It
    // also owns copies of the children, not the same objects.
    Sequence* copy = seq->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getElapsed(), 0);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    ASSERT_EQ(copy->getActions().size(), 2u);
    EXPECT_NE(copy->getActions()[0].get(), seq->getActions()[0].get());

    IntrusivePtr<Node> other = Node::create();
    start(copy, other);
    copy->step(2);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    EXPECT_FLOAT_EQ(other->getScale(), 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5) << "the original is untouched by its copy";
}

TEST_F(ActionsTest, ReversesUndoTheirActions) {
    MoveBy* back = MoveBy::create(1, Vec2(10, 5))->reverse();
    EXPECT_EQ(back->getDelta(), Vec2(-10, -5));
    EXPECT_FLOAT_EQ(back->getDuration(), 1);

    auto* seq = Sequence::create(MoveBy::create(1, Vec2(10, 0)), ScaleBy::create(1, 2));
    Sequence* reversed = seq->reverse();
    ASSERT_NE(reversed, nullptr);
    start(seq, node);
    seq->step(2);
    start(reversed, node);
    // The reversed sequence runs the children in the opposite order, each one reversed. Its first
    // second divides the scale by 2 and leaves x at 10.
    reversed->step(1);  // the scale is undone first
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    reversed->step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);

    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackOut*>(EaseBackIn::create(MoveBy::create(1, Vec2()))->reverse()), nullptr);
    // MoveTo and CallFunc return null from reverse. A sequence holding any such child returns null
    // as well.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(CallFunc::create([] {})->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2()))->reverse(), nullptr);
}

// --- instant actions through the action manager ---------------------------------------

TEST_F(ActionsTest, CallFuncFiresOnceThroughTheActionManager) {
    // A local manager keeps this test apart from the Director's manager.
    ActionManager manager;
    int fired = 0;
    manager.addAction(CallFunc::create([&] { ++fired; }), node, false);
    manager.addAction(Sequence::create(DelayTime::create(0.05f), Hide::create()), node, false);
    // Ten frames of 1/60 s come to about 0.167 s, well past the 0.05 s delay. Both actions finish
    // and are removed, so none are left running.
    for (int i = 0; i < 10; ++i) manager.update(1.0f / 60);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionsTest, RemovingATargetsActionsLooksOnlyAtThatTarget) {
    // Every creep's turn at a road bend removes its actions: the work must grow with
    // the creeps, not with the creeps squared.
    auto scannedFor = [](int targets) {
        ActionManager manager;
        std::vector<IntrusivePtr<Node>> nodes;
        for (int i = 0; i < targets; ++i) {
            nodes.emplace_back(Node::create());
            manager.addAction(RepeatForever::create(RotateBy::create(1, 90)), nodes.back().get(), false);
            manager.addAction(MoveBy::create(5, Vec2(1, 0)), nodes.back().get(), false);
        }
        const uint64_t before = manager.entriesScanned();
        for (int round = 0; round < 3; ++round) {
            for (auto& node : nodes) {
                manager.removeAllActionsFromTarget(node.get());
                manager.addAction(MoveBy::create(5, Vec2(1, 0)), node.get(), false);
            }
            manager.update(1.0f / 60);
        }
        // Still right: each target runs its one move.
        for (auto& node : nodes) EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node.get()), 1u);
        return manager.entriesScanned() - before;
    };
    const uint64_t few = scannedFor(100), many = scannedFor(1000);
    EXPECT_GT(few, 0u);
    // Ten times the targets may scan at most ten times the entries, plus 10. Work that grew with
    // the square of the targets would be about a hundred times as much.
    EXPECT_LE(many, few * 10 + 10) << "100 targets: " << few << " entries looked at; 1000 targets: " << many;
}

TEST_F(ActionsTest, RemoveSelfRemovesTheTargetWithCleanup) {
    ActionManager* manager = Director::getInstance()->getActionManager();
    node->onEnter();  // actions of nodes that are not on stage wait paused
    IntrusivePtr<Node> child = Node::create();
    node->addChild(child);
    child->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    int after = 0;
    // After 0.5 s RemoveSelf takes the child out with clean-up. The CallFunc and move that follow
    // it in the sequence must never run.
    child->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                      CallFunc::create([&] { ++after; }), MoveBy::create(1, Vec2(5, 0))));
    EXPECT_EQ(child->getNumberOfRunningActions(), 2u);
    // 40 frames of 1/60 s is about 0.67 s, past the 0.5 s delay.
    for (int i = 0; i < 40; ++i) manager->update(1.0f / 60);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u) << "clean-up stops the other actions too";
    EXPECT_EQ(after, 0) << "clean-up stopped the sequence itself";
    node->onExit();
}

// --- progress and frames -----------------------------------------------------------------

TEST_F(ActionsTest, ProgressActionsDriveProgressTargetsOnly) {
    IntrusivePtr<ProgressProbe> bar = ProgressProbe::create();
    bar->setPercentage(20);
    auto* to = ProgressTo::create(1, 80);
    start(to, bar);
    to->step(0.5f);
    // ProgressTo starts from the 20 already set, so at half time it reads 20 + (80 − 20) / 2 = 50.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    auto* fromTo = ProgressFromTo::create(1, 100, 0);
    start(fromTo, bar);
    fromTo->step(0.25f);
    // ProgressFromTo ignores the current 50 and runs 100 to 0, so a quarter of the way it reads
    // 75.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 75);

    auto* plain = ProgressTo::create(1, 80);
    start(plain, node);
    plain->step(1);  // nothing to drive, nothing happens
    EXPECT_TRUE(plain->isDone());
}

TEST_F(ActionsTest, AnimateShowsFramesForTheirDelaysAndRestores) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    IntrusivePtr<Texture> texture = Texture::createWithPixels(1, 1, pixel);
    SpriteFrame* original = SpriteFrame::createWithTexture(texture);
    SpriteFrame* a = SpriteFrame::createWithTexture(texture);
    SpriteFrame* b = SpriteFrame::createWithTexture(texture);
    SpriteFrame* c = SpriteFrame::createWithTexture(texture);
    // b lasts two units: a [0, 0.25), b [0.25, 0.75), c [0.75, 1) in each of two loops.
    Animation* animation = Animation::create(std::vector<AnimationFrame>{{a, 1}, {b, 2}, {c, 1}}, 0.25f, 2);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 2);

    IntrusivePtr<FrameProbe> sprite = FrameProbe::create();
    sprite->setSpriteFrame(original);
    auto* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    start(animate, sprite);
    // The times add up to 0.125 (a), 0.375 (b), 0.875 (c) and 1.125 (a again, in the second loop),
    // then 6.125 s, where the last frame c stays.
    const std::pair<float, SpriteFrame*> schedule[] = {{0.125f, a}, {0.25f, b}, {0.5f, c}, {0.25f, a}, {5, c}};
    float elapsed = 0;
    for (auto [dt, frame] : schedule) {
        animate->step(dt);
        elapsed += dt;
        EXPECT_EQ(sprite->getSpriteFrame(), frame) << "after " << elapsed << " s";
    }
    animate->stop();
    // setRestoreOriginalFrame(true) makes stop put back the frame the sprite showed before the
    // animation.
    EXPECT_EQ(sprite->getSpriteFrame(), original);

    Animation* empty = Animation::create(std::vector<SpriteFrame*>{}, 0.5f);
    // An animation with no frames still lasts the 0.5 s passed here, not zero.
    EXPECT_FLOAT_EQ(empty->getDuration(), 0.5f);
    auto* blank = Animate::create(empty);
    start(blank, sprite);
    blank->step(1);
    // With no frames to show, the sprite keeps its original frame.
    EXPECT_EQ(sprite->getSpriteFrame(), original);
}

} // namespace
