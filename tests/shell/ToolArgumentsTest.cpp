// The command-line tools, built before this test program: --help shows an
// example, and a wrong command line ends with status 2 and says what was wrong.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};

ToolRun runTool(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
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
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

TEST(ToolArguments, HelpShowsAnExampleAndWrongArgumentsExitWithTwo) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {VELMARCH_CHECK_TOOL, {"--help"}, 0, "Example: velmarch-check "},
        {VELMARCH_SIM_TOOL, {"--help"}, 0, "Example: velmarch-sim 1 --build "},
        {VELMARCH_PACK_TOOL, {"-h"}, 0, "Examples:\n  velmarch-pack list "},
        {VELMARCH_CHECK_TOOL, {"--bogus"}, 2, "unknown argument '--bogus'"},
        {VELMARCH_CHECK_TOOL, {"--resources"}, 2, "--resources needs a folder"},
        {VELMARCH_CHECK_TOOL, {"--resources", ""}, 2, "--resources needs a folder"},
        {VELMARCH_CHECK_TOOL, {"--resources", "no/such/folder"}, 2, "no resource folder found: no/such/folder"},
        {VELMARCH_SIM_TOOL, {"1", "--resources", ""}, 2, "--resources takes a folder"},
        {VELMARCH_SIM_TOOL, {"1", "2"}, 2, "one level only"},
        {VELMARCH_SIM_TOOL, {"first"}, 2, "the level is a whole number"},
        {VELMARCH_PACK_TOOL, {}, 2, "missing command"},
        {VELMARCH_PACK_TOOL, {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {VELMARCH_PACK_TOOL, {"pack", "Resources/ini"}, 2, "pack takes INI_DIR and DAT_DIR"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.tool, c.args);
        const std::string what = std::string(c.tool) + " " + testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << what << "\n" << run.output;
    }
}

} // namespace
