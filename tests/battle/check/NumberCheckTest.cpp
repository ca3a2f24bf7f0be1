/*
 * Tests that the number checks report each malformed number in level, unit and tower table files
 * exactly once, with its file, line and full message. SetUp writes the three files into a
 * temporary tree, points the file service at it and registers the checks twice. TearDown restores
 * the root and removes the tree. The test keeps only reports about numbers, so other checks cannot
 * change the count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/check/NumberCheck.h"
#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"

namespace fs = std::filesystem;

namespace {

// Level, unit and table files with one malformed number on each marked line.
class NumberCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the process id so parallel runs do not share the tree.
        root = fs::path(::testing::TempDir()) / ("number_check_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "ini/maps");
        fs::create_directories(root / "ini/units");
        // The trailing comments number the lines of the written text, and the expected list uses
        // those numbers. The hard settings, the second point and defaultdelayonewave are valid and
        // must stay unreported, as must the macro in the third wave's score.
        write("ini/maps/map1.xml",
              "<map>\n"                                                         // 1
              "<normal healths=\"2O\" startscore=\"100\" star1=\"5\"/>\n"      // 2
              "<hard healths=\"20\" rate=\"1.5\"/>\n"                          // 3
              "<routes><route name=\"0\"><main>\n"                             // 4
              "<point x=\"3O\" y=\"40\"/>\n"                                    // 5
              "<point x=\"300\" y=\"40\" trigger=\"1\"/>\n"                     // 6
              "</main></route></routes>\n"                                      // 7
              "<towerplaces><place x=\"10\" y=\"1..2\"/></towerplaces>\n"       // 8
              "<waves defaultdelayonewave=\"5\">\n"                             // 9
              "<wave name=\"grunt\" count=\"six\" delay=\"1\"/>\n"              // 10
              "<wave name=\"grunt\" count=\"2000000000\"/>\n"                   // 11
              "<wave name=\"grunt\" count=\"10\" score=\"##reward##\"/>\n"      // 12
              "<wave><unit name=\"grunt\" delay=\"0.5s\"/></wave>\n"            // 13
              "</waves>\n"
              "<decorations><campfire x=\"25O\" y=\"420\"/>\n"                  // 15
              "<hard><stash x=\"10\" y=\"4..5\" z=\"2\"/></hard></decorations>\n"  // 16
              "</map>\n");
        // Units accept ranges, so health "10..20" passes while "9.5.0" fails as neither a number
        // nor a range. The same kind of range on a map place is reported as not a number.
        write("ini/units/tower1.xml",
              "<unit unittype=\"tower\" velocity=\"9.5.0\" health=\"10..20\" maxtargets=\"1\">\n"  // 1
              "<effects>\n"                                                                           // 2
              "<positive damage=\"1O\" isCanStoppedMove=\"yes\" fireRate=\"0.5\"/>\n"               // 3
              "</effects>\n"
              "<mover><params><allowangles value=\"0,90,1.5\"/></params></mover>\n"                 // 5
              "<machine_unit start_state=\"sleep\"><params>\n"                                       // 6
              "<state_readyfire charge_volume=\"3x\" delay=\"0.1\"/>\n"                             // 7
              "</params><transitions><sleep die=\"death\"/></transitions></machine_unit>\n"
              "</unit>\n");
        // In the table, the cost list "10,20" and digcost pass, while sell value must be a single
        // number, so "0,5" is reported.
        write("ini/towers.xml",
              "<towers digcost=\"50\">\n"
              "<tower name=\"guard\"><sell value=\"0,5\"/><cost>10,20</cost></tower>\n"  // 2
              "</towers>\n");
        previous = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
        engine::FileUtils::getInstance()->purgeCachedEntries();
        battle::registerNumberChecks();
        battle::registerNumberChecks();  // a second call must not report twice
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(previous);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        fs::remove_all(root);
    }
    // Writes into folders SetUp has created; it makes no folder itself.
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    fs::path root;
    std::string previous;
};

std::string listed(const std::vector<xmlcheck::Problem>& problems) {
    std::string text;
    for (auto& p : problems) text += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return text;
}

TEST_F(NumberCheckTest, ReportsEveryMalformedNumberWithFileAndLine) {
    struct Expected {
        const char* file;
        int line;
        const char* message;
    };
    const Expected expected[] = {
        {"ini/maps/map1.xml", 2, "normal healths [2O] is not a whole number"},
        {"ini/maps/map1.xml", 5, "point x [3O] is not a number"},
        {"ini/maps/map1.xml", 8, "place y [1..2] is not a number"},
        {"ini/maps/map1.xml", 10, "wave count [six] is not a whole number"},
        {"ini/maps/map1.xml", 11, "wave count [2000000000] is outside 0..10000"},
        {"ini/maps/map1.xml", 13, "unit delay [0.5s] is not a number"},
        {"ini/maps/map1.xml", 15, "campfire x [25O] is not a number"},
        {"ini/maps/map1.xml", 16, "stash y [4..5] is not a number"},
        {"ini/units/tower1.xml", 1, "unit velocity [9.5.0] is not a number or a range"},
        {"ini/units/tower1.xml", 3, "positive damage [1O] is not a number or a range"},
        {"ini/units/tower1.xml", 5, "allowangles value [0,90,1.5] holds an angle that is not a whole number [1.5]"},
        {"ini/units/tower1.xml", 7, "state_readyfire charge_volume [3x] is not a whole number"},
        {"ini/towers.xml", 2, "sell value [0,5] is not a number"},
    };
    // The filter keeps messages that mention "number" or "outside 0..". A count of 2000000000 is
    // reported as outside 0..10000 without the word "number", so both tests are needed.
    std::vector<xmlcheck::Problem> problems;
    for (const char* file : {"ini/maps/map1.xml", "ini/units/tower1.xml", "ini/towers.xml"})
        for (auto& p : xmlcheck::checkDescription(file))
            if (p.message.find("number") != std::string::npos || p.message.find("outside 0..") != std::string::npos)
                problems.push_back(p);
    for (const Expected& e : expected) {
        bool found = false;
        // The message must match exactly, so any change in wording fails the test.
        for (auto& p : problems) found = found || (p.file == e.file && p.line == e.line && p.message == e.message);
        EXPECT_TRUE(found) << e.file << ":" << e.line << ": " << e.message << "\nreported:\n" << listed(problems);
    }
    // Clean numbers, ranges where units allow them and macros are not reported.
    EXPECT_EQ(problems.size(), std::size(expected)) << listed(problems);
}

} // namespace
