/*
 * Runs xmlcheck::checkDescription on small node descriptions written under a temporary resource
 * root, then compares the problems it reports. The first test keeps only "does not define"
 * messages. Runaction and stopaction names, and runevent callbacks, must resolve against what the
 * node, its template, or nodes the template already made define. The second test keeps messages
 * about numbers and ranges. Both tests point FileUtils at the temporary root and purge its cached
 * lookups, then restore the previous root and delete the files before asserting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"

namespace fs = std::filesystem;

namespace {

// Actions and event lists named by events and callbacks must be defined where the game looks for them.
TEST(ReferenceCheck, ReportsActionsAndEventListsThatAreNotDefined) {
    // Removing first keeps leftovers from an earlier run out of the check.
    const fs::path root = fs::path(::testing::TempDir()) / "reference_check";
    fs::remove_all(root);
    fs::create_directories(root / "ini");
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(root / name) << text; };
    // The template defines the action "fromtemplate", the event "inherited", and a child "inner"
    // that has its own action "own".
    write("ini/base.xml", R"(<node type="node">
  <actions><action name="fromtemplate" value="FadeIn[0.1]"/></actions>
  <events><event name="inherited"/></events>
  <children><node type="node" name="inner"><actions><action name="own" value="FadeIn[0.1]"/></actions></node></children>
</node>)");
    write("ini/screen.xml", R"(<node template="ini/base.xml">
  <actions><action name="show" value="FadeIn[0.2]"/></actions>
  <events>
    <event name="appearance">
      <runaction action="show"/>
      <runaction action="fromtemplate"/>
      <runaction action="shwo"/>
      <stopaction action="missing"/>
    </event>
  </events>
  <children>
    <node type="menu" name="menu">
      <children>
        <node type="menuitem" name="ok" callback="runevent:appearance"/>
        <node type="menuitem" name="back" callback="runevent:inherited"/>
        <node type="menuitem" name="typo" callback="runevent:apperance"/>
      </children>
    </node>
    <node template="ini/base.xml" name="child">
      <children><node type="node" name="inner"><events><event name="e"><runaction action="own"/></event></events></node></children>
    </node>
    <node type="node" name="plain">
      <events><event name="e"><runaction action="nothere"/></event></events>
    </node>
  </children>
</node>)");
    // A node loaded into one the code made carries no type.
    write("ini/layer.xml", R"(<node name="layer">
  <actions><action name="close" value="RemoveSelf[]"/></actions>
  <events><event name="x"><runaction action="close"/><runaction action="open"/></event></events>
</node>)");
    const std::string previous = engine::FileUtils::getInstance()->getResourceRoot();
    // Purging after the switch stops lookups cached under the old root from being reused.
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    engine::FileUtils::getInstance()->purgeCachedEntries();
    std::vector<xmlcheck::Problem> problems;
    for (const char* file : {"ini/screen.xml", "ini/layer.xml", "ini/base.xml"})
        for (auto& p : xmlcheck::checkDescription(file))
            if (p.message.find("does not define") != std::string::npos) problems.push_back(p);
    // Restoring before the assertions leaves later tests with the original root whatever the
    // outcome.
    engine::FileUtils::getInstance()->setResourceRoot(previous);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    fs::remove_all(root);

    struct Expected {
        const char* file;
        int line;
        const char* message;
    };
    const Expected expected[] = {
        {"ini/screen.xml", 7, "runaction names an action the node does not define [shwo]"},
        {"ini/screen.xml", 8, "stopaction names an action the node does not define [missing]"},
        {"ini/screen.xml", 16, "callback runs an event list the description does not define [apperance]"},
        {"ini/screen.xml", 23, "runaction names an action the node does not define [nothere]"},
        {"ini/layer.xml", 3, "runaction names an action the node does not define [open]"},
    };
    std::string reported;
    // One text listing every reported problem, attached to each failure message.
    for (auto& p : problems) reported += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    for (const Expected& e : expected) {
        bool found = false;
        // A match needs the file, line and message all to be equal; a substring is not enough.
        for (auto& p : problems) found = found || (p.file == e.file && p.line == e.line && p.message == e.message);
        EXPECT_TRUE(found) << e.file << ":" << e.line << ": " << e.message << "\nreported:\n" << reported;
    }
    // Names a template defines pass, and so does a node the template already made ("inner").
    EXPECT_EQ(problems.size(), std::size(expected)) << reported;
}

} // namespace

namespace {

// "3O" and "2OO" use the letter O, and "9.5.0" has two dots, so the loader would misread them.
// "1..5" is a range and the ##macros## are left for expansion, so none of these is reported.
// fontsize 8000 exceeds 1..256.
TEST(PropertyNumberCheck, ReportsNumbersTheLoaderWouldMisread) {
    const fs::path root = fs::path(::testing::TempDir()) / "property_number_check";
    fs::remove_all(root);
    fs::create_directories(root / "ini");
    std::ofstream(root / "ini/panel.xml") << R"(<node type="node" x="10" y="1..5" z="2">
  <children>
    <node type="node" name="a" x="3O" opacity="2OO"/>
    <node type="node" name="b" rotation="9.5.0" tag="##tag##" y="##y##"/>
    <node type="text" name="c" fontsize="8000"/>
  </children>
</node>)";
    const std::string previous = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    engine::FileUtils::getInstance()->purgeCachedEntries();
    std::vector<std::string> reported;
    for (auto& p : xmlcheck::checkDescription("ini/panel.xml"))
        if (p.message.find("number") != std::string::npos || p.message.find("outside") != std::string::npos)
            reported.push_back(std::to_string(p.line) + ": " + p.message);
    engine::FileUtils::getInstance()->setResourceRoot(previous);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    fs::remove_all(root);
    const std::vector<std::string> expected = {"3: x [3O] is not a number", "3: opacity [2OO] is not a whole number",
                                               "4: rotation [9.5.0] is not a number",
                                               "5: fontsize [8000] is outside 1..256"};
    // A vector comparison, so the order of the reports must match too.
    EXPECT_EQ(reported, expected);
}

} // namespace
