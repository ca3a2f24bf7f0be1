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

// Runs the tool in the given working folder; its exit status, or -1.
int runToolIn(const std::string& folder, std::vector<std::string> args) {
    std::vector<std::string> all{VELMARCH_SIM_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(125);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SimSaveFolder, ARelativeSaveFolderKeepsTheProgressBetweenRuns) {
    std::string pattern = (fs::temp_directory_path() / "velmarch-simsave-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path work = pattern;
    const std::string resources = battletest::dataFile("sim");
    const std::vector<std::string> args{"1", "--resources", resources, "--build", resources + "/build.txt",
                                        "--save-dir", "saves"};

    ASSERT_EQ(runToolIn(work.string(), args), 0);
    ASSERT_EQ(runToolIn(work.string(), args), 0);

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
    std::error_code ec;
    fs::remove_all(work, ec);
}

} // namespace
