/*
 * Tests the engine's event dispatcher, and the SDL input translator that feeds it, with a fresh
 * director for every test. The fixture runs one frame with an empty scene. Each test then hangs
 * nodes off that scene, registers keyboard, touch or mouse listeners whose callbacks append tags
 * to the shared `calls` vector, and pushes events through the dispatcher. It then compares `calls`
 * with the order it expects. The cases cover the order in which listeners are asked, claiming and
 * swallowing of touches, pausing, removal, enabling, and changes made from inside a callback. The
 * translator fixture adds fixed-priority recorders and a pixel-to-design mapping, then checks what
 * each SDL event becomes.
 */
#include "engine/EventDispatcher.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/InputTranslator.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace engine;
using Code = EventTouch::EventCode;

namespace {

// Fixture that gives every test its own director, dispatcher and running scene, plus helpers that
// record listener calls into `calls`.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first means no listeners or nodes left by an earlier test survive into this
        // one.
        Director::destroyInstance();
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame makes the scene given to runWithScene the running one. Listeners on nodes
        // outside the running scene get nothing, as NodesOutsideTheRunningScene checks.
        director->mainLoop(1.0f / 60);
    }
    void TearDown() override {
        // The pool is drained before the director goes, so objects created by the test but never
        // adopted are released while the director still exists.
        AutoreleasePool::shared().drain();
        Director::destroyInstance();
    }

    // Creates a named node and attaches it to `parent`. The parent's child list keeps it alive, so
    // the returned raw pointer is valid as long as the node stays attached.
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }
    // A keyboard listener that writes the node's name into `calls`.
    EventListenerKeyboard* recordKeys(Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // `name` is captured by value, so the callback keeps working after the caller's string is
        // gone.
        listener->onKeyPressed = [this, name](KeyCode, Event*) { calls.push_back(name); };
        // With a null node the listener is only created, not registered; callers then add it with
        // a fixed priority.
        if (node) dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    // A one-by-one touch listener writing "name:phase" into `calls`.
    EventListenerTouchOneByOne* recordTouches(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The return value is the claim: only a listener whose began returned true is expected to
        // hear the touch's later phases.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) { calls.push_back(name + ":began"); return claim; };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    // Sends a single key-down event; no release follows.
    void pressKey(KeyCode key = KeyCode::Space) {
        EventKeyboard event(key, true);
        dispatcher->dispatchKeyboardEvent(event);
    }
    // Touch id 1 goes down and up at the same point with no move, so a claiming listener records
    // just began and ended.
    void tap(Vec2 at = {10, 10}) {
        dispatcher->simulateTouch(Code::Began, 1, at);
        dispatcher->simulateTouch(Code::Ended, 1, at);
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    // Every recorder appends here, so its order is the order in which the dispatcher called the
    // listeners.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Scene-graph listeners are asked in reverse drawing order. The draw order is bottom (z -3, before
// the scene), scene, back (z -1, before layer), layer, front, top1, top2, so top2 is asked first
// and bottom last. Fixed priorities below zero go before all of them, and those above zero go
// after.
TEST_F(EventDispatcherTest, AsksNegativeFixedThenFrontMostNodesThenPositiveFixed) {
    Node* bottom = addNode(scene, "bottom", -3);
    Node* layer = addNode(scene, "layer", 0);
    Node* back = addNode(layer, "back", -1);    // drawn before its parent
    Node* front = addNode(layer, "front", 2);
    Node* top1 = addNode(scene, "top1", 5);
    Node* top2 = addNode(scene, "top2", 5);     // same z, added later: in front
    for (Node* n : {bottom, layer, back, front, top1, top2}) recordKeys(n, n->getName());
    // The scene itself gets a listener, so the check shows where a parent falls among its negative
    // and non-negative children.
    recordKeys(scene, "scene");
    // Added first but with the larger priority: still asked later.
    dispatcher->addEventListenerWithFixedPriority(recordKeys(nullptr, "fixed+2"), 2);
    dispatcher->addEventListenerWithFixedPriority(recordKeys(nullptr, "fixed+1"), 1);
    dispatcher->addEventListenerWithFixedPriority(recordKeys(nullptr, "fixed-1"), -1);

    pressKey();
    EXPECT_EQ(calls, (Calls{"fixed-1", "top2", "top1", "front", "layer", "back", "scene", "bottom", "fixed+1", "fixed+2"}));

    calls.clear();
    // Reordering is expected to apply at the next dispatch. Bottom at z 10 becomes front-most, and
    // top2 at z -10 is drawn before the scene and so is asked after it.
    bottom->setLocalZOrder(10);
    top2->setLocalZOrder(-10);
    pressKey();
    EXPECT_EQ(calls, (Calls{"fixed-1", "bottom", "top1", "front", "layer", "back", "scene", "top2", "fixed+1", "fixed+2"}));
}

TEST_F(EventDispatcherTest, SwallowingKeepsClaimedTouchFromNodesBehind) {
    // The same layout is run with the front listener swallowing and then not. Each pass starts by
    // removing all listeners, so the passes do not add up.
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow);
        calls.clear();
        dispatcher->removeAllEventListeners();
        recordTouches(addNode(scene, "back", 0), "back", true, false);
        // Front has the larger z and is asked first. It claims in both passes, and only `swallow`
        // differs.
        recordTouches(addNode(scene, "front", 1), "front", true, swallow);
        std::vector<size_t> allAtOnceCounts;
        // The all-at-once listener sits on the scene, behind both nodes, so it shows whether a
        // swallowed touch reaches later listeners at all.
        auto* all = EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { allAtOnceCounts.push_back(t.size()); };
        dispatcher->addEventListenerWithSceneGraphPriority(all, scene);

        tap();
        if (swallow) {
            // A claimed, swallowed touch stops at front: back never sees began and the all-at-once
            // listener is never called.
            EXPECT_EQ(calls, (Calls{"front:began", "front:ended"}));
            EXPECT_TRUE(allAtOnceCounts.empty());
        } else {
            // Without swallowing, both claim and each later phase goes to both in the same order.
            // The all-at-once listener receives the single touch.
            EXPECT_EQ(calls, (Calls{"front:began", "back:began", "front:ended", "back:ended"}));
            EXPECT_EQ(allAtOnceCounts, std::vector<size_t>{1});
        }
    }
}

TEST_F(EventDispatcherTest, OnlyTheListenerThatClaimedATouchFollowsIt) {
    // The front listener refuses the touch even though it would swallow it. Refusing means
    // swallowing has no effect, and the touch goes on to the node behind.
    recordTouches(addNode(scene, "refuses", 1), "refuses", false, true);
    recordTouches(addNode(scene, "claims", 0), "claims", true, false);

    dispatcher->simulateTouch(Code::Began, 3, {1, 1});
    dispatcher->simulateTouch(Code::Moved, 3, {5, 1});
    dispatcher->simulateTouch(Code::Ended, 3, {9, 1});
    // After the ended phase, the touch with id 3 is no longer tracked, so a later move with that
    // id reaches no listener.
    dispatcher->simulateTouch(Code::Moved, 3, {9, 9});  // already ended: nobody hears it
    EXPECT_EQ(calls, (Calls{"refuses:began", "claims:began", "claims:moved", "claims:ended"}));
    // No touch is still active once the single touch has ended.
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, TouchCarriesItsHistory) {
    Vec2 start, previous, location;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation(); previous = t->getPreviousLocation(); location = t->getLocation();
    };
    // A fixed priority is used so the listener needs no node.
    dispatcher->addEventListenerWithFixedPriority(listener, -1);

    dispatcher->simulateTouch(Code::Began, 0, {1, 2});
    dispatcher->simulateTouch(Code::Moved, 0, {3, 4});
    dispatcher->simulateTouch(Code::Ended, 0, {5, 6});
    EXPECT_EQ(start, Vec2(1, 2));
    // At ended, start keeps the began point and previous holds the last move: began (1,2), moved
    // (3,4), ended (5,6).
    EXPECT_EQ(previous, Vec2(3, 4));
    EXPECT_EQ(location, Vec2(5, 6));
}

