// The input script's reading, and the game run with --level and a script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/CommandLine.h"
#include "shell/InputScript.h"

namespace {

using shell::ScriptLine;

TEST(InputScript, ReadsEveryCommand) {
    const auto parsed = shell::parseInputScript(
        "# a comment\n"
        "at 1.5 click 640 380\n"
        "drag 10 20 30 40\n"
        "\n"
        "at 2 key F\n"
        "wheel +1\n"
        "at 2.25 screenshot shot.png\n"
        "expect visible interface/menu\n"
        "expect text interface/hud/gold 250 gold\n"
        "expect currency 0 -5\n"
        "quit\n"
        "expect still mainlayer/objects/goblin\n"
        "expect moved mainlayer/objects/goblin\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.lines.size(), 11u);
    EXPECT_EQ(parsed.lines[0].kind, ScriptLine::Kind::Click);
    EXPECT_DOUBLE_EQ(parsed.lines[0].time, 1.5);
    EXPECT_EQ(parsed.lines[0].number, 2);
    EXPECT_EQ(parsed.lines[1].kind, ScriptLine::Kind::Drag);
    EXPECT_DOUBLE_EQ(parsed.lines[1].time, 1.5);  // no "at": the time before
    EXPECT_FLOAT_EQ(parsed.lines[1].y1, 40);
    EXPECT_EQ(parsed.lines[2].kind, ScriptLine::Kind::Key);
    // wheel +1 stores its step in x0.
    EXPECT_FLOAT_EQ(parsed.lines[3].x0, 1);
    EXPECT_EQ(parsed.lines[4].text, "shot.png");
    // expect text takes the rest of the line as its value, spaces included.
    EXPECT_EQ(parsed.lines[6].value, "250 gold");
    EXPECT_EQ(parsed.lines[7].currency, 0);
    EXPECT_EQ(parsed.lines[7].value, "-5");
    EXPECT_EQ(parsed.lines[8].kind, ScriptLine::Kind::Quit);
    EXPECT_EQ(parsed.lines[9].kind, ScriptLine::Kind::ExpectStill);
    EXPECT_EQ(parsed.lines[9].text, "mainlayer/objects/goblin");
    EXPECT_EQ(parsed.lines[10].kind, ScriptLine::Kind::ExpectMoved);
}

// errorLine counts from 1 and includes blank lines. The cases are: a missing coordinate, a time
// going back, a time that isn't a number, an unknown command, an unknown key, currency 9 out of
// range, a fractional amount, a missing or extra path, an unknown expectation, a negative time and
// a word after quit.
TEST(InputScript, NamesTheLineItCannotRead) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"at 1 click 10\n", 1},
        {"at 1 click 10 20\nat 0.5 quit\n", 2},  // time going backwards
        {"quit\nat x click 1 2\n", 2},
        {"\n\njump 1 2\n", 3},
        {"key NoSuchKey\n", 1},
        {"expect currency 9 1\n", 1},
        {"expect currency 0 1.5\n", 1},
        {"expect visible\n", 1},
        {"expect still\n", 1},
        {"expect moved a b\n", 1},
        {"expect colour a b\n", 1},
        {"at -1 quit\n", 1},
        {"quit now\n", 1},
    };
    for (const Case& c : cases) {
        const auto parsed = shell::parseInputScript(c.text);
        EXPECT_NE(parsed.error, "") << c.text;
        EXPECT_EQ(parsed.errorLine, c.line) << c.text;
    }
}

TEST(InputScript, LevelOptions) {
    // hard gives mode 1, and no --mode gives 0. These all give no options: a missing value, a
    // negative or non-numeric level, an unknown mode, --mode without --level, or --preview beside
    // --level.
    auto parse = [](std::vector<std::string> args) { return shell::parseCommandLine(args); };
    auto ok = parse({"--level", "3", "--mode", "hard", "--input-script", "run.txt"});
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->level, 3);
    EXPECT_EQ(ok.options->mode, 1);
    EXPECT_EQ(ok.options->inputScript, "run.txt");
    EXPECT_EQ(parse({"--level", "1"}).options->mode, 0);
    for (auto bad : {std::vector<std::string>{"--level"}, {"--level", "x"}, {"--level", "-1"},
                     {"--level", "1", "--mode", "easy"}, {"--mode", "hard"}, {"--input-script"},
                     {"--level", "1", "--preview", "a.xml"}})
        EXPECT_FALSE(parse(bad).options) << bad[0];
}

// Each run uses a fresh folder, named by process id, for the script, the save directory and the
// captured output.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(::testing::TempDir()) / ("velmarch-inputscript-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The game's exit code; its error output goes to `errors`.
    int run(const std::string& arguments, const std::string& script) {
        std::ofstream(folder_ / "script.txt") << script;
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(VELMARCH_GAME) +
                                    " --headless --save-dir " + (folder_ / "save").string() + " " + arguments +
                                    " --input-script " + (folder_ / "script.txt").string() + " >" +
                                    (folder_ / "out.txt").string() + " 2>" + (folder_ / "err.txt").string();
        const int status = std::system(command.c_str());
        std::ifstream in(folder_ / "err.txt");
        errors.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors;

private:
    std::filesystem::path folder_;
};

TEST_F(GameRun, ExitCodesOfTheScriptAndTheLevel) {
    EXPECT_EQ(run("--level 1", "at 0.5 expect currency 0 250\nat 0.5 expect visible interface/menu/timefast\nquit\n"), 0)
        << errors;
    EXPECT_EQ(run("--level 1", "at 0.2 click 9000 9000\nat 0.3 expect currency 0 999\n"), 1);
    EXPECT_NE(errors.find("script.txt:2:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("saw 250"), std::string::npos) << errors;
    EXPECT_EQ(run("--level 1", "quit\nat 1 hop\n"), 2);
    EXPECT_NE(errors.find(":2:"), std::string::npos) << errors;
    EXPECT_EQ(run("--level 987", "quit\n"), 2);
    EXPECT_NE(errors.find("level 987"), std::string::npos) << errors;
}

} // namespace
