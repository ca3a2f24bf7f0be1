// velmarch-sim plays with the gear of the save it is given: a geared archer
// deals more damage than a plain one in the same battle.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/economy/mlTowersInfo.h"
#include "campaign/gear/GearServices.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/gear/TowerEquipment.h"
#include "engine/FileUtils.h"
#include "ml/StoreTestFolder.h"

namespace {

// The report of one run of level 0 with its reference build.
std::string simulate(const std::vector<std::string>& extra, const std::string& output) {
    std::vector<std::string> args{VELMARCH_SIM_TOOL, "0", "--resources", VELMARCH_SOURCE_RESOURCES, "--build",
                                  std::string(VELMARCH_SOURCE_RESOURCES) + "/../tools/sim/level0_normal.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(output.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double archerDamage(const std::string& report) {
    const size_t at = report.find("damage archer");
    return at == std::string::npos ? -1 : std::stod(report.substr(at + 13));
}

} // namespace

TEST(GearSimTest, AGearedSaveMakesTheArcherDealMoreDamage) {
    StoreTestFolder save;
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
    gear::shutdownGear();
    mlTowersInfo::destroyInstance();
    gear::installGear();
    ASSERT_TRUE(TowerEquipment::shared().attach("archer", InventoryGear::shared().addGear("power", 10)));
    gear::shutdownGear();
    mlTowersInfo::destroyInstance();
    files->setResourceRoot(oldRoot);

    const std::string output = ::testing::TempDir() + "velmarch_gear_sim_" + std::to_string(getpid()) + ".txt";
    const std::string plain = simulate({}, output);
    const std::string geared = simulate({"--save-dir", save.path()}, output);
    std::remove(output.c_str());
    std::printf("plain %.0f, geared %.0f\n", archerDamage(plain), archerDamage(geared));
    ASSERT_GT(archerDamage(plain), 0) << plain;
    // Power 10 adds 14 % to every hit; kills come sooner, so the total grows a little less.
    EXPECT_GT(archerDamage(geared), archerDamage(plain) * 1.05) << plain << "\n" << geared;
}
