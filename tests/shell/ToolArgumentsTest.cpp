// The game and its command-line tools, built before this test program: every
// one answers --help, --version, a wrong option and --opt=value alike, and a
// wrong command line ends with status 2 and says in one line what was wrong.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// status stays -1 when the pipe cannot be made, when waiting fails, or when the child did not exit
// normally (for example, it was killed by a signal).
struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// The child sends both its standard output and its standard error into one pipe, so output keeps
// the order in which the tool wrote it. A tool that cannot be executed exits with 127.
ToolRun runTool(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv takes non-const char pointers, which point into the strings of all. Those strings stay
    // alive until the function returns, so the pointers are still valid when execv runs.
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ToolRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // execv does not search PATH, so tool has to be a path to the file. argv[0] is that same
        // path.
        execv(argv[0], argv.data());
        // _exit leaves at once, without atexit handlers or flushing the stdio buffers copied from
        // the parent, so the parent's test output is not printed twice.
        _exit(127);
    }
    // The parent must close its write end, or read would never see end-of-file and would block
    // after the child exits.
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    // If fork failed, child is -1 and the read above ends at once because no write end stays open,
    // so status remains -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// When the path has no '/', rfind returns npos and npos + 1 wraps to 0, so the whole string is
// returned; "/a/b/velmarch-pack" gives "velmarch-pack".
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Only newline characters are counted, so "x\n" counts as 1 and text without a final newline
// counts one line fewer.
size_t lineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST(ToolArguments, EveryProgramAnswersTheSameCommandLineAlike) {
    const std::string save = ::testing::TempDir() + "velmarch-arguments-" + std::to_string(getpid());
    struct Program {
        const char* path;
        std::vector<std::string> withValue;  // options given as --opt=value, read as such
        int valueStatus;
        const char* valueSays;
    };
    // Only the game is expected to accept its valued options (status 0, no output). Each tool is
    // given a valued option naming a missing folder or file, and that fails after parsing with
    // status 2, which shows that --opt=value was read as an option with a value.
    const Program programs[] = {
        {VELMARCH_GAME, {"--headless", "--frames=30", "--save-dir=" + save, "--window=800x600"}, 0, ""},
        {VELMARCH_CHECK_TOOL, {"--resources=no/such/folder"}, 2, "no resource folder found: no/such/folder"},
        {VELMARCH_SIM_TOOL, {"1", "--resources=no/such/folder"}, 2, "no resource folder found: no/such/folder"},
        {VELMARCH_PACK_TOOL, {"--verbose=true", "list", "no/such.dat"}, 2, "no such file: no/such.dat"},
    };
    for (const Program& p : programs) {
        const std::string name = baseName(p.path);
        const ToolRun help = runTool(p.path, {"--help"});
        EXPECT_EQ(help.status, 0) << name;
        // rfind(s, 0) == 0 is a prefix test: the help must begin with "Usage: NAME ".
        EXPECT_EQ(help.output.rfind("Usage: " + name + " ", 0), 0u) << help.output;
        // Each option must sit at the start of its own help line, indented by two spaces and
        // followed by a space.
        for (const char* option : {"-h, --help", "--version", "--verbose"})
            EXPECT_NE(help.output.find("\n  " + std::string(option) + " "), std::string::npos) << name << " " << option;

        const ToolRun version = runTool(p.path, {"--version"});
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.output.rfind(name + " ", 0), 0u) << version.output;
        EXPECT_EQ(lineCount(version.output), 1u) << version.output;

        const ToolRun bad = runTool(p.path, {"--bogus"});
        EXPECT_EQ(bad.status, 2) << name;
        // The whole output is compared, so any second line or any other wording fails the test.
        EXPECT_EQ(bad.output, name + ": error: unknown option '--bogus'. Try '" + name + " --help'.\n");

        const ToolRun valued = runTool(p.path, p.withValue);
        EXPECT_EQ(valued.status, p.valueStatus) << name << "\n" << valued.output;
        EXPECT_NE(valued.output.find(p.valueSays), std::string::npos) << name << "\n" << valued.output;
        // A start that goes well says nothing; one that fails says why, with the program's name and the level.
        if (p.valueStatus == 0) EXPECT_EQ(valued.output, "") << name;
        else EXPECT_EQ(valued.output.rfind(name + ": error: ", 0), 0u) << valued.output;
    }
    // Removes the save folder that the game's --save-dir run may have created.
    std::filesystem::remove_all(save);
}

TEST(ToolArguments, HelpShowsAnExampleAndWrongArgumentsExitWithTwo) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // The first four rows check help texts with status 0. The rest check wrong command lines or
    // missing paths, each with status 2 and a fragment that the single output line must contain.
    const Case cases[] = {
        {VELMARCH_CHECK_TOOL, {"--help"}, 0, "Example: velmarch-check "},
        {VELMARCH_SIM_TOOL, {"--help"}, 0, "Example: velmarch-sim 1 --build "},
        {VELMARCH_PACK_TOOL, {"-h"}, 0, "Examples:\n  $ velmarch-pack list "},
        {VELMARCH_PACK_TOOL, {"list", "--help"}, 0, "Usage: velmarch-pack list FILE\n"},
        {VELMARCH_CHECK_TOOL, {"--resources"}, 2, "--resources needs DIR"},
        {VELMARCH_CHECK_TOOL, {"--resources", ""}, 2, "--resources needs DIR"},
        {VELMARCH_CHECK_TOOL, {"--resources", "no/such/folder"}, 2, "no resource folder found: no/such/folder"},
        {VELMARCH_SIM_TOOL, {"1", "--resources", ""}, 2, "--resources needs DIR"},
        {VELMARCH_SIM_TOOL, {"1", "2"}, 2, "unexpected argument '2'"},
        {VELMARCH_SIM_TOOL, {"first"}, 2, "the level is a whole number"},
        {VELMARCH_SIM_TOOL, {"1", "--seed", "-1"}, 2, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        {VELMARCH_SIM_TOOL, {"1", "--max-seconds=nan"}, 2, "--max-seconds: 'nan' is not a number"},
        {VELMARCH_SIM_TOOL, {"1", "--jobs", "2"}, 2, "--jobs requires --campaign"},
        {VELMARCH_PACK_TOOL, {}, 2, "which command? (list, unpack or pack)"},
        {VELMARCH_PACK_TOOL, {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {VELMARCH_PACK_TOOL, {"pack", "Resources/ini"}, 2, "DAT_DIR is required"},
        {VELMARCH_GAME, {"--frames", "zero"}, 2, "--frames: 'zero' is not a whole number from 1 up"},
        {VELMARCH_GAME, {"--mode", "hard"}, 2, "--mode requires --level"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.tool, c.args);
        const std::string what = std::string(c.tool) + " " + testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << what << "\n" << run.output;
        // A wrong command line is told in one line that shows the way to the help.
        if (c.status == 2) {
            EXPECT_EQ(lineCount(run.output), 1u) << what << "\n" << run.output;
            // Errors about a missing resource folder are found after parsing and carry no hint
            // about --help, while every other status-2 row is a command-line error that must end
            // with " --help'."; "--resources needs DIR" gives true, and "no resource folder found:
            // no/such/folder" gives false.
            const bool commandLine = std::string(c.says).find("no resource folder") == std::string::npos;
            EXPECT_EQ(run.output.find(" --help'.") != std::string::npos, commandLine) << what << "\n" << run.output;
        }
    }
}

} // namespace