// A second began for id 0, with no ended in between, is expected to cancel the first touch before
// starting the new one. Only one touch stays active.
TEST_F(EventDispatcherTest, BeganForATouchStillDownCancelsTheOldOne) {
    recordTouches(scene, "scene", true, true);
    dispatcher->simulateTouch(Code::Began, 0, {1, 1});
    dispatcher->simulateTouch(Code::Began, 0, {2, 2});  // its release was never seen
    EXPECT_EQ(calls, (Calls{"scene:began", "scene:cancelled", "scene:began"}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 1u);
}

TEST_F(EventDispatcherTest, UnavailableListenersGetNothing) {
    struct Case {
        const char* name;
        // Each case receives the dispatcher, the node and one listener, and makes that listener
        // silent in its own way.
        void (*makeUnavailable)(EventDispatcher&, Node* node, EventListener&);
    };
    // Every case is run once for the keyboard listener and once for the touch listener, so
    // node-based cases touch the same node twice.
    const Case cases[] = {
        {"listener disabled", [](EventDispatcher&, Node*, EventListener& l) { l.setEnabled(false); }},
        {"node paused", [](EventDispatcher&, Node* n, EventListener&) { n->pause(); }},
        {"node removed without cleanup", [](EventDispatcher&, Node* n, EventListener&) { n->removeFromParentAndCleanup(false); }},
        {"node out of the running state", [](EventDispatcher& d, Node* n, EventListener&) {
             // The isRunning guard keeps the second call from exiting the node again. The resume
             // that follows undoes any pause, so only the node's not-running state can keep the
             // listeners quiet.
             if (n->isRunning()) n->onExit();
             d.resumeEventListenersForTarget(n);
         }},
        {"dispatcher disabled", [](EventDispatcher& d, Node*, EventListener&) { d.setEnabled(false); }},
    };
    // Each case re-enables the dispatcher and clears all listeners first, so the
    // disabled-dispatcher case cannot leak into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher->setEnabled(true);
        dispatcher->removeAllEventListeners();
        // The intrusive pointer holds the node, so removing it from its parent without cleanup
        // leaves a live node with its listeners still attached.
        IntrusivePtr<Node> node = addNode(scene, "node");
        EventListenerKeyboard* keys = recordKeys(node, "keys");
        EventListenerTouchOneByOne* touches = recordTouches(node, "touches", true, false);
        c.makeUnavailable(*dispatcher, node, *keys);
        c.makeUnavailable(*dispatcher, node, *touches);
        calls.clear();
        pressKey();
        tap();
        // Neither the key press nor the tap may reach either listener, in any of the cases.
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(EventDispatcherTest, NodesOutsideTheRunningSceneGetNothingUntilTheyEnterIt) {
    // This node is held only by the test's pointer and belongs to no scene.
    IntrusivePtr<Node> outside = Node::create();
    recordKeys(outside, "outside");
    IntrusivePtr<Node> inOtherScene = Node::create();
    IntrusivePtr<Scene> other = Scene::create();
    other->addChild(inOtherScene);
    // Entering makes the other scene and its child running, yet they are not in the director's
    // scene, so they still get nothing.
    other->onEnter();  // running, but not the scene on screen
    recordKeys(inOtherScene, "other");

    pressKey();
    EXPECT_TRUE(calls.empty());

    // Once the node is attached to the running scene it hears the next key; the node in the other
    // scene still does not.
    scene->addChild(outside);
    pressKey();
    EXPECT_EQ(calls, Calls{"outside"});
    // Exiting and cleaning up the other scene undoes the onEnter above before the fixture tears
    // down.
    other->onExit();
    other->cleanup();
}

TEST_F(EventDispatcherTest, PauseAndResumeFollowTheNode) {
    Node* parent = addNode(scene, "parent");
    Node* child = addNode(parent, "child");
    recordKeys(parent, "parent");
    recordKeys(child, "child");

    // The second argument makes the pause recursive, so the child's listener is paused along with
    // the parent's.
    dispatcher->pauseEventListenersForTarget(parent, true);
    pressKey();
    EXPECT_TRUE(calls.empty());

    // The resume is not recursive: the parent hears keys again but the child stays paused.
    dispatcher->resumeEventListenersForTarget(parent);
    pressKey();
    EXPECT_EQ(calls, Calls{"parent"});

    // Listeners added to a paused node start paused.
    calls.clear();
    dispatcher->resumeEventListenersForTarget(child);
    // Pausing the node itself is expected to pause its listeners too, including any added
    // afterwards.
    parent->pause();
    recordKeys(parent, "late");
    pressKey();
    EXPECT_EQ(calls, Calls{"child"});
}

TEST_F(EventDispatcherTest, ChangesDuringDispatchApplyFromTheNextEvent) {
    Node* front = addNode(scene, "front", 1);
    Node* back = addNode(scene, "back", 0);
    EventListenerKeyboard* backListener = recordKeys(back, "back");
    EventListenerKeyboard* fixedListener = recordKeys(nullptr, "fixed");
    dispatcher->addEventListenerWithFixedPriority(fixedListener, 1);
    auto* frontListener = EventListenerKeyboard::create();
    EventListenerKeyboard* added = nullptr;
    // Front is asked first. On the first press it removes the back listener and the fixed one, and
    // adds a scene listener; `added` guards against repeating this on later presses.
    frontListener->onKeyPressed = [&](KeyCode, Event*) {
        calls.push_back("front");
        if (!added) {
            dispatcher->removeEventListener(backListener);
            dispatcher->removeEventListener(fixedListener);
            added = recordKeys(scene, "added");
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);

    // The removed listeners are skipped for the rest of this dispatch, and the new one is not
    // asked until the next dispatch.
    pressKey();
    EXPECT_EQ(calls, Calls{"front"});
    // Removal takes effect at once, even though it happened during a dispatch.
    EXPECT_FALSE(backListener->isRegistered() || fixedListener->isRegistered());
    calls.clear();
    pressKey();
    EXPECT_EQ(calls, (Calls{"front", "added"}));

    // A listener that removes its own node's listeners mid-touch is not called again.
    calls.clear();
    // Clearing everything leaves the touch listener below as the only one.
    dispatcher->removeAllEventListeners();
    auto* selfRemoving = EventListenerTouchOneByOne::create();
    selfRemoving->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("began");
        // removeFromParent also removes the node's listeners, so the touch's ended phase has no
        // one left to reach.
        front->removeFromParent();
        return true;
    };
    selfRemoving->onTouchEnded = [&](Touch*, Event*) { calls.push_back("ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(selfRemoving, front);
    tap();
    EXPECT_EQ(calls, Calls{"began"});
    EXPECT_FALSE(selfRemoving->isRegistered());
}

// Removing listeners by target touches only that node, unless the recursive flag is set.
TEST_F(EventDispatcherTest, RemovingByTargetReachesChildrenOnlyWhenRecursive) {
    Node* parent = addNode(scene, "parent");
    Node* child = addNode(parent, "child");
    EventListener* parentKeys = recordKeys(parent, "parent");
    EventListener* childKeys = recordKeys(child, "child");

    // The non-recursive form unregisters only the parent's listener.
    dispatcher->removeEventListenersForTarget(parent);
    EXPECT_FALSE(parentKeys->isRegistered());
    EXPECT_TRUE(childKeys->isRegistered());
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_FALSE(childKeys->isRegistered());
    pressKey();
    EXPECT_TRUE(calls.empty());
}

// Keys go to onKeyPressed or onKeyReleased by their pressed flag. Stopping propagation keeps the
// event from listeners asked later.
TEST_F(EventDispatcherTest, KeyboardGoesToPressedOrReleasedUntilStopped) {
    Node* front = addNode(scene, "front", 1);
    recordKeys(addNode(scene, "back", 0), "back");
    std::vector<std::pair<KeyCode, bool>> seen;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode k, Event* e) {
        seen.emplace_back(k, true);
        // Only Escape is stopped, so Space still reaches the back node.
        if (k == KeyCode::Escape) e->stopPropagation();
    };
    listener->onKeyReleased = [&](KeyCode k, Event*) { seen.emplace_back(k, false); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, front);

    pressKey(KeyCode::Space);
    pressKey(KeyCode::Escape);
    EventKeyboard release(KeyCode::Escape, false);
    // The release is not stopped, but the back recorder has no onKeyReleased, so nothing is added
    // to `calls` for it.
    dispatcher->dispatchKeyboardEvent(release);
    EXPECT_EQ(seen, (std::vector<std::pair<KeyCode, bool>>{
                        {KeyCode::Space, true}, {KeyCode::Escape, true}, {KeyCode::Escape, false}}));
    // Back heard Space only. Its Escape was stopped at the front listener.
    EXPECT_EQ(calls, Calls{"back"});  // Escape stopped at the front listener
}

TEST_F(EventDispatcherTest, MouseEventsReachTheirCallbackUntilStopped) {
    Node* front = addNode(scene, "front", 1);
    Node* back = addNode(scene, "back", 0);
    auto* frontMouse = EventListenerMouse::create();
    // Down is stopped at front, so back never records a down.
    frontMouse->onMouseDown = [&](EventMouse* e) { calls.push_back("front:down"); e->stopPropagation(); };
    frontMouse->onMouseScroll = [&](EventMouse* e) {
        // During the callback, the current target is the node the listener was registered with.
        EXPECT_EQ(e->getCurrentTarget(), front);
        calls.push_back("front:scroll " + std::to_string(int(e->getScrollY())) + " at " + std::to_string(int(e->getLocation().x)));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(frontMouse, front);
    auto* backMouse = EventListenerMouse::create();
    backMouse->onMouseDown = [&](EventMouse*) { calls.push_back("back:down"); };
    backMouse->onMouseScroll = [&](EventMouse*) { calls.push_back("back:scroll"); };
    backMouse->onMouseMove = [&](EventMouse*) { calls.push_back("back:move"); };
    // The clone is registered instead of the original, and the recorded back calls show it carries
    // the same callbacks.
    dispatcher->addEventListenerWithSceneGraphPriority(backMouse->clone(), back);

    EventMouse down(EventMouse::MouseEventType::Down);
    dispatcher->dispatchMouseEvent(down);
    EventMouse scroll(EventMouse::MouseEventType::Scroll);
    // The scroll of -2 and the x of 30 come back in front's record as "-2 at 30". Scroll is not
    // stopped, so back hears it too.
    scroll.setScrollData(0, -2);
    scroll.setLocation({30, 40});
    dispatcher->dispatchMouseEvent(scroll);
    EventMouse move(EventMouse::MouseEventType::Move);
    dispatcher->dispatchMouseEvent(move);
    // Front has no move callback, so the move goes straight on to back.
    EXPECT_EQ(calls, (Calls{"front:down", "front:scroll -2 at 30", "back:scroll", "back:move"}));
}

// --- translator ---------------------------------------------------------------

class InputTranslatorTest : public EventDispatcherTest {
protected:
    // Adds a touch recorder and a mouse recorder, then builds the translator that feeds the
    // dispatcher.
    void SetUp() override {
        EventDispatcherTest::SetUp();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) { record("touch began", t->getId(), t->getLocation()); return true; };
        touches->onTouchMoved = [this](Touch* t, Event*) { record("touch moved", t->getId(), t->getLocation()); };
        touches->onTouchEnded = [this](Touch* t, Event*) { record("touch ended", t->getId(), t->getLocation()); };
        // The touch recorder has priority -1 and the mouse recorder priority 1, so for one SDL
        // event the touch record always comes before the mouse record.
        dispatcher->addEventListenerWithFixedPriority(touches, -1);
        auto* mouse = EventListenerMouse::create();
        mouse->onMouseDown = [this](EventMouse* e) { record("mouse down", int(e->getMouseButton()), e->getLocation()); };
        mouse->onMouseUp = [this](EventMouse* e) { record("mouse up", int(e->getMouseButton()), e->getLocation()); };
        mouse->onMouseMove = [this](EventMouse* e) { record("mouse move", int(e->getMouseButton()), e->getLocation()); };
        mouse->onMouseScroll = [this](EventMouse* e) { record("mouse scroll " + std::to_string(int(e->getScrollY())), 0, e->getLocation()); };
        dispatcher->addEventListenerWithFixedPriority(mouse, 1);
        // A 200x100 pixel window showing a 100x50 design area: halve, flip y.
        translator = std::make_unique<InputTranslator>(
            *dispatcher, [](float px, float py) { return Vec2(px / 2, 50 - py / 2); });
    }
    // Formats a record as "what n (x,y)", with coordinates cut to integers, so expected strings
    // can be written exactly.
    void record(const std::string& what, int n, Vec2 at) {
        calls.push_back(what + " " + std::to_string(n) + " (" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + ")");
    }
    static SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
        // Zero-initialising the event leaves every field not set here at zero.
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event motion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        return e;
    }

    // Passes one SDL event to the translator, which dispatches whatever it produces.
    void handle(const SDL_Event& e) { translator->handleEvent(e); }

    std::unique_ptr<InputTranslator> translator;
};

// Through the mapping (x/2, 50 - y/2), pixel (20,80) becomes (10,10), (60,40) becomes (30,30),
// (100,0) becomes (50,50) and (10,10) becomes (5,45). The left button is touch 0 and mouse button
// 0.
TEST_F(InputTranslatorTest, LeftButtonDragIsATouchAndMouseEvents) {
    handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 80));
    handle(motion(60, 40, SDL_BUTTON_LMASK));
    handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 0));
    // With no button held, motion is a mouse move with button -1 and no touch.
    handle(motion(10, 10, 0));  // hover: mouse only
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The wheel event carries no position, and the scroll is recorded at the last pointer
    // position, (5,45).
    wheel.wheel.preciseY = 1;
    handle(wheel);
    // The right button, recorded as 1, produces a mouse down only, not a touch.
    handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));  // not a touch

    EXPECT_EQ(calls, (Calls{
        "touch began 0 (10,10)", "mouse down 0 (10,10)",
        "touch moved 0 (30,30)", "mouse move 0 (30,30)",
        "touch ended 0 (50,50)", "mouse up 0 (50,50)",
        "mouse move -1 (5,45)",
        "mouse scroll 1 0 (5,45)",
        "mouse down 1 (5,45)",
    }));
}

