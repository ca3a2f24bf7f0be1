/*
 * Tests load_action, which turns bracketed text such as "Sequence[FadeIn[0.2],DelayTime[1]]" into
 * engine actions, along with the helpers around it. The tests check which action type and duration
 * each name yields, and how whitespace, ##name## macros and "a..b" ranges are read. They also
 * check what comes back and what is logged for unknown names, missing brackets and too few
 * arguments. The fixture captures every log line so tests can assert on exact messages. Further
 * tests cover animationFrameNames, how Animate splits its time among frames, Enable/Disable
 * writing a node's enabled property, and load_action_file expanding macros anew on each call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "ml/actions/ActionEnable.h"
#include "ml/actions/ActionParser.h"
#include "ml/actions/AnimationSpec.h"
#include "ml/resources/ImageManager.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/Properties.h"

using engine::Action;
using engine::FiniteTimeAction;
using engine::IntrusivePtr;
using xmlLoader::load_action;

namespace {

// One captured log message, with the flag telling whether it was sent as debug output.
struct LogLine {
    std::string text;
    bool debug;
};

class ActionParserTest : public ::testing::Test {
protected:
    // The fixed seed makes the range draws below repeat from run to run. Clearing macros keeps a
    // macro set by another test from expanding here. The sink appends every message to `lines` for
    // later checks.
    void SetUp() override {
        engine::seedRandom(12345);
        xmlLoader::macros::clear();
        engine::setLogSink([this](const std::string& text, bool debug) { lines.push_back({text, debug}); });
    }
    // The sink captures `this`, so it is reset before the fixture goes away. The singletons are
    // destroyed before the pool is drained, so objects they autoreleased are released too.
    void TearDown() override {
        engine::setLogSink({});
        xmlLoader::macros::clear();
        ImageManager::destroyInstance();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::shared().drain();
    }
    // Substring match against any captured line, whether or not it was flagged as debug.
    bool logged(const std::string& part) const {
        for (const LogLine& line : lines)
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<LogLine> lines;
};

// Instantiated per engine type so the case table below can hold plain function pointers.
template <class T>
bool isA(Action* action) {
    return dynamic_cast<T*>(action) != nullptr;
}

// Gives -1 for actions that are not FiniteTimeAction, such as RepeatForever, and also for a null
// action, since dynamic_cast of a null pointer is null.
float durationOf(const IntrusivePtr<Action>& action) {
    auto* finite = dynamic_cast<FiniteTimeAction*>(action.get());
    return finite ? finite->getDuration() : -1;
}

// Durations follow how the engine composes actions. A Sequence adds its parts (0.2+1+0.2=1.4), a
// Spawn takes its longest (2), and Repeat multiplies (0.1×3=0.3). Eases keep the inner action's
// duration, and instants last 0.
TEST_F(ActionParserTest, EveryRowBuildsItsEngineAction) {
    struct Case {
        const char* text;
        bool (*is)(Action*);
        float duration;  // < 0: not checked
    };
    const Case cases[] = {
        {"Sequence[FadeIn[0.2],DelayTime[1],FadeOut[0.2]]", isA<engine::Sequence>, 1.4f},
        {"Spawn[DelayTime[1],FadeIn[2]]", isA<engine::Spawn>, 2},
        {"DelayTime[1.5]", isA<engine::DelayTime>, 1.5f},
        {"ScaleTo[0.5,2,3]", isA<engine::ScaleTo>, 0.5f},
        {"ScaleBy[0.5,2,3]", isA<engine::ScaleBy>, 0.5f},
        {"SkewTo[0.5,10,20]", isA<engine::SkewTo>, 0.5f},
        {"SkewBy[0.5,10,20]", isA<engine::SkewBy>, 0.5f},
        {"MoveTo[0.5,100,200]", isA<engine::MoveTo>, 0.5f},
        {"MoveBy[0.5,-10,20]", isA<engine::MoveBy>, 0.5f},
        {"RotateTo[0.5,90]", isA<engine::RotateTo>, 0.5f},
        {"RotateBy[0.5,-90]", isA<engine::RotateBy>, 0.5f},
        {"JumpTo[1,10,20,30,2]", isA<engine::JumpTo>, 1},
        {"JumpBy[1,10,20,30,2]", isA<engine::JumpBy>, 1},
        {"Blink[1,4]", isA<engine::Blink>, 1},
        {"FadeTo[0.3,128]", isA<engine::FadeTo>, 0.3f},
        {"FadeIn[0.3]", isA<engine::FadeIn>, 0.3f},
        {"FadeOut[0.3]", isA<engine::FadeOut>, 0.3f},
        {"TintTo[0.3,255,0,10]", isA<engine::TintTo>, 0.3f},
        {"TintBy[0.3,-20,0,10]", isA<engine::TintBy>, 0.3f},
        {"RepeatForever[RotateBy[1,360]]", isA<engine::RepeatForever>, -1},
        {"Repeat[ScaleTo[0.1,1.2,1.2],3]", isA<engine::Repeat>, 0.3f},
        {"EaseIn[MoveBy[2,1,1],2]", isA<engine::EaseIn>, 2},
        {"EaseOut[MoveBy[2,1,1],2]", isA<engine::EaseOut>, 2},
        {"EaseInOut[MoveBy[2,1,1],2]", isA<engine::EaseInOut>, 2},
        {"BounceIn[MoveBy[2,1,1]]", isA<engine::EaseBounceIn>, 2},
        {"BounceOut[MoveBy[2,1,1]]", isA<engine::EaseBounceOut>, 2},
        {"BounceInOut[MoveBy[2,1,1]]", isA<engine::EaseBounceInOut>, 2},
        {"BackIn[MoveBy[2,1,1]]", isA<engine::EaseBackIn>, 2},
        {"BackOut[MoveBy[2,1,1]]", isA<engine::EaseBackOut>, 2},
        {"BackInOut[MoveBy[2,1,1]]", isA<engine::EaseBackInOut>, 2},
        {"SineIn[MoveBy[2,1,1]]", isA<engine::EaseSineIn>, 2},
        {"SineOut[MoveBy[2,1,1]]", isA<engine::EaseSineOut>, 2},
        {"SineInOut[MoveBy[2,1,1]]", isA<engine::EaseSineInOut>, 2},
        {"Animate[0.7,[folder:units/,nothing]]", isA<engine::Animate>, 0.7f},  // no frames: lasts D
        {"RemoveSelf[]", isA<engine::RemoveSelf>, 0},
        {"Show[]", isA<engine::Show>, 0},
        {"Hide[]", isA<engine::Hide>, 0},
        {"Enable[]", isA<ActionEnable>, 0},
        {"Disable[]", isA<ActionDisable>, 0},
        {"FadeIn[0.3]trailing text is ignored", isA<engine::FadeIn>, 0.3f},
    };
    for (const Case& c : cases) {
        // A null result fails the row at once, so the type and duration checks never see a missing
        // action.
        IntrusivePtr<Action> action = load_action(c.text);
        ASSERT_TRUE(action) << c.text;
        EXPECT_TRUE(c.is(action.get())) << c.text;
        if (c.duration >= 0) {
            EXPECT_NEAR(durationOf(action), c.duration, 1e-5f) << c.text;
        }
    }
    // The text after << is evaluated only when the expectation fails, so front() is read only when
    // at least one line exists. Even the trailing-text row must log nothing.
    EXPECT_TRUE(lines.empty()) << lines.front().text;
}

// Whitespace anywhere is dropped before parsing: " Fade To[\n0.3,\t1 28\r] " reads as
// FadeTo[0.3,128]. ##half## expands to the macro value 128.
TEST_F(ActionParserTest, WhitespaceAndMacrosAreIgnoredOrExpanded) {
    xmlLoader::macros::set("half", "128");
    for (const char* text : {"FadeTo[0.3,128]", "FadeTo[0.3, 128]", " Fade To[\n0.3,\t1 28\r] ", "FadeTo[0.3,##half##]"}) {
        IntrusivePtr<Action> action = load_action(text);
        ASSERT_TRUE(isA<engine::FadeTo>(action.get())) << text;
        EXPECT_NEAR(durationOf(action), 0.3f, 1e-6f) << text;
        IntrusivePtr<engine::Node> node = engine::Node::create();
        action->startWithTarget(node.get());
        // step(0) then step(1) runs the action from its start to its end, so the node's opacity
        // must reach the target 128.
        action->step(0);
        action->step(1);
        EXPECT_EQ(node->getOpacity(), 128) << text;
    }
}

// A range a..b is drawn anew at each parse, not once per text. Twenty draws must stay within [1,2]
// and must not all be equal.
TEST_F(ActionParserTest, RangesAreDrawnAtEachParse) {
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        float d = durationOf(load_action("DelayTime[1..2]"));
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 2);
        seen.insert(d);
    }
    EXPECT_GT(seen.size(), 1u);

    // Integers are truncated: Repeat[..., 2..3] repeats 2 or 3 times, never a fraction.
    std::set<unsigned> times;
    for (int i = 0; i < 20; ++i) {
        // For an integer argument the drawn value is truncated: 2..3.9 gives only 2 or 3, and both
        // must appear across twenty parses.
        auto repeat = engine::dynamic_pointer_cast<engine::Repeat>(load_action("Repeat[DelayTime[1],2..3.9]"));
        ASSERT_TRUE(repeat);
        times.insert(repeat->getTimes());
    }
    EXPECT_EQ(times, (std::set<unsigned>{2, 3}));
}

TEST_F(ActionParserTest, SequenceKeepsWhatParsesAroundAnUnknownName) {
    // The unknown Wobble is dropped while its neighbours are kept, so the sequence holds two
    // actions, not three.
    auto sequence = engine::dynamic_pointer_cast<engine::Sequence>(load_action("Sequence[FadeIn[0.2],Wobble[1],FadeOut[0.2]]"));
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->getActions().size(), 2u);
    EXPECT_TRUE(isA<engine::FadeIn>(sequence->getActions()[0].get()));
    EXPECT_TRUE(isA<engine::FadeOut>(sequence->getActions()[1].get()));
    // Exactly two lines, both debug: the type error with its spelling as shown, then the failing
    // text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "undefinited action type [Wobble]");
    EXPECT_EQ(lines[1].text, "action string: Wobble[1]");
    EXPECT_TRUE(lines[0].debug && lines[1].debug);
}

TEST_F(ActionParserTest, RepeatWrapsTheInnerActionTheGivenTimes) {
    auto repeat = engine::dynamic_pointer_cast<engine::Repeat>(load_action("Repeat[ScaleTo[0.1,1.2,1.2],3]"));
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->getTimes(), 3u);
    EXPECT_TRUE(isA<engine::ScaleTo>(repeat->getInnerAction()));
}

// Without brackets the name is read as empty, so "Hide" gives null and logs an empty type name.
TEST_F(ActionParserTest, BracketsAreRequired) {
    EXPECT_TRUE(isA<engine::Hide>(load_action("Hide[]").get()));
    EXPECT_FALSE(load_action("Hide"));
    EXPECT_TRUE(logged("undefinited action type []"));
    EXPECT_TRUE(logged("action string: Hide"));
}

// A wrapper gives null when its inner action is null, when an ease wraps an instant, or when
// Repeat wraps an endless action.
TEST_F(ActionParserTest, WrapperWithoutAUsableInnerActionGivesNothing) {
    for (const char* text : {"Repeat[Wobble[1],3]", "EaseIn[Nope[],2]", "RepeatForever[Foo[1]]", "SineIn[Hide]",
                             "EaseOut[Hide[],2]",                          // an instant has no time to bend
                             "Repeat[RepeatForever[RotateBy[1,360]],2]"})  // an endless action cannot repeat
        EXPECT_FALSE(load_action(text)) << text;
}

TEST_F(ActionParserTest, TooFewArgumentsAreRefusedWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"FadeTo[0.3]", "FadeTo"},       {"JumpBy[1,2,3,4]", "JumpBy"}, {"TintTo[1,2,3]", "TintTo"},
        {"Animate[0.5]", "Animate"},     {"Repeat[Hide[]]", "Repeat"},  {"FadeIn[]", "FadeIn"},
        {"EaseIn[MoveBy[1,1,1]]", "EaseIn"},
    };
    for (auto [text, name] : cases) {
        // Cleared per row so the count checks only the lines this parse logged.
        lines.clear();
        EXPECT_FALSE(load_action(text)) << text;
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_TRUE(lines[0].debug);
        // The single line must name the action in brackets and quote the whole input text.
        EXPECT_NE(lines[0].text.find(std::string("[") + name + "]"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(text), std::string::npos) << lines[0].text;
    }
}

// Indexes are put before the part after the last dot, or at the end when there is no dot. "9,10"
// yields walk09 and walk10, both two digits wide. A range may run downward (3:1). Outer brackets
// are optional, an unknown token such as "nothing" adds no frame, and "folder:" counts only at the
// first or second character.
TEST(AnimationSpec, FrameNames) {
    using Names = std::vector<std::string>;
    const std::pair<const char*, Names> cases[] = {
        {"indexes:walk.png,9,10", {"walk09.png", "walk10.png"}},
        {"indexes:walk.png,1:3", {"walk1.png", "walk2.png", "walk3.png"}},
        {"indexes:walk.png,3:1", {"walk3.png", "walk2.png", "walk1.png"}},
        {"indexes:a.b.png,1:2,7", {"a.b1.png", "a.b2.png", "a.b7.png"}},  // split at the last dot
        {"indexes:walk,1", {"walk1"}},
        {"[folder:units/hero/,frames:run1.png,run2.png]", {"units/hero/run1.png", "units/hero/run2.png"}},
        {"folder:fx/,indexes:boom.png,1:2]", {"fx/boom1.png", "fx/boom2.png"}},
        {"[frames:a.png,b.png]", {"a.png", "b.png"}},
        {"frames:a.png", {"a.png"}},
        {"[folder:units/,nothing]", {}},
        {"xxfolder:units/,frames:a.png", {"a.png"}},  // folder: only at the first or second character
    };
    for (const auto& [spec, expected] : cases) {
        // A result with no value is a refusal, which differs from an empty list of names.
        auto names = xmlLoader::animationFrameNames(spec);
        ASSERT_TRUE(names) << spec;
        EXPECT_EQ(*names, expected) << spec;
    }
    // 01:10 yields ten names, each two digits wide, from walk01 to walk10.
    auto tens = xmlLoader::animationFrameNames("indexes:walk.png,01:10");
    ASSERT_TRUE(tens);
    ASSERT_EQ(tens->size(), 10u);
    EXPECT_EQ(tens->front(), "walk01.png");
    EXPECT_EQ(tens->back(), "walk10.png");
    // A typo such as 1:100000 must not build a hundred thousand names.
    EXPECT_FALSE(xmlLoader::animationFrameNames("indexes:walk.png,1:100000"));
}

// Both textures are registered under their full paths so the frame lookup finds them without
// files. The duration is shared evenly, 0.5 s / 2 frames = 0.25 s per frame.
TEST_F(ActionParserTest, AnimateShowsEachFrameForAnEqualShare) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    auto* textures = engine::Director::getInstance()->getTextureCache();
    for (const char* name : {"anim/walk1.png", "anim/walk2.png"})
        textures->addTexture(name, engine::Texture::createWithPixels(1, 1, pixel, name));

    auto animate = engine::dynamic_pointer_cast<engine::Animate>(load_action("Animate[0.5,[folder:anim/,indexes:walk.png,1:2]]"));
    ASSERT_TRUE(animate);
    EXPECT_NEAR(animate->getDuration(), 0.5f, 1e-6f);
    ASSERT_EQ(animate->getAnimation()->getFrames().size(), 2u);
    EXPECT_NEAR(animate->getAnimation()->getDelayPerUnit(), 0.25f, 1e-6f);

    // A single missing frame refuses the whole Animate and logs the folder-joined path.
    EXPECT_FALSE(load_action("Animate[0.5,[folder:anim/,frames:walk1.png,missing.png]]"));
    EXPECT_TRUE(logged("cannot create animation. Path [anim/missing.png]."));
}

// A node that answers `enabled` itself, the way menu items do.
class SwitchNode : public engine::Node, public NodeExt {
public:
    // Autoreleased on creation; the test keeps it alive through an IntrusivePtr.
    static SwitchNode* create() {
        auto* node = new SwitchNode();
        node->autorelease();
        return node;
    }
    // Records the value for kEnabled instead of applying it, and passes every other id to NodeExt.
    bool setProperty(int id, const std::string& value) override {
        if (id != xmlLoader::kEnabled) return NodeExt::setProperty(id, value);
        values.push_back(value);
        return true;
    }
    using NodeExt::setProperty;
    std::vector<std::string> values;
};

// Disable then Enable must reach setProperty as "no" then "yes", in that order. One step(0)
// finishes each, since both are instants.
TEST_F(ActionParserTest, EnableAndDisableSetTheEnabledProperty) {
    IntrusivePtr<SwitchNode> node = SwitchNode::create();
    for (const char* text : {"Disable[]", "Enable[]"}) {
        IntrusivePtr<Action> parsed = load_action(text);
        ASSERT_TRUE(parsed) << text;
        IntrusivePtr<Action> action = parsed->clone();  // events run clones
        action->startWithTarget(node.get());
        action->step(0);
        EXPECT_TRUE(action->isDone());
    }
    EXPECT_EQ(node->values, (std::vector<std::string>{"no", "yes"}));

    // Nodes without the property let the action pass.
    IntrusivePtr<engine::Node> plain = engine::Node::create();
    IntrusivePtr<Action> enable = load_action("Enable[]");
    enable->startWithTarget(plain.get());
    enable->step(0);
    EXPECT_TRUE(enable->isDone());
}

// The pid in the folder name keeps concurrent runs apart. Macros are expanded at each load, so
// predelay 0.7 gives 0.7+0.5=1.2 and then 0.1 gives 0.6. An empty <action/> and an absent file
// both give null.
TEST_F(ActionParserTest, ActionFileIsReadWithMacrosSetJustBefore) {
    const auto folder = std::filesystem::temp_directory_path() / ("velmarch_action_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string withValue = (folder / "path.xml").string(), empty = (folder / "empty.xml").string();
    // Each temporary ofstream is flushed and closed at the end of its statement, so the file is
    // complete before it is read.
    std::ofstream(withValue) << R"(<action value="Sequence[DelayTime[##predelay##], FadeIn[0.5]]"/>)";
    std::ofstream(empty) << R"(<action/>)";

    xmlLoader::macros::set("predelay", "0.7");
    EXPECT_NEAR(durationOf(xmlLoader::load_action_file(withValue)), 1.2f, 1e-5f);
    xmlLoader::macros::set("predelay", "0.1");
    EXPECT_NEAR(durationOf(xmlLoader::load_action_file(withValue)), 0.6f, 1e-5f);
    EXPECT_FALSE(xmlLoader::load_action_file(empty));
    EXPECT_FALSE(xmlLoader::load_action_file((folder / "absent.xml").string()));
    std::filesystem::remove_all(folder);
}

} // namespace
