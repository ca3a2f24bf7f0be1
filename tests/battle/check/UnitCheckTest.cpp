/*
 * Tests the unit checks on small unit files written to temporary folders. A machine with no start
 * state is reported, as is one with a state the check finds does not reach death. A named bullet
 * file must exist, and each bullet_params attribute needs a shot index in 0..63 and complete
 * entries. Each check runs with the file service pointed at the folder, and the previous root is
 * put back right after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/check/UnitCheck.h"
#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"

namespace fs = std::filesystem;

// arrow.xml and good.xml are clean, and good names arrow as its bullet. The other two files hold
// the three faults expected below, so a total of three shows the clean files report nothing.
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
    // There is no start_state, so the report sits on the machine_unit line, the second of the
    // file.
    write("ini/units/nostart.xml", "<unit>\n  <machine_unit>\n  </machine_unit>\n</unit>");
    // This unit holds both the machine fault and the missing bullet file. The machine's report
    // goes on the machine_unit line and the bullet's on the unit's first line.
    write("ini/units/nodeath.xml", R"(<unit bullet="ini/units/none.xml">
  <machine_unit start_state="sleep"><transitions>
    <sleep seetarget="readyfire"/><readyfire die="sleep"/><sleep die="death"/>
  </transitions></machine_unit></unit>)");
    std::string previous = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    battle::registerUnitChecks();
    auto problems = xmlcheck::checkResourceTree(root.string());
    // The root is restored right after the check, so a failing expectation does not leave it
    // pointing at the temp folder.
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

// A shot index the game would refuse, and entries it would skip, are reported with the unit's line.
TEST(UnitCheck, BulletParams) {
    // The last valid index is 63, and a trailing "|" leaves an empty entry that is accepted.
    // 99999999999 is too large to read as a whole number, so it is reported as not a whole number
    // rather than as out of range.
    struct Case {
        const char* attribute;
        const char* problem;  // "" when the attribute is fine
    } cases[] = {
        {R"(bullet_params0="0,1,2x3|90,0,0x5")", ""},
        {R"(bullet_params63="0,1,2x3|")", ""},
        {R"(bullet_params64="0,1,2x3")", "bullet_params64: shot index is outside 0..63"},
        {R"(bullet_params2000000000="0,1,2x3")", "bullet_params2000000000: shot index is outside 0..63"},
        {R"(bullet_params99999999999="0,1,2x3")", "shot index is not a whole number"},
        {R"(bullet_params1x="0,1,2x3")", "bullet_params1x: shot index is not a whole number"},
        {R"(bullet_params0="0,1|90,2,3x4")", "bullet_params0 entry [0,1] needs an angle, a number and a point"},
    };
    fs::path root = fs::path(::testing::TempDir()) / "unit_check_bullets";
    battle::registerUnitChecks();
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so only its one shooter.xml is checked.
        fs::remove_all(root);
        fs::create_directories(root / "ini/units");
        std::ofstream(root / "ini/units/shooter.xml")
            << "<unit unittype=\"bullet\"\n  " << c.attribute << ">\n  <machine_unit start_state=\"sleep\"/></unit>";
        std::string previous = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
        auto problems = xmlcheck::checkResourceTree(root.string());
        engine::FileUtils::getInstance()->setResourceRoot(previous);
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(problems.empty()) << c.attribute << ": " << (problems.empty() ? "" : problems[0].message);
            continue;
        }
        // ASSERT ends this case before problems[0] is read when the count is wrong.
        ASSERT_EQ(problems.size(), 1u) << c.attribute;
        EXPECT_EQ(problems[0].file, "ini/units/shooter.xml");
        EXPECT_EQ(problems[0].line, 1);
        EXPECT_NE(problems[0].message.find(c.problem), std::string::npos) << problems[0].message;
    }
}
