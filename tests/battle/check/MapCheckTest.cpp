/*
 * Tests the level and tower table checks against a fixed content tree. One map must pass clean. A
 * check of the whole tree must report each planted mistake exactly once, with its file, line and
 * full message, even though the fixture registers the checks twice. A map packed into a data file
 * is checked like a loose one and is named by both the pack and its inner path. A level number is
 * read only from plain level map names, and the game's shipped resources must pass the separate
 * check tool. The fixture points the file service at the tree and restores the previous root after
 * each test.
 */
#include <gtest/gtest.h>
#include "battle/BattleFixtures.h"
#include <unistd.h>
#include <iterator>
#include <fstream>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/events/BattleTypes.h"
#include "battle/check/MapCheck.h"
#include "battle/check/UnitCheck.h"
#include "engine/FileUtils.h"
#include "ml/store/PackedDocument.h"
#include "ml/xml/DescriptionCheck.h"

namespace {
// A small content tree: ini/maps/map1.xml is a sound level; map2, map3_d and
// map4 and the tower table hold one mistake of each kind.
class MapCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        battle::registerUnitChecks();
        battle::registerMapChecks();
        battle::registerMapChecks();  // a second call must not check twice
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(previous);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The tree is read in place and never written, so nothing needs cleaning up.
    const std::string root = VELMARCH_TEST_DATA "/battle/mapcheck";
    std::string previous;
};

// Gives one "file:line: message" line per problem, printed when an expectation fails.
std::string listed(const std::vector<xmlcheck::Problem>& problems) {
    std::string text;
    for (auto& p : problems) text += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return text;
}
}

