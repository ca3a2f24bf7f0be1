// velmarch-check reports the gear table's faults with file and line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the check tool in a child process, with stdout sent to a file named by process id and
// stderr discarded. The child exits 126 if redirection fails and 127 if exec fails. Returns the
// text the tool printed, sets status to its exit code (or -1 when it didn't exit normally), and
// removes the file after reading.
std::string runCheck(const std::string& resources, int& status) {
    const std::string output = ::testing::TempDir() + "velmarch_gear_check_" + std::to_string(getpid()) + ".txt";
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(output.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execl(VELMARCH_CHECK_TOOL, VELMARCH_CHECK_TOOL, "--resources", resources.c_str(), "--quiet", nullptr);
        _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(output);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(output);
    return text;
}

} // namespace

TEST(GearTableCheck, AMissingLevelAndALowWeightCeilingAreReportedWithTheirLines) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("velmarch_gear_check_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "ini");
    std::ofstream(root / "ini" / "gearparams.xml") << "<gearparams maxlevel=\"2\">\n"
                                                     "  <probabilities>\n"
                                                     "    <damage v1=\"0.5\"/>\n"
                                                     "    <rate v1=\"0.5\" v2=\"0.5\"/>\n"
                                                     "  </probabilities>\n"
                                                     "</gearparams>\n";
    int status = 0;
    const std::string report = runCheck(root.string(), status);
    fs::remove_all(root);
    // A table with faults makes the tool exit with status 1.
    EXPECT_EQ(status, 1) << report;
    EXPECT_NE(report.find("ini/gearparams.xml:3: table probabilities/damage misses level 2 of 1..2"), std::string::npos)
        << report;
    EXPECT_NE(report.find("ini/gearparams.xml:2: the largest probability weight is below 1"), std::string::npos) << report;
}
