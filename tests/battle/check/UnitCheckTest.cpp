#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/check/UnitCheck.h"
#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"

namespace fs = std::filesystem;

TEST(UnitCheck, MachineStartDeathAndBulletFile) {
    fs::path root = fs::path(::testing::TempDir()) / "unit_check";
    fs::remove_all(root);
    fs::create_directories(root / "ini/units");
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(root / name) << text; };
    write("ini/units/arrow.xml", "<unit unittype=\"bullet\"><machine_unit start_state=\"sleep\"/></unit>");
    write("ini/units/good.xml", R"(<unit unittype="tower" bullet="ini/units/arrow.xml">
  <machine_unit start_state="sleep"><transitions>
    <sleep seetarget="readyfire"/><readyfire die="death"/><sleep die="death"/>
  </transitions></machine_unit></unit>)");
    write("ini/units/nostart.xml", "<unit>\n  <machine_unit>\n  </machine_unit>\n</unit>");
    write("ini/units/nodeath.xml", R"(<unit bullet="ini/units/none.xml">
  <machine_unit start_state="sleep"><transitions>
    <sleep seetarget="readyfire"/><readyfire die="sleep"/><sleep die="death"/>
  </transitions></machine_unit></unit>)");
    std::string previous = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    battle::registerUnitChecks();
    auto problems = xmlcheck::checkResourceTree(root.string());
    engine::FileUtils::getInstance()->setResourceRoot(previous);

    auto has = [&](const std::string& file, int line, const std::string& text) {
        for (auto& p : problems)
            if (p.file == file && p.line == line && p.message.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("ini/units/nostart.xml", 2, "no start state"));
    EXPECT_TRUE(has("ini/units/nodeath.xml", 2, "[readyfire] does not reach"));
    EXPECT_TRUE(has("ini/units/nodeath.xml", 1, "bullet file not found [ini/units/none.xml]"));
    EXPECT_EQ(problems.size(), 3u);
}
