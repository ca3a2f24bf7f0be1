/*
 * Tests the XML description loader and its helpers: value parsing (points measured against the
 * design size, numbers, colors, rects, stretch modes, circle and interval positions), node path
 * lookup, factory registration, and how load_node builds nodes from templates, children, events,
 * params, macros and property links. The LoaderTest fixture points the engine's resource root at a
 * temporary directory for this process, registers two test types and fixes the design size at
 * 1366x768 before each fixture test. Tests then create description files with write() and load
 * them by relative path. Many tests capture the log through logOf or a local sink, so that each
 * refused input (template loops, nesting limits, paths outside the resources, unclean numbers) can
 * be checked for exactly one specific message.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ml/events/EventBase.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/PropertyHandlers.h"
#include "ml/xml/Properties.h"
#include "ml/xml/ResourcePath.h"
#include "ml/xml/Values.h"
#include "ml/widgets/Text.h"

using engine::IntrusivePtr;
using engine::Node;
using engine::Vec2;

namespace {
// A plain node with the description mixin, as the layers and units of the game are.
class ExtNode : public Node, public NodeExt {
public:
    // Heap-allocates and autoreleases, following the engine's create pattern, so the Factory can
    // build this type under the name "extnode" registered in SetUp.
    static ExtNode* create() { auto* n = new ExtNode(); n->autorelease(); return n; }
    // Every (id, value) pair passed to setProperty, in call order, recorded before the base class
    // handles it.
    std::vector<std::pair<int, std::string>> seen;
    // Records the pair and then delegates, so loading behaves exactly as NodeExt would and the
    // base's result is returned.
    bool setProperty(int id, const std::string& value) override {
        seen.emplace_back(id, value);
        return NodeExt::setProperty(id, value);
    }
    using NodeExt::setProperty;
};

// An event that records its parameters, for checking event lists.
class MarkEvent : public EventBase {
public:
    static MarkEvent* create() { auto* e = new MarkEvent(); e->autorelease(); return e; }
    // Value of the element's "mark" attribute; execute appends it to the shared log.
    std::string mark;
    // A function-local static, so all MarkEvent instances append to one string; SetUp clears it so
    // that each test sees only its own events.
    static std::string& log() { static std::string l; return l; }
    void setParam(const std::string& name, const std::string& value) override {
        // Only "mark" is handled here; every other name goes to EventBase so the standard event
        // parameters still apply.
        if (name == "mark") mark = value; else EventBase::setParam(name, value);
    }
    // Ignores the node and appends its mark, so running marks a, b, c in order leaves "abc" and
    // shows the execution order.
    void execute(NodeExt*) override { log() += mark; }
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the directory name keeps concurrent test processes apart, and
        // remove_all clears anything left by an earlier run that had the same id.
        root = std::filesystem::path(::testing::TempDir()) / ("loader_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "ini");
        // The previous root is saved so that TearDown can restore it for tests that do not use
        // this fixture.
        previousRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
        // Registering these names lets descriptions use type="extnode" and <mark> event elements;
        // FactoryTest shows that registering a name again replaces its type.
        Factory::shared().registerType<ExtNode>("extnode");
        Factory::shared().registerType<MarkEvent>("mark");
        // Prefixed points such as "frame:" are measured against the design size, so it is pinned
        // to 1366x768 for predictable numbers.
        xmlvalues::setDesignSizeForTests({1366, 768});
        MarkEvent::log().clear();
    }
    void TearDown() override { engine::FileUtils::getInstance()->setResourceRoot(previousRoot); }

    // Creates any missing parent directories, then writes the text and purges the FileUtils cache,
    // so that a file rewritten within one test is read again from disk instead of from the
    // engine's cached entries.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root / name).parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the cache is purged.
        std::ofstream(root / name) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    std::filesystem::path root;
    std::string previousRoot;
};
}

TEST(Values, PointsWithPrefixesOnTheDesignSize) {
    xmlvalues::setDesignSizeForTests({1366, 768});
    // Worked cases at 1366x768: "frame:0.5x0.5" gives 0.5*1366=683 and 0.5*768=384;
    // "righttop:-10x-10" gives 1366-10=1356 and 768-10=758; "10x20add:5x5" adds to give 15x25;
    // "42", which has no x, gives 0x0.
    const std::pair<const char*, Vec2> cases[] = {
        {"frame:0.5x0.5", {683, 384}}, {"righttop:-10x-10", {1356, 758}}, {"10x20add:5x5", {15, 25}},
        {"42", {0, 0}}, {"halfbottom:0x40", {683, 40}}, {"frame:0.5x0.5add:0x-20", {683, 364}},
        {"right:-5x1", {1361, 1}}, {"top:1x-1", {1, 767}}, {"halftop:0x0", {683, 768}},
        {"lefthalf:3x0", {3, 384}}, {"righthalf:0x0", {1366, 384}},
    };
    for (auto [text, expected] : cases) {
        Vec2 p = xmlvalues::toPoint(text);
        // Streaming the text into the failure message names the failing case.
        EXPECT_NEAR(p.x, expected.x, 1e-3) << text;
        EXPECT_NEAR(p.y, expected.y, 1e-3) << text;
    }
}

TEST(Values, NumbersRangesAndCommas) {
    EXPECT_EQ(numbertext::real("0..0").value, 0);
    EXPECT_EQ(numbertext::real("5").value, 5);
    // The parse stops at the comma, so a decimal comma is never read as a fraction.
    EXPECT_EQ(numbertext::real("1,5").value, 1);  // read up to the comma
    EXPECT_EQ(numbertext::real("").value, 0);
    // "2..4" draws a value from the range, so twenty draws are checked only against its bounds,
    // not against any particular value.
    for (int i = 0; i < 20; ++i) {
        float v = numbertext::real("2..4").value;
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 4);
    }
    // Hex pairs ff, 80 and 00 become 255, 128 and 0; an empty text gives white.
    EXPECT_EQ(xmlvalues::toColor("ff8000"), engine::Color3B(255, 128, 0));
    EXPECT_EQ(xmlvalues::toColor(""), engine::Color3B::white());
    EXPECT_EQ(xmlvalues::toRect("1x2,3x4"), engine::Rect(1, 2, 3, 4));
    // Pairs are split at commas and then at the first colon: "b" with no colon gets an empty
    // value, and "c:x:y" keeps "x:y" as its value.
    auto kv = xmlvalues::toKeyValues("a:1,b,c:x:y");
    ASSERT_EQ(kv.size(), 3u);
    EXPECT_EQ(kv[1], std::make_pair(std::string("b"), std::string("")));
    EXPECT_EQ(kv[2].second, "x:y");
    EXPECT_TRUE(xmlvalues::toBool("Yes"));
    // "1" reads false, so numeric text is not taken as true.
    EXPECT_FALSE(xmlvalues::toBool("1"));
}

TEST(Values, StretchModesLimitsAndFramePrefix) {
    xmlvalues::setDesignSizeForTests({1366, 768});
    IntrusivePtr<Node> node(Node::create());
    node->setContentSize({100, 100});
    // With content 100x100 and target 200x54 the axis scales are 2 and 0.54; "min" applies the
    // smaller, 0.54, to both axes.
    xmlLoader::applyStretch(node.get(), "200x54:min");
    EXPECT_NEAR(node->getScaleX(), 0.54f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 0.54f, 1e-5);
    // "xy" scales each axis on its own, and maxx caps x at 1.5 while y stays 0.54.
    xmlLoader::applyStretch(node.get(), "200x54:xy[maxx:1.5]");
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 0.54f, 1e-5);
    xmlLoader::applyStretch(node.get(), "200x54:xy[maxu:0.5,max:3]");  // max overrides the single limits
    EXPECT_NEAR(node->getScaleY(), 0.54f, 1e-5);
    // "frame:1x1" is the whole design size, 1366x768, so over 100x100 the scales are 13.66 and
    // 7.68.
    xmlLoader::applyStretch(node.get(), "frame:1x1:xy");
    EXPECT_NEAR(node->getScaleX(), 13.66f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 7.68f, 1e-4);
}

TEST(Values, PositionOnCircleAndInterval) {
    Vec2 p;
    // Position 1 of 4 is a quarter turn, giving offset (0,10) from the centre; adding pos 5x5
    // gives (5,15).
    ASSERT_TRUE(xmlLoader::positionFromRadius("radius:10,circlepos:1,circlecount:4,pos:5x5", p));
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 15, 1e-4);
    // A circle position equal to the count is refused.
    EXPECT_FALSE(xmlLoader::positionFromRadius("radius:10,circlepos:4,circlecount:4", p));
    ASSERT_TRUE(xmlLoader::positionFromInterval("5..1x3", p));
    EXPECT_EQ(p, Vec2(5, 3));  // a decreasing range gives its first number
    // A text without an "x" has no second coordinate and is refused.
    EXPECT_FALSE(xmlLoader::positionFromInterval("5", p));
}

TEST(NodePaths, ParentSelfAndScene) {
    // Running one update after replaceScene makes the new scene the running one, which "/"
    // resolves to.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    engine::Director::getInstance()->updateOnly(0);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    Node* menu = Node::create();
    Node* button = Node::create();
    Node* title = Node::create();
    Node* sibling = Node::create();
    menu->setName("menu");
    button->setName("button");
    title->setName("title");
    // Two nodes named "title" sit at different levels, so each ".." must climb exactly one parent
    // to pick the right one.
    sibling->setName("title");
    scene->addChild(menu);
    scene->addChild(sibling);
    menu->addChild(button);
    menu->addChild(title);
    EXPECT_EQ(getNodeByPath(button, "../title"), title);
    EXPECT_EQ(getNodeByPath(button, "../../title"), sibling);
    EXPECT_EQ(getNodeByPath(button, "."), button);
    EXPECT_EQ(getNodeByPath(button, "/"), scene);
    EXPECT_EQ(getNodeByPath(button, "/menu/title"), title);
    // An empty segment between slashes finds nothing rather than being skipped.
    EXPECT_EQ(getNodeByPath(menu, "button//x"), nullptr);
    EXPECT_EQ(getNodeByPath(menu, "missing"), nullptr);
    // Children are removed so that the shared running scene carries nothing into other tests.
    scene->removeAllChildren();
}

TEST_F(LoaderTest, ChildrenMatchExistingByNameAndTemplateComesFirst) {
    // The template supplies the type, a position and two children; the element overrides the
    // position and the title's position and adds a sprite.
    write("ini/base.xml", R"(<node type="extnode" name="dialog" pos="10x10">
        <children><node type="node" name="title" pos="1x1"/><node type="node" name="ok"/></children></node>)");
    write("ini/dialog.xml", R"(<node template="ini/base.xml" pos="20x20">
        <children><node name="title" pos="5x6"/><node type="sprite" name="extra"/></children></node>)");
    auto node = xmlLoader::load_node("ini/dialog.xml");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getPosition(), Vec2(20, 20));
    // A child whose name matches a template child updates that child instead of adding one, so the
    // count is 3 rather than 4.
    ASSERT_EQ(node->getChildrenCount(), 3u);  // title and ok from the template, extra from the element
    EXPECT_EQ(node->getChildByName("title")->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(node->getChildByName("extra"));
}

TEST_F(LoaderTest, EventListsOfOneNameJoinInDocumentOrder) {
    // Two lists share the name "go" and are joined in document order: a, b, then c, giving "abc";
    // the "other" list is not run.
    write("ini/events.xml", R"(<node type="extnode"><events>
        <list name="go"><mark mark="a"/><mark mark="b"/></list>
        <list name="go"><mark mark="c"/></list><list name="other"><mark mark="z"/></list></events></node>)");
    auto node = xmlLoader::load_node("ini/events.xml");
    auto* ext = dynamic_cast<NodeExt*>(node.get());
    ASSERT_TRUE(ext);
    EXPECT_TRUE(ext->runEvent("go"));
    EXPECT_EQ(MarkEvent::log(), "abc");
    // A name that has no list returns false.
    EXPECT_FALSE(ext->runEvent("none"));
}

TEST_F(LoaderTest, MacrosParamsLinksAndOwnProperties) {
    // The macro is set before loading so that "##where##" in the attribute expands to "7x8".
    xmlLoader::macros::set("where", "7x8");
    write("ini/params.xml", R"(<node type="extnode" pos="##where##" nodeEnabled="no">
        <paramcollection><icon value="a.png"/><title>Hello</title></paramcollection>
        <propertylinks><link name="caption" target="label" property="pos"/></propertylinks>
        <children><node type="node" name="label"/></children></node>)");
    auto node = xmlLoader::load_node("ini/params.xml");
    auto* ext = dynamic_cast<ExtNode*>(node.get());
    ASSERT_TRUE(ext);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_FALSE(ext->isNodeEnabled());
    EXPECT_EQ(ext->getParamCollection().at("icon"), "a.png");
    EXPECT_EQ(ext->getParamCollection().at("title"), "Hello");
    // The property link forwards "caption" from the node to the child "label" as its pos, so 3x4
    // lands on the child.
    xmlLoader::set_property(node.get(), "caption", "3x4");
    EXPECT_EQ(node->getChildByName("label")->getPosition(), Vec2(3, 4));
    // Macros live in one global table, so the entry is erased to keep it out of later tests.
    xmlLoader::macros::erase("where");
}

TEST_F(LoaderTest, BadDescriptionsLogAndGiveNothing) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& m, bool) { lines.push_back(m); });
    write("ini/broken.xml", "<node type=\"node\">\n  <children>\n</node>");
    EXPECT_FALSE(xmlLoader::load_node("ini/broken.xml"));
    EXPECT_FALSE(xmlLoader::load_node("ini/missing.xml"));
    write("ini/untyped.xml", "<node pos=\"1x1\"/>");
    EXPECT_FALSE(xmlLoader::load_node("ini/untyped.xml"));
    // The sink is reset before the checks, so nothing logs into the captured vector once it goes
    // out of scope.
    engine::setLogSink(nullptr);
    auto has = [&](const std::string& needle) {
        for (auto& l : lines) if (l.find(needle) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("ini/broken.xml"));
    EXPECT_TRUE(has("line 3"));
    EXPECT_TRUE(has("xmlLoader (load_node): empty type. xml node path: [/node]"));
    EXPECT_TRUE(has("Factory say: type [] not registred"));
}

TEST_F(LoaderTest, DescriptionExistsFindsPackedCopyOrFile) {
    // map1 exists as a plain file; map2 exists only as a packed copy, dat/maps/map2.dat, which
    // descriptionExists finds from its ini/maps/map2.xml path.
    write("ini/maps/map1.xml", "<map/>");
    write("dat/maps/map2.dat", "x");
    EXPECT_TRUE(descriptionExists("ini/maps/map1.xml"));
    EXPECT_TRUE(descriptionExists("ini/maps/map2.xml"));
    EXPECT_FALSE(descriptionExists("ini/maps/map3.xml"));
}

TEST_F(LoaderTest, DescriptionCacheReadsEachFileOnceWhileItLives) {
    write("ini/unit.xml", R"(<unit name="first"/>)");
    auto nameRead = [] {
        pugi::xml_document doc;
        std::string text;
        // On failure "(none)" is returned, so the comparison fails visibly instead of reading an
        // empty document.
        if (!xmlLoader::readDescription("ini/unit.xml", doc, ReadNotes::logged, &text)) return std::string("(none)");
        EXPECT_NE(text.find(doc.document_element().attribute("name").value()), std::string::npos);
        return std::string(doc.document_element().attribute("name").value());
    };
    {
        // While a DescriptionCache is alive, the text of each file is kept after its first read.
        xmlLoader::DescriptionCache outer;
        EXPECT_EQ(nameRead(), "first");
        write("ini/unit.xml", R"(<unit name="second"/>)");
        {
            xmlLoader::DescriptionCache inner;
            // A nested cache still sees the text kept by the outer one, not the rewritten file.
            EXPECT_EQ(nameRead(), "first");
        }
        EXPECT_EQ(nameRead(), "first") << "the outer scope keeps the texts";
        write("ini/broken.xml", "<unit>");
        pugi::xml_document doc;
        EXPECT_FALSE(xmlLoader::readDescription("ini/broken.xml", doc, ReadNotes::quiet));
        write("ini/broken.xml", "<unit/>");
        // A failed read is not cached, so the repaired file reads successfully in the same scope.
        EXPECT_TRUE(xmlLoader::readDescription("ini/broken.xml", doc, ReadNotes::quiet)) << "failures are not kept";
    }
    // Once both caches are gone, the file is read from disk and shows the rewrite.
    EXPECT_EQ(nameRead(), "second");
}

TEST(FactoryTest, UnknownTypeAndReplacement) {
    // An unregistered name builds nothing.
    EXPECT_FALSE(Factory::shared().build("no-such-type"));
    Factory::shared().registerType<engine::Node>("swap");
    EXPECT_FALSE(dynamic_cast<engine::Sprite*>(Factory::shared().buildNode("swap").get()));
    // Registering "swap" again replaces the Node type with Sprite for later builds.
    Factory::shared().registerType<engine::Sprite>("swap");
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(Factory::shared().buildNode("swap").get()));
    EXPECT_FALSE(Factory::shared().buildEvent("swap"));  // a node is not an event
}

namespace {
// Runs `body` and returns the log lines it wrote (debug lines left out).
template <class Body>
std::vector<std::string> logOf(Body body) {
    std::vector<std::string> lines;
    // Debug lines are dropped so that tests can count only the lines that report problems.
    engine::setLogSink([&](const std::string& m, bool debug) { if (!debug) lines.push_back(m); });
    body();
    // The sink is reset before returning, so it never refers to the destroyed vector.
    engine::setLogSink(nullptr);
    return lines;
}

// Repeats open levels times, then inner, then close levels times; for example 2, "<a>", "</a>",
// "x" gives "<a><a>x</a></a>".
std::string nested(const std::string& open, const std::string& close, int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}
}

TEST_F(LoaderTest, TemplateLoopsAreRefusedWithTheChain) {
    write("ini/self.xml", R"(<node type="node" template="ini/self.xml"/>)");
    write("ini/a.xml", "<node type=\"node\">\n  <children>\n    <node name=\"b\" template=\"ini/b.xml\"/>\n  </children>\n</node>");
    write("ini/b.xml", "<node type=\"node\">\n  <children><node type=\"node\" template=\"ini/a.xml\"/></children>\n</node>");
    struct Case {
        const char* path;
        const char* chain;
    };
    for (const Case& c : {Case{"ini/self.xml", "ini/self.xml:1 -> ini/self.xml"},
                          Case{"ini/a.xml", "ini/a.xml:3 -> ini/b.xml:2 -> ini/a.xml"}}) {
        auto lines = logOf([&] { xmlLoader::load_node(c.path); });
        // Each loop gives exactly one log line, not one per repetition.
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.chain), std::string::npos) << lines[0];
    }
    // The loop is cut where it closes: a builds, its b child too, b's own child does not.
    auto a = xmlLoader::load_node("ini/a.xml");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->getChildByName("b"));
    // A file used twice side by side is no loop.
    write("ini/twice.xml", R"(<node type="node"><children><node name="x" template="ini/leaf.xml"/><node name="y" template="ini/leaf.xml"/></children></node>)");
    write("ini/leaf.xml", R"(<node type="sprite"/>)");
    // Sibling uses of one file are not a loop, so loading twice.xml logs nothing.
    std::vector<std::string> lines = logOf([&] { EXPECT_EQ(xmlLoader::load_node("ini/twice.xml")->getChildrenCount(), 2u); });
    EXPECT_TRUE(lines.empty());
}

TEST_F(LoaderTest, DeepNestingStopsWithOneLogLine) {
    // A file nested past the document limit is refused as a whole.
    write("ini/deep.xml", "<node type=\"node\">" + nested("<children><node type=\"node\">", "</node></children>", 100000, "") + "</node>");
    // At 100000 levels the parser's limit refuses the whole file, with one line naming the file
    // and the limit of 256.
    auto lines = logOf([&] { EXPECT_FALSE(xmlLoader::load_node("ini/deep.xml")); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ini/deep.xml"), std::string::npos);
    EXPECT_NE(lines[0].find("deeper than 256"), std::string::npos);

    // A chain of files, each shallow, stops at the loader's own limit.
    const int files = 300;
    // Each file nests only one level through a template, so every file passes the parser and only
    // the loader's own depth limit stops the chain of 300.
    for (int i = 0; i < files; ++i) {
        std::string child = i + 1 < files ? "<children><node name=\"n\" template=\"ini/chain/" + std::to_string(i + 1) + ".xml\"/></children>" : "";
        write("ini/chain/" + std::to_string(i) + ".xml", "<node type=\"node\">" + child + "</node>");
    }
    IntrusivePtr<Node> top;
    lines = logOf([&] { top = xmlLoader::load_node("ini/chain/0.xml"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("deeper than 256"), std::string::npos);
    ASSERT_TRUE(top);
    int depth = 0;
    for (Node* n = top.get(); n; n = n->getChildByName("n")) ++depth;
    // The chain along "n" children is counted from the top; it must stop at no more than 257 nodes
    // (the top plus 256) and go past 100.
    EXPECT_LE(depth, 257);
    EXPECT_GT(depth, 100);
}

TEST_F(LoaderTest, PathsOutsideTheResourcesAreRefused) {
    std::filesystem::create_directories(root / "ini");
    // The file is written in the parent of the resource root, so a template climbing with "../"
    // would find a real sprite there.
    std::ofstream(root.parent_path() / "outside.xml") << R"(<node type="sprite" name="outside"/>)";
    write("ini/climbs.xml", R"(<node type="node"><children><node type="node" name="x" template="../outside.xml"/></children></node>)");
    write("ini/image.xml", R"(<node type="sprite" image="/etc/passwd"/>)");
    write("ini/absolute.xml", R"(<node template="/etc/passwd"/>)");
    struct Case {
        const char* path;
        const char* refused;
    };
    for (const Case& c : {Case{"ini/climbs.xml", "[../outside.xml]"}, Case{"ini/image.xml", "[/etc/passwd]"},
                          Case{"ini/absolute.xml", "[/etc/passwd]"}}) {
        IntrusivePtr<Node> node;
        auto lines = logOf([&] { node = xmlLoader::load_node(c.path); });
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("outside the resources"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.refused), std::string::npos) << lines[0];
        // If the node builds, its child x must not be the sprite read from outside the resources.
        Node* x = node ? node->getChildByName("x") : nullptr;
        EXPECT_FALSE(dynamic_cast<engine::Sprite*>(x));  // not the sprite outside
    }
    // "ini/../ini/a.xml" resolves back inside and is accepted, while "ini/../../a.xml" climbs out;
    // drive-rooted and backslash-rooted paths are refused like "/etc/passwd", and "##m##" is
    // accepted.
    const std::pair<const char*, bool> paths[] = {
        {"ini/a.xml", true}, {"ini/../ini/a.xml", true}, {"images/x.png", true}, {"##m##", true},
        {"/etc/passwd", false}, {"../a.xml", false}, {"ini/../../a.xml", false}, {"C:/a.xml", false}, {"\\a.xml", false},
    };
    for (auto [path, inside] : paths) EXPECT_EQ(xmlLoader::isInsideResources(path), inside) << path;
}

// The loader makes the first packed copy in a development tree, as the packed-copy rule says.
TEST_F(LoaderTest, FirstPackedCopyIsMadeFromThePlainFile) {
    const std::filesystem::path oldRoot = root;
    // write() builds paths from root, so moving root into a Resources directory that has a dat
    // folder puts the test files in that layout.
    root = root / "Resources";
    std::filesystem::create_directories(root / "dat");
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    write("ini/menus/first.xml", R"(<node type="node" name="first"/>)");
    ASSERT_TRUE(xmlLoader::load_node("ini/menus/first.xml"));
    // Loading the plain file creates its packed copy, with ini/ mapped to dat/ and .xml to .dat.
    EXPECT_TRUE(std::filesystem::exists(root / "dat/menus/first.dat"));
    root = oldRoot;
}

// A number property reads its leading number and says so, with the file and line of its
// element (a template's own file); a text with no number leaves the property as it was.
// Letters are drawn at their font size: a typo of 8000 must not make each one a huge picture.
TEST_F(LoaderTest, AFontSizeBeyondTheLimitIsKeptToItAndLogged) {
    write("ini/numbers/huge.xml", "<node type=\"node\">\n  <children>\n"
                                  "    <node type=\"text\" name=\"t\" text=\"Hello\" fontsize=\"8000\"/>\n"
                                  "  </children>\n</node>\n");
    IntrusivePtr<Node> top;
    auto lines = logOf([&] { top = xmlLoader::load_node("ini/numbers/huge.xml"); });
    ASSERT_TRUE(top);
    auto* text = dynamic_cast<Text*>(top->getChildByName("t"));
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->getFontSize(), xmlLoader::kMaxFontSize);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& m) {
        return m.find("ini/numbers/huge.xml:3: fontsize [8000] is outside 1..256, read as 256") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

TEST_F(LoaderTest, UncleanNumberPropertiesAreReadAndLoggedWithTheirLine) {
    write("ini/numbers/base.xml", "<node type=\"sprite\"\n  rotation=\"4S\" opacity=\"100\"/>\n");
    write("ini/numbers/top.xml", "<node type=\"node\">\n  <children>\n"
                                 "    <node name=\"a\" template=\"ini/numbers/base.xml\" x=\"1,5\" opacity=\"abc\" z=\"7\" tag=\"3t\"/>\n"
                                 "  </children>\n</node>\n");
    IntrusivePtr<Node> top;
    auto lines = logOf([&] { top = xmlLoader::load_node("ini/numbers/top.xml"); });
    ASSERT_TRUE(top);
    Node* a = top->getChildByName("a");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->getRotation(), 4);
    EXPECT_FLOAT_EQ(a->getPositionX(), 1);
    // "abc" has no leading number, so the opacity of 100 set by the template stays.
    EXPECT_EQ(a->getOpacity(), 100) << "no number: the template's opacity stays";
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_EQ(a->getTag(), 3);
    struct Case {
        const char* line;
    } cases[] = {
        {"ini/numbers/base.xml:1: rotation is not a clean number [4S], read as 4"},
        {"ini/numbers/top.xml:3: x is not a clean number [1,5], read as 1"},
        {"ini/numbers/top.xml:3: opacity is not a clean number [abc], read as nothing; the property keeps its value"},
        {"ini/numbers/top.xml:3: tag is not a clean number [3t], read as 3"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& m) { return m.find(c.line) != std::string::npos; }))
            << c.line << "\n" << ::testing::PrintToString(lines);
    // Clean values such as z="7" and opacity="100" log nothing, so exactly the four listed lines
    // appear.
    EXPECT_EQ(lines.size(), std::size(cases));
}
