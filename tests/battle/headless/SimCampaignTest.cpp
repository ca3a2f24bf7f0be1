// velmarch-sim --campaign takes its reference scripts from beside the resources
// themselves, also when it reaches them through a build folder's link.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/BattleFixtures.h"

namespace {
namespace fs = std::filesystem;

TEST(SimCampaign, FindsTheReferenceScriptsBesideTheResourcesALinkLeadsTo) {
    const fs::path work = fs::path(::testing::TempDir()) / ("velmarch-sim-campaign-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "build");
    fs::create_directories(work / "tree");
    fs::copy(battletest::dataFile("sim"), work / "tree" / "Resources", fs::copy_options::recursive);
    // The campaign plays the levels from 0 on.
    fs::copy_file(work / "tree" / "Resources" / "ini" / "maps" / "map1.xml", work / "tree" / "Resources" / "ini" / "maps" / "map0.xml");
    fs::create_directory_symlink(work / "tree" / "Resources", work / "build" / "Resources");
    const std::string report = (work / "report").string();
    const std::vector<std::string> args = {"--campaign", "--seeds", "1", "--resources",
                                           (work / "build" / "Resources").string(), "--report", report};

    // No reference scripts where they belong: said, not played without them.
    EXPECT_EQ(battletest::runSimTool(args), 2);

    fs::create_directories(work / "tree" / "tools" / "sim");
    for (const char* script : {"level0_normal.txt", "level0_hard.txt", "level1_normal.txt", "level1_hard.txt"})
        fs::copy_file(battletest::dataFile("sim/build.txt"), work / "tree" / "tools" / "sim" / script);
    EXPECT_NE(battletest::runSimTool(args), 2);
    std::ifstream csv(fs::path(report) / "balance.csv");
    std::stringstream text;
    text << csv.rdbuf();
    EXPECT_NE(text.str().find("\n1,normal,script,1,"), std::string::npos) << text.str();
    fs::remove_all(work);
}

} // namespace
