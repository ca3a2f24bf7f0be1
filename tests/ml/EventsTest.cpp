/*
 * Tests that events described in XML on a node do their work: they run and stop actions, set
 * properties through target paths and property links, create child nodes with a computed position
 * and z-order, drive the director's scene stack, feed statistics and play sounds. Each test gets
 * its own resource root under the gtest temp folder, named after the test, plus a fresh Director
 * and a log sink that collects every message into `logged`. TearDown puts the previous root back
 * and deletes the folder. Nodes are built from description text by xmlLoader, using the test-only
 * "eventnode" type that SetUp registers in the Factory. The sound tests run the audio backend on
 * SDL's dummy driver and move time forward in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "common/TestSounds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "ml/events/EventBase.h"
#include "ml/events/EventPlaySound.h"
#include "ml/events/EventScene.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodeExt.h"
#include "platform/mlStatistic.h"

namespace fs = std::filesystem;
using engine::IntrusivePtr;
using engine::Node;
using engine::Vec2;

namespace {
// Joins a plain engine Node with NodeExt so that one node can hold the actions, events and
// property links that the descriptions declare; it is registered as "eventnode".
class EventNode : public Node, public NodeExt {
public:
    // Allocated and autoreleased like the engine's own create functions, so a caller that wants it
    // to live must hold a reference.
    static EventNode* create() { auto* n = new EventNode(); n->autorelease(); return n; }
};

class EventsTest : public ::testing::Test {
protected:
    // The old root is saved before it is replaced so that TearDown can restore it, and remove_all
    // clears files left by an earlier run of the same test.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        // The folder name comes from the current test's name, so no two tests share files.
        root_ = fs::path(::testing::TempDir()) /
                ("events_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        files->setResourceRoot(root_.string());
        // A fresh Director means no scene, action or scheduled callback carries over from an
        // earlier test.
        engine::Director::destroyInstance();
        Factory::shared().registerType<EventNode>("eventnode");
        // The sink captures `this`, which is why TearDown clears it before anything else.
        engine::setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
    }
    void TearDown() override {
        // Cleared first, so that log messages sent during the teardown below do not reach a
        // fixture that is being destroyed.
        engine::setLogSink({});
        // Scenes and scheduled events built from the test's files are released before the resource
        // root is switched back and the folder is deleted.
        engine::Director::destroyInstance();
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
        fs::remove_all(root_);
    }

    // Creates any missing parent folders and writes the bytes unchanged in binary mode; the cache
    // purge makes the next lookup see the new file instead of an earlier cached answer.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // A node from a description text.
    IntrusivePtr<EventNode> load(const std::string& text) {
        pugi::xml_document doc;
        // A parse failure is recorded as a non-fatal failure, and the test goes on with an empty
        // document.
        EXPECT_TRUE(doc.load_string(text.c_str()));
        // The result is null when the root element does not build an EventNode, for example when
        // its type attribute names some other class.
        auto node = engine::dynamic_pointer_cast<EventNode>(xmlLoader::load_node(doc.document_element()));
        EXPECT_TRUE(node);
        return node;
    }

    // Only a full, exact match against one captured message counts.
    bool wasLogged(const std::string& message) const {
        return std::find(logged.begin(), logged.end(), message) != logged.end();
    }

    // Every message logged since SetUp, in the order it arrived.
    std::vector<std::string> logged;
    fs::path root_;

private:
    std::string oldRoot_;
};
}

// ------------------------------------------------------------------ actions

TEST_F(EventsTest, EveryRunIsACopyAndStopEndsThemAll) {
    // The two repeating actions are stored templates; the events run them in three ways
    // (runaction, action with state="run", action with no state) and stop them either by name or
    // all at once.
    auto node = load(R"(<node type="eventnode" name="hero">
        <actions><action name="pulse" value="RepeatForever[RotateBy[1,90]]"/>
                 <action name="other" value="RepeatForever[RotateBy[1,10]]"/></actions>
        <events>
            <event name="go"><runaction action="pulse"/></event>
            <event name="spin"><action action="other" state="run"/><action action="other"/></event>
            <event name="halt"><stopaction action="pulse"/></event>
            <event name="haltall"><stopallaction/></event>
        </events>
    </node>)");
    // Running copies of "pulse" carry the template's unique id as their tag, so getActionByTag
    // finds a running copy rather than the template.
    const int tag = static_cast<int>(node->getAction("pulse")->getUniqueId());
    node->runEvent("go");
    node->runEvent("go");
    node->runEvent("spin");  // the event without a state does nothing
    // Three running actions: two copies of "pulse", one for each "go", and one "other" from the
    // element that has state="run".
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    ASSERT_TRUE(node->getActionByTag(tag));
    // The action that is running is a copy, not the stored template object.
    EXPECT_NE(node->getActionByTag(tag), node->getAction("pulse"));

    // "halt" stops both running copies of "pulse", so 3 becomes 1 and only "other" is left.
    node->runEvent("halt");
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(node->getActionByTag(tag));
    // stopallaction removes whatever is still running.
    node->runEvent("haltall");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EventsTest, MissingTargetOrActionIsLoggedAndRunsNothing) {
    // One event names a target path that matches no child and the other names an undefined action;
    // neither starts anything.
    auto node = load(R"(<node type="eventnode" name="hero">
        <actions><action name="pulse" value="RotateBy[1,90]"/></actions>
        <events>
            <event name="nowhere"><runaction action="pulse" target="nochild"/></event>
            <event name="nothing"><runaction action="ghost"/></event>
        </events>
    </node>)");
    node->runEvent("nowhere");
    node->runEvent("nothing");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Each message names the context node and whatever could not be found, in exactly this
    // wording.
    EXPECT_TRUE(wasLogged("EventAction::execute: cannot find target. context: [hero], path: [nochild]"));
    EXPECT_TRUE(wasLogged("EventAction::execute: cannot find action. context: [hero], action name: [ghost]"));
}

// ----------------------------------------------------------- targets, setproperty

TEST_F(EventsTest, TargetTagsWalkChildByChild) {
    // targettags goes one level per tag: first the child with tag 3, then that child's child with
    // tag 7. So "3,7" reaches "inner", not the top-level "seven" that also has tag 7.
    auto node = load(R"(<node type="eventnode">
        <children>
            <node type="node" name="outer" tag="3"><children><node type="node" name="inner" tag="7"/></children></node>
            <node type="node" name="seven" tag="7"/>
        </children>
        <events>
            <event name="deep"><setproperty targettags="3,7" property="x" value="42"/></event>
            <event name="missing"><setproperty targettags="3,9" property="x" value="13"/></event>
            <event name="byname"><setproperty target="seven" property="visible" value="no"/></event>
        </events>
    </node>)");
    Node* inner = node->getChildByName("outer")->getChildByName("inner");
    Node* seven = node->getChildByName("seven");
    node->runEvent("deep");
    // Under "outer" there is no tag 9, so nothing is set, and the value does not fall back to the
    // context node either (checked at 151).
    node->runEvent("missing");
    // The text "no" is read as false for visible.
    node->runEvent("byname");
    EXPECT_EQ(inner->getPositionX(), 42);
    // "seven" has the same tag as "inner", but the tag walk never touched it.
    EXPECT_EQ(seven->getPositionX(), 0);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_FALSE(seven->isVisible());
}

TEST_F(EventsTest, SetPropertyOutsideTheTableGoesThroughLinks) {
    // "caption_x" is not one of the node's own properties, so setproperty resolves it through the
    // property link to the x of "label".
    auto node = load(R"(<node type="eventnode">
        <children><node type="node" name="label"/></children>
        <propertylinks><link name="caption_x" target="label" property="x"/></propertylinks>
        <events><event name="e"><setproperty property="caption_x" value="5"/></event></events>
    </node>)");
    node->runEvent("e");
    EXPECT_EQ(node->getChildByName("label")->getPositionX(), 5);
}

// ---------------------------------------------------------------- createnode

namespace {
// One createnode case: the posinfo method and offset texts, the position written on the created
// node, and the position and local z-order expected afterwards.
struct Placement {
    const char* method;
    const char* offset;
    Vec2 nodePos;
    Vec2 expectedPos;
    int expectedZ;
};

// gtest uses this to describe a parameter in failure messages instead of dumping its raw bytes.
void PrintTo(const Placement& p, std::ostream* out) {
    *out << "method '" << p.method << "', node y " << p.nodePos.y << " -> z " << p.expectedZ;
}
}

// A parameterized fixture that keeps all of EventsTest's setup and teardown.
class CreateNodePlacement : public EventsTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(CreateNodePlacement, PositionAndZFromHeight) {
    const Placement& p = GetParam();
    // The context node sits at 10x20 and additionalzorder is 1000. std::to_string writes the
    // floats with six decimals, which the loader reads back as the same values.
    auto context = load(std::string(R"(<node type="eventnode" pos="10x20"><events><event name="make">
        <createnode additionalzorder="1000" posinfo_method=")") + p.method + R"(" posinfo_offset=")" + p.offset +
                        R"("><node type="node" name="made" pos=")" + std::to_string(p.nodePos.x) + "x" +
                        std::to_string(p.nodePos.y) + R"("/></createnode>
        </event></events></node>)");
    context->runEvent("make");
    Node* made = context->getChildByName("made");
    ASSERT_TRUE(made);
    EXPECT_FLOAT_EQ(made->getPositionX(), p.expectedPos.x);
    EXPECT_FLOAT_EQ(made->getPositionY(), p.expectedPos.y);
    EXPECT_EQ(made->getLocalZOrder(), p.expectedZ);
}

// The z-order is 1000 minus the created node's final y, cut toward zero: 1000-200=800,
// 1000-27=973, 1000-1200.5=-200.5 gives -200, and 1000-999.5=0.5 gives 0. With "offset" the node
// keeps its own position. With "bycontext" the node position, the context position and the offset
// are added: (1,2)+(10,20)+(5,5)=(16,27). An empty method gives (0,0)+(10,20)+(0,0)=(10,20).
INSTANTIATE_TEST_SUITE_P(Events, CreateNodePlacement, ::testing::Values(
    Placement{"offset", "5x5", {100, 200}, {100, 200}, 800},
    Placement{"bycontext", "5x5", {1, 2}, {16, 27}, 973},
    Placement{"", "0x0", {0, 0}, {10, 20}, 980},
    Placement{"offset", "", {0, 1200.5f}, {0, 1200.5f}, -200},   // truncated toward zero
    Placement{"offset", "", {0, 999.5f}, {0, 999.5f}, 0}));

TEST_F(EventsTest, StoredNodesArePlacedOnceAndFilesBuiltEveryRun) {
    // The spark sits at y 30, so with additionalzorder 50 its z-order is expected to be 50-30=20.
    write("ini/spark.xml", R"(<node type="node" name="spark" pos="0x30"/>)");
    auto context = load(R"(<node type="eventnode"><children><node type="node" name="layer"/></children>
        <events><event name="make"><createnode target="layer" posinfo_method="offset" additionalzorder="50">
            <nodes><node type="node" name="a"/><node type="node" name="b"/></nodes>
            <path file="ini/spark.xml"/>
            <path file="ini/missing.xml"/>
        </createnode></event></events></node>)");
    Node* layer = context->getChildByName("layer");
    context->runEvent("make");
    // Two runs. The stored nodes "a" and "b" are added once, while the spark file is built again
    // on every run and the missing file adds nothing: 2 sparks plus "a" and "b" make 4 children.
    context->runEvent("make");
    int sparks = 0;
    for (const auto& child : layer->getChildren()) {
        if (child->getName() == "spark") {
            ++sparks;
            EXPECT_EQ(child->getLocalZOrder(), 20);
        }
    }
    EXPECT_EQ(sparks, 2);
    EXPECT_EQ(layer->getChildrenCount(), 4u);

    layer->getChildByName("a")->removeFromParent();  // a stored node off its parent is placed again
    context->runEvent("make");
    EXPECT_TRUE(layer->getChildByName("a"));
    // "a" is placed again and a third spark is built, giving 5 children.
    EXPECT_EQ(layer->getChildrenCount(), 5u);
}

// ---------------------------------------------------------------- scenestack

TEST_F(EventsTest, SceneStackBuildsByNameAndPopIgnoresTheScene) {
    // Counts every call of the builder, including calls that return nothing.
    int built = 0;
    // Only the name "map" yields a scene; any other name yields null.
    EventScene::setSceneBuilder([&](const std::string& name) -> engine::Scene* {
        ++built;
        return name == "map" ? engine::Scene::create() : nullptr;
    });
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    auto node = load(R"(<node type="eventnode"><events>
        <event name="push"><scenestack action="push" scene="map"/></event>
        <event name="unknown"><scenestack action="push" scene="nowhere"/></event>
        <event name="pop"><scenestack action="pop" scene="map"/></event>
        <event name="replace"><scenestack action="replace" scene="map"/></event>
    </events></node>)");
    node->runEvent("push");
    // The push puts the built scene on top of the running one, so there are 2 scenes.
    EXPECT_EQ(director->getSceneCount(), 2u);
    node->runEvent("unknown");
    // When the builder returns null the stack is left as it was, though the builder was still
    // called (the count becomes 2).
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_EQ(built, 2);
    // pop removes the top scene without calling the builder, whatever its scene attribute says.
    node->runEvent("pop");
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(built, 2);
    // A zero-length frame lets the director finish the pending scene change, so that `first` is
    // the scene that is really running.
    director->updateOnly(0);
    engine::Scene* first = director->getRunningScene();
    node->runEvent("replace");
    // replace takes effect on the next update; the stack stays at one scene, but that scene is a
    // new one.
    director->updateOnly(0);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_NE(director->getRunningScene(), first);
    // The builder captures the local `built` by reference, so it is reset before that variable
    // goes away.
    EventScene::setSceneBuilder({});
}

// ------------------------------------------------------ statistic_accumulate

TEST_F(EventsTest, StatisticAccumulateReachesTheStatistics) {
    // The singleton is destroyed here and at the end, so no accumulated event from another test
    // can make the first check pass or leak into later tests.
    mlStatistic::destroyInstance();
    auto node = load(R"(<node type="eventnode"><events><event name="e">
        <statistic_accumulate event="shop_open" params="from:map,count:2"/>
    </event></events></node>)");
    // Loading the description alone accumulates nothing; only running the event does.
    EXPECT_FALSE(mlStatistic::shared().hasAccumulated("shop_open"));
    node->runEvent("e");
    EXPECT_TRUE(mlStatistic::shared().hasAccumulated("shop_open"));
    mlStatistic::destroyInstance();
}

// ----------------------------------------------------------------- playsound

namespace {
class PlaySoundTest : public EventsTest {
protected:
    // Base setup comes first so the resource root and Director exist. The audio singletons are
    // then rebuilt, so each test starts with no playing sounds.
    void SetUp() override {
        EventsTest::SetUp();
        AudioEngine::destroyInstance();
        // The variable is set before Audio is created again below, so the new instance opens with
        // it; an overwrite flag of 0 leaves any value already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // never the real sound card
        engine::Audio::destroyInstance();
        // An ASSERT failing in SetUp stops the test before its body runs.
        ASSERT_TRUE(engine::Audio::getInstance()->isAvailable());
        writeSilence("loop.wav");
    }
    // Audio is shut down before the base teardown deletes the folder that holds loop.wav.
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::Audio::destroyInstance();
        EventsTest::TearDown();
    }

    // Half a second of silence.
    void writeSilence(const std::string& name) { write(name, testsounds::silentWav(0.5f)); }

    void advance(float seconds) {
        auto* director = engine::Director::getInstance();
        // The frame count is seconds*60 rounded to the nearest whole number: 1.9 s gives 114.5,
        // which becomes 114 frames of 1/60 s each.
        for (int i = 0, frames = static_cast<int>(seconds * 60 + 0.5f); i < frames; ++i) director->updateOnly(1.0f / 60);
    }

    // Whether the event's loop is sounding: a second user of a looped sound
    // shares its instance, so it keeps playing after that user leaves only
    // when someone else still holds it.
    bool loopHeldByEvent() {
        engine::Director::getInstance()->updateOnly(0);  // a new frame for the audio engine
        AudioEngine& audio = AudioEngine::shared();
        int id = audio.playEffect("loop.wav", true);
        // A negative id means the second play could not start at all, and that is treated as not
        // held.
        if (id < 0) return false;
        audio.stopEffect(id);
        // Once this check has stopped its own use, the shared instance goes on playing only if the
        // event still holds it.
        return engine::Audio::getInstance()->isEffectPlaying(id);
    }
};
}

TEST_F(PlaySoundTest, LoopedSoundStopsAfterItsDuration) {
    // The sound loops and is limited to 2 seconds. Each check runs one zero-length frame, which
    // adds no time.
    auto node = load(R"(<node type="eventnode"><events><event name="e">
        <playsound sound="loop.wav" looped="yes" duration="2" panoram="0.5"/>
    </event></events></node>)");
    node->runEvent("e");
    EXPECT_TRUE(loopHeldByEvent());
    advance(1.9f);
    EXPECT_TRUE(loopHeldByEvent());
    // 1.9 s plus 0.2 s (12 frames) passes the 2 second duration, so the loop is released.
    advance(0.2f);
    EXPECT_FALSE(loopHeldByEvent());
}

TEST_F(PlaySoundTest, PredelayedStartIsScheduledOnce) {
    auto node = load(R"(<node type="eventnode"><events><event name="e">
        <playsound sound="loop.wav" looped="yes" predelay="0.5" duration="1"/>
    </event></events></node>)");
    // The first entry of event list "e" is the playsound event itself, which is what gets
    // scheduled and retained.
    auto* event = dynamic_cast<EventPlaySound*>(node->getEventList("e")->front().get());
    ASSERT_TRUE(event);
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // The reference count before any run; while a callback of the event is scheduled, it holds one
    // more reference.
    const uint32_t idle = event->getReferenceCount();

    node->runEvent("e");
    // With a predelay, running the event only schedules the start under playKey and does not play
    // yet.
    EXPECT_TRUE(scheduler->isScheduled(event->playKey(), event));
    advance(0.3f);
    node->runEvent("e");  // still pending: no second start
    // Exactly one extra reference, the one pending start, even though the event has run twice.
    EXPECT_EQ(event->getReferenceCount(), idle + 1);
    // At 0.3 s the predelay of 0.5 s has not yet passed, so nothing is sounding.
    EXPECT_FALSE(loopHeldByEvent());
    advance(0.25f);  // half a second after the first firing
    EXPECT_FALSE(scheduler->isScheduled(event->playKey(), event));
    // Once the sound starts, the stop is scheduled under stopKey to end it after the 1 second
    // duration.
    EXPECT_TRUE(scheduler->isScheduled(event->stopKey(), event));
    EXPECT_TRUE(loopHeldByEvent());
    // A further 1.1 s takes the time past that 1 second duration, so the scheduled stop has run.
    advance(1.1f);
    EXPECT_FALSE(loopHeldByEvent());
    EXPECT_EQ(event->getReferenceCount(), idle);  // nothing pending holds it any more
}