TEST_F(MapCheckTest, SoundLevelHasNoProblem) {
    auto problems = xmlcheck::checkDescription("ini/maps/map1.xml");
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST_F(MapCheckTest, ReportsEachMistakeOnceWithFileAndLine) {
    struct Expected {
        const char* file;
        int line;
        const char* message;
    };
    const Expected expected[] = {
        {"ini/maps/map2.xml", 5, "route [0] [left] has fewer than two points"},
        {"ini/maps/map2.xml", 7, "route [1] has fewer than two points"},
        {"ini/maps/map2.xml", 10, "duplicate route index [1]"},
        // map2 names picture 7, 200x100: a place inside the design size is still off this map.
        {"ini/maps/map2.xml", 16, "tower place [east] at (250, 50) is outside the map (200x100)"},
        {"ini/maps/map2.xml", 18, "excluded tower not in the tower table [catapult]"},
        {"ini/maps/map2.xml", 21, "wave [1] unit file not found [ini/units/ghost.xml]"},
        {"ini/maps/map2.xml", 22, "wave [2] unit file not found [ini/units/troll.xml]"},
        {"ini/maps/map2.xml", 23, "wave [3] template not found [ini/waves/missing.xml]"},
        {"ini/maps/map2.xml", 24, "wave [4] unit file not found [ini/units/orc.xml] (from ini/waves/pack.xml)"},
        {"ini/maps/map2.xml", 25, "wave [5] routeindex [2] is not a route position (2 routes): no wave icon shows"},
        {"ini/maps/map2.xml", 28, "level unit file not found [ini/units/gargoyle.xml]"},
        {"ini/maps/map2.xml", 29, "level unit [statue] routeindex [5] matches no route"},
        {"ini/maps/map3_d.xml", 1, "missing element [routes]"},
        {"ini/maps/map3_d.xml", 1, "missing element [towerplaces]"},
        {"ini/maps/map3_d.xml", 1, "missing element [waves]"},
        {"ini/maps/map3_d.xml", 1, "map picture not found [images/maps/map3.jpg]"},
        // map4 has no picture: the design size bounds it.
        {"ini/maps/map4.xml", 1, "map picture not found [images/maps/map4.jpg]"},
        {"ini/maps/map4.xml", 3, "tower place [0] at (1400, 20) is outside the map (1366x768)"},
        {"ini/maps/map4.xml", 4, "no wave in [waves]"},
        {"ini/towers.xml", 4, "tower [free] has no cost list"},
        {"ini/towers.xml", 5, "tower [typo] has a bad number in its cost list [6o]"},
        {"ini/towers.xml", 6, "tower [ghost] level file not found [ini/units/towers/ghost1.xml]"},
        {"ini/towers.xml", 7, "tower [gap] level file not found [ini/units/towers/gap2.xml]"},
        {"ini/towers.xml", 8, "tower [short] has 3 costs but its maxlevel is 2"},
        {"ini/towers.xml", 9, "tower [tall] has maxlevel [100000] in ini/units/towers/tall1.xml, more than 100"},
    };
    // Walks the whole tree, so map2, map3_d, map4 and towers.xml are all checked in one call.
    auto problems = xmlcheck::checkResourceTree(root);
    for (const Expected& e : expected) {
        bool found = false;
        // Here the message must match in full, not just contain the text.
        for (auto& p : problems) found = found || (p.file == e.file && p.line == e.line && p.message == e.message);
        EXPECT_TRUE(found) << e.file << ":" << e.line << ": " << e.message << "\nreported:\n" << listed(problems);
    }
    // Each expected entry is found, and the counts are equal, so nothing was reported twice or in
    // addition despite the double registration.
    EXPECT_EQ(problems.size(), std::size(expected)) << listed(problems);
}

TEST_F(MapCheckTest, PackedMapCopiesAreCheckedAsMaps) {
    namespace fs = std::filesystem;
    // The folder is built under the test temp folder and emptied first, so the packed file is the
    // only content in the tree.
    const fs::path packed = fs::path(::testing::TempDir()) / "map_check_packed";
    fs::remove_all(packed);
    fs::create_directories(packed / "dat");
    pugi::xml_document doc;
    // The map has empty routes and towerplaces and no waves, which gives the three problems
    // checked below.
    doc.load_string("<map><routes/><towerplaces/></map>");
    ASSERT_TRUE(writePackedDocument((packed / "dat/maps.dat").string(), "ini/maps/map5.xml", doc));
    // The root moves to the pack folder for the check; TearDown puts back the root saved in SetUp.
    engine::FileUtils::getInstance()->setResourceRoot(packed.string());
    auto problems = xmlcheck::checkResourceTree(packed.string());
    // The problems come in a fixed order: routes, then waves, then the picture. ASSERT stops the
    // test before indexing if the count is wrong.
    ASSERT_EQ(problems.size(), 3u) << listed(problems);
    EXPECT_EQ(problems[0].file, "dat/maps.dat (ini/maps/map5.xml)");
    EXPECT_EQ(problems[0].message, "no route in [routes]");
    EXPECT_EQ(problems[1].message, "missing element [waves]");
    EXPECT_EQ(problems[2].message, "map picture not found [images/maps/map5.jpg]");
}

TEST(MapFileLevel, OnlyLevelMapsCount) {
    // A level number is read from "mapN.xml" and "mapN_d.xml" only. Other suffixes, other
    // extensions, files in subfolders and a number too large all give -1.
    EXPECT_EQ(battle::mapFileLevel("ini/maps/map12.xml"), 12);
    EXPECT_EQ(battle::mapFileLevel("ini/maps/map3_d.xml"), 3);
    for (const char* other : {"ini/maps/mapx.xml", "ini/maps/map1.jpg", "ini/maps/animations/map1.xml",
                              "ini/maps/map1_e.xml", "ini/maps/map99999999999.xml"})
        EXPECT_EQ(battle::mapFileLevel(other), -1) << other;
}

namespace {

// The game's own content must stay free of everything the checker reports:
// the tool itself judges, knowing every type and property of the game's layers.
TEST(ShippedResources, PassTheDataChecks) {
    namespace fs = std::filesystem;
    // The process id keeps this report file apart from other runs; the file is removed once read.
    const std::string output = (fs::path(::testing::TempDir()) / ("shipped_check_" + std::to_string(::getpid()))).string();
    // The tool is run on the source resources themselves, and both status 0 and a " 0 problems"
    // summary are required.
    const int status = battletest::runTool(VELMARCH_CHECK_TOOL, {"--resources", VELMARCH_SOURCE_RESOURCES, "--quiet"}, "", output);
    std::ifstream in(output);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(output);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find(" 0 problems"), std::string::npos) << report;
}

} // namespace
