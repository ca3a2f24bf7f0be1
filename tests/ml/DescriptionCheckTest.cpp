/*
 * Tests checkResourceTree, which walks a resource folder, checks each description and each packed
 * .dat copy, and reports problems with file and line. The fixture makes a per-process temporary
 * root with an ini folder and points FileUtils at it, restoring the previous root on teardown.
 * write purges FileUtils caches after each file so the checker sees the new content. The tests
 * cover each kind of mistake, packed copies, template loops, excessive nesting, and paths that
 * leave the resource root.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "ml/store/PackedDocument.h"
#include "ml/xml/DescriptionCheck.h"

namespace fs = std::filesystem;

namespace {
class DescriptionCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("check_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "ini");
        previous = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
    }
    void TearDown() override { engine::FileUtils::getInstance()->setResourceRoot(previous); }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
        // Purging stops a lookup cached before the file existed from hiding it.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    fs::path root;
    std::string previous;
};

// The file and line must match exactly, while the message is matched as a substring.
bool mentions(const std::vector<xmlcheck::Problem>& problems, const std::string& file, int line, const std::string& text) {
    for (auto& p : problems)
        if (p.file == file && p.line == line && p.message.find(text) != std::string::npos) return true;
    return false;
}
}

TEST_F(DescriptionCheckTest, ReportsEachKindOfMistakeWithFileAndLine) {
    write("ini/good.xml", R"(<node type="node" pos="1x1">
  <children><node type="sprite" name="s" opacity="10"/></children>
  <actions><action name="pulse" value="ScaleTo[0.1,1.2,1.2]"/></actions>
</node>)");
    write("ini/bad.xml", R"(<node type="node">
  <children>
    <node type="nosuchtype"/>
    <node type="sprite" colour="ff0000" image="images/missing.png"/>
    <node template="ini/none.xml"/>
  </children>
  <actions><action name="a" value="Wobble[1]"/></actions>
  <events><list name="x"><nosuchevent/></list></events>
</node>)");
    write("ini/broken.xml", "<node type=\"node\">\n<children>\n</node>\n");
    write("ini/data.xml", "<database><row><col>1</col></row></database>");  // not a node description

    int files = 0;
    auto problems = xmlcheck::checkResourceTree(root.string(), &files);
    EXPECT_EQ(files, 4);
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 3, "unknown type [nosuchtype]"));
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 4, "unknown property [colour]"));
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 4, "image not found [images/missing.png]"));
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 5, "template not found [ini/none.xml]"));
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 7, "Wobble"));
    EXPECT_TRUE(mentions(problems, "ini/bad.xml", 8, "unknown event type [nosuchevent]"));
    EXPECT_TRUE(mentions(problems, "ini/broken.xml", 3, "XML error"));
    for (auto& p : problems) EXPECT_NE(p.file, "ini/good.xml") << p.message;
    EXPECT_EQ(problems.size(), 7u);
}

TEST_F(DescriptionCheckTest, PackedCopiesAreCheckedToo) {
    pugi::xml_document doc;
    doc.load_string("<node type=\"nosuchtype\"/>");
    fs::create_directories(root / "dat");
    // The packed copy carries the name ini/p.xml and is found under dat/; its one bad type is the
    // only problem.
    ASSERT_TRUE(writePackedDocument((root / "dat/p.dat").string(), "ini/p.xml", doc));
    auto problems = xmlcheck::checkResourceTree(root.string());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("nosuchtype"), std::string::npos);
}

// Loops are reported at the line where each file's root element starts, as the self.xml case
// shows, with the full chain of names. deep.xml nests 100000 levels but gives a single report.
// Both a "../" path and an absolute path count as outside the resources, six problems in total.
TEST_F(DescriptionCheckTest, ReportsTemplateLoopsDepthAndPathsOutside) {
    write("ini/self.xml", "<node type=\"node\"\n template=\"ini/self.xml\"/>");
    write("ini/a.xml", "<node type=\"node\">\n<children><node template=\"ini/b.xml\"/></children>\n</node>");
    write("ini/b.xml", "<node type=\"node\">\n<children>\n<node template=\"ini/a.xml\"/></children>\n</node>");
    std::string deep = "<node type=\"node\">\n";
    for (int i = 0; i < 100000; ++i) deep += "<children><node type=\"node\">";
    for (int i = 0; i < 100000; ++i) deep += "</node></children>";
    write("ini/deep.xml", deep + "</node>");
    write("ini/outside.xml", "<node type=\"node\">\n<children>\n<node template=\"../x.xml\"/>\n"
                             "<node type=\"sprite\" image=\"/etc/passwd\"/>\n</children></node>");

    auto problems = xmlcheck::checkResourceTree(root.string());
    EXPECT_TRUE(mentions(problems, "ini/self.xml", 1, "template loop: ini/self.xml -> ini/self.xml"));
    EXPECT_TRUE(mentions(problems, "ini/a.xml", 2, "template loop: ini/a.xml -> ini/b.xml -> ini/a.xml"));
    EXPECT_TRUE(mentions(problems, "ini/b.xml", 3, "template loop: ini/b.xml -> ini/a.xml -> ini/b.xml"));
    EXPECT_TRUE(mentions(problems, "ini/deep.xml", 2, "nested deeper than 256 levels"));
    EXPECT_TRUE(mentions(problems, "ini/outside.xml", 3, "path outside the resources [../x.xml]"));
    EXPECT_TRUE(mentions(problems, "ini/outside.xml", 4, "path outside the resources [/etc/passwd]"));
    EXPECT_EQ(problems.size(), 6u);
}
