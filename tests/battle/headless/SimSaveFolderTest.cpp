// The simulator keeps its progress in a relative save folder: taken from the
// working folder it was started in, never from the resource folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/BattleFixtures.h"

namespace {

namespace fs = std::filesystem;

// mkdtemp gives a fresh unique folder. Both runs start in it, so the relative "saves" resolves
// there.
TEST(SimSaveFolder, ARelativeSaveFolderKeepsTheProgressBetweenRuns) {
    std::string pattern = (fs::temp_directory_path() / "velmarch-simsave-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path work = pattern;
    const std::string resources = battletest::dataFile("sim");
    const std::vector<std::string> args{"1", "--resources", resources, "--build", resources + "/build.txt",
                                        "--save-dir", "saves"};

    // Two runs of the same level. session_number "2" in the save shows the second run read what
    // the first one wrote.
    ASSERT_EQ(battletest::runSimTool(args, work.string()), 0);
    ASSERT_EQ(battletest::runSimTool(args, work.string()), 0);

    std::ifstream in(work / "saves" / "savedata.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    pugi::xml_document save;
    ASSERT_TRUE(save.load_string(text.str().c_str())) << (work / "saves").string();
    const pugi::xml_node root = save.child("root");
    EXPECT_STREQ(root.child("session_number").attribute("value").value(), "2");
    EXPECT_STREQ(root.child("level_1complite_").attribute("value").value(), "complite_yes");
    EXPECT_STREQ(root.child("level_1mode_0scores_").attribute("value").value(), "3");
    // Nothing was written beside the resources.
    EXPECT_FALSE(fs::exists(fs::path(resources) / "saves"));
    // Takes an error_code so a failed cleanup does not throw at the end of a passing test.
    std::error_code ec;
    fs::remove_all(work, ec);
}

} // namespace