// Checks SDL key mapping and that auto-repeated key-downs are not dispatched.
TEST_F(InputTranslatorTest, MapsKeysAndIgnoresRepeats) {
    struct Case { SDL_Keycode sdl; KeyCode key; int value; };
    // The value column pins the integer value of each engine key code; Escape and Back share one
    // value, and unmapped keys give Unknown.
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape, 6}, {SDLK_AC_BACK, KeyCode::Back, 6},
        {SDLK_F1, KeyCode::F1, 47},        {SDLK_F3, KeyCode::F3, 49},
        {SDLK_F12, KeyCode::F12, 58},      {SDLK_a, KeyCode::A, 124},
        {SDLK_z, KeyCode::Z, 149},         {SDLK_0, KeyCode::Num0, 60},
        {SDLK_9, KeyCode::Num9, 69},       {SDLK_KP_5, KeyCode::Num5, 65},
        {SDLK_EQUALS, KeyCode::Plus, 11},  {SDLK_KP_MINUS, KeyCode::Minus, 12},
        {SDLK_RETURN, KeyCode::Enter, 4},  {SDLK_CAPSLOCK, KeyCode::Unknown, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputTranslator::keyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(static_cast<int>(c.key), c.value) << SDL_GetKeyName(c.sdl);
    }

    std::vector<std::pair<KeyCode, bool>> seen;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) { seen.emplace_back(k, true); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { seen.emplace_back(k, false); };
    dispatcher->addEventListenerWithFixedPriority(keys, 5);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    handle(e);
    // A key-down flagged as repeat is expected to produce nothing.
    e.key.repeat = 1;
    handle(e);
    e.type = SDL_KEYUP;
    // Clearing the repeat flag lets the key-up dispatch a release.
    e.key.repeat = 0;
    handle(e);
    EXPECT_EQ(seen, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Escape, true}, {KeyCode::Escape, false}}));
}

} // namespace
