// Broken level files, each an edit of a shipped level: the checker reports the
// mistake with file and line, the game refuses the level (or plays what it
// clamped), and the simulator ends the level either way, quickly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/check/MapCheck.h"
#include "battle/check/NumberCheck.h"
#include "battle/check/UnitCheck.h"
#include "battle/events/BattleTypes.h"
#include "engine/FileUtils.h"
#include "ml/xml/DescriptionCheck.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes, unchanged; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line (from 1) on which `marker` first stands in `text`.
int lineOf(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return -1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Works on its own copy and changes only the first match of `from`. When `from` is absent it
// records a test failure and hands the text back unchanged, so a shipped level that no longer
// holds these snippets shows up at once.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Cuts from the first `open` through the end of the first `close` after it, both included:
// without("a<x>b</x>c", "<x>", "</x>") gives "ac". The close is searched from the open's position,
// so a close standing earlier is skipped. If either is missing, the test fails and the text comes
// back whole.
std::string without(const std::string& text, const std::string& open, const std::string& close) {
    const size_t from = text.find(open), to = text.find(close, from);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << open;
    std::string out = text;
    if (from != std::string::npos && to != std::string::npos) out.erase(from, to + close.size() - from);
    return out;
}

// The shipped resources, seen through links, with a level file of our own.
class HostileLevelsTest : public ::testing::Test {
protected:
    // Builds a private copy of the resources out of links, so that only map5.xml is a real file
    // the test may overwrite; every other file is read from the source tree. The file service is
    // then pointed at this copy and its cache purged, so no lookup cached by an earlier test
    // answers with a shipped path.
    void SetUp() override {
        const fs::path shipped = VELMARCH_SOURCE_RESOURCES;
        // The process id keeps concurrent test processes apart; remove_all clears anything left by
        // an earlier run with the same id.
        root_ = fs::temp_directory_path() / ("velmarch-hostile-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Everything but ini is linked whole. Then ini and ini/maps are rebuilt as real folders
        // holding links, one level at a time, so the link to map5.xml can be removed without
        // touching the source.
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "ini") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        fs::create_directories(root_ / "ini/maps");
        for (const auto& entry : fs::directory_iterator(shipped / "ini"))
            if (entry.path().filename() != "maps") fs::create_symlink(entry.path(), root_ / "ini" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(shipped / "ini/maps"))
            fs::create_symlink(entry.path(), root_ / "ini/maps" / entry.path().filename());
        // level_ is the unedited shipped level that every case edits. The link is removed so the
        // copy has no map5.xml until writeLevel writes one.
        level_ = readFile(shipped / "ini/maps/map5.xml");
        fs::remove(root_ / "ini/maps/map5.xml");

        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        files->setResourceRoot(root_.string());
        files->purgeCachedEntries();
        // The checks must be registered before checkDescription runs, or their reports are absent.
        battle::registerBattleTypes();
        battle::registerNumberChecks();
        battle::registerUnitChecks();
        battle::registerMapChecks();
    }
    // Restores the previous root and purges the cache so later tests see the real resources again.
    // The error_code form lets a failed removal pass without throwing.
    void TearDown() override {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->purgeCachedEntries();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void writeLevel(const std::string& text) { writeFile("ini/maps/map5.xml", text); }
    // Replaces a linked file by one of our own, unlinking the folders on its way.
    void writeFile(const std::string& relative, const std::string& text) {
        fs::path folder = root_;
        const fs::path path(relative);
        for (auto part = path.begin(); std::next(part) != path.end(); ++part) {
            folder /= *part;
            if (!fs::is_symlink(folder)) continue;
            const fs::path target = fs::read_symlink(folder);
            fs::remove(folder);
            fs::create_directory(folder);
            for (const auto& entry : fs::directory_iterator(target)) {
                if (entry.is_directory()) fs::create_directory_symlink(entry.path(), folder / entry.path().filename());
                else fs::create_symlink(entry.path(), folder / entry.path().filename());
            }
        }
        // The link at the file's own place must go first: opening it for writing would follow it
        // and truncate the shipped file.
        fs::remove(root_ / relative);
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
        // Purging makes the next check read the new text instead of a cached one.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Reads from the source tree, so it gives the original text even after writeFile has replaced
    // the file in the copy.
    std::string shipped(const std::string& relative) const {
        return readFile(fs::path(VELMARCH_SOURCE_RESOURCES) / relative);
    }

    fs::path root_;
    std::string level_;

private:
    std::string oldRoot_;
};

// Each case edits the shipped level once and passes three stages. The checker must name the file,
// line and message. The game's refusal list must agree with `refused`. The simulator must exit 2
// when the level is refused and 0 when it ended.
TEST_F(HostileLevelsTest, TheCheckerReportsThemTheGameRefusesOrEndsThemTheSimulatorEndsThem) {
    const std::string wave0 = "<wave name=\"imp\" count=\"10\" delay=\"1.0\" healthrate=\"1.1\" score=\"10\" routeindex=\"0\"/>";
    const std::string wave1 = "<wave name=\"wyvern\" count=\"2\" delay=\"4\" healthrate=\"1\" score=\"30\" routeindex=\"2\"/>";
    const std::string route0 = "<main><p x=\"30\" y=\"200\"/>";
    std::string manyPoints = "<main>";
    // Builds a million points with x cycling through 30..1329, so the route is long without every
    // point being equal. The string is built once and used by a single case.
    for (int i = 0; i < 1000000; ++i) manyPoints += "<p x=\"" + std::to_string(30 + i % 1300) + "\" y=\"200\"/>";
    struct Case {
        const char* label;
        std::string text;
        std::string marker;   // where the checker's line is
        const char* message;  // part of the checker's report
        bool refused;         // the game refuses it (else it plays it as clamped)
    };
    // In "a route with no point", the first main block is removed. An empty one is then inserted
    // at the offset where route0 stood in level_, which is where the cut began, so the rest of the
    // file keeps its place.
    const std::vector<Case> cases = {
        {"a wave naming a missing unit", replaced(level_, wave0, replaced(wave0, "imp", "nosuch")),
         "name=\"nosuch\"", "wave [0] unit file not found [ini/units/nosuch.xml]", true},
        {"a wave naming a unit outside", replaced(level_, wave0, replaced(wave0, "imp", "../../../outside")),
         "../../../outside", "wave [0] unit file outside the resources", true},
        {"a route index no route has", replaced(level_, wave0, replaced(wave0, "routeindex=\"0\"", "routeindex=\"7\"")),
         "routeindex=\"7\"", "wave [0] routeindex [7] is not a route position (3 routes)", true},
        {"a wave of fliers on a road", replaced(level_, wave1, replaced(wave1, "routeindex=\"2\"", "routeindex=\"0\"")),
         "name=\"wyvern\" count=\"2\"", "first enemy [wyvern] does not walk route position [0]'s layer", true},
        {"a route with no point", without(level_, route0, "</main>").insert(level_.find(route0), "<main></main>"),
         "<route name=\"0\"", "route [0] has no points", true},
        {"no routes", without(level_, "<routes>", "</routes>"), "<map", "missing element [routes]", true},
        {"no waves", without(level_, "<waves ", "</waves>"), "<map", "missing element [waves]", true},
        {"coordinates of 1e30", replaced(level_, route0, "<main><p x=\"1e30\" y=\"200\"/>"), "x=\"1e30\"",
         "x [1e30] is outside -10000..10000, read as 10000", false},
        {"a reward of 1e30", replaced(level_, wave0, replaced(wave0, "score=\"10\"", "score=\"1e30\"")), "score=\"1e30\"",
         "score [1e30] is outside 0..1e+06, read as 1e+06", false},
        {"no gold and no lives", replaced(level_, "<normal startscore=\"360\" healths=\"20\"", "<normal startscore=\"-500\" healths=\"0\""),
         "startscore=\"-500\"", "healths [0] is outside 1..100000, read as 1", false},
        {"a route of a million points", without(level_, route0, "</main>").insert(level_.find(route0), manyPoints + "</main>"),
         "<main><p x=\"30\" y=\"200\"/><p x=\"31\"", "route [0] [main] has more than 10000 points", false},
    };
    // Every case overwrites the same map5.xml, so no edit outlives its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeLevel(c.text);

        const auto problems = xmlcheck::checkDescription("ini/maps/map5.xml");
        bool reported = false;
        std::string all;
        for (const auto& p : problems) {
            all += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
            // A report counts only when file, line and message part all agree. Every report is
            // also gathered into `all`, so a failure prints what the checker did say.
            reported = reported || (p.file == "ini/maps/map5.xml" && p.line == lineOf(c.text, c.marker) &&
                                    p.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(reported) << "expected line " << lineOf(c.text, c.marker) << ": " << c.message << "\n" << all;

        // A non-empty list means the game refuses the level; the first refusal is printed when the
        // outcome is wrong.
        const std::vector<std::string> refusals = battle::levelRefusals("ini/maps/map5.xml", 0);
        EXPECT_EQ(!refusals.empty(), c.refused) << (refusals.empty() ? "" : refusals.front());

        const std::string output = (root_ / "sim.txt").string();
        // The fixed seed makes each run repeatable. The output file is read back only to explain a
        // failure or to look for the kill gold line.
        const int status = battletest::runSimTool(
            {"5", "--auto", "--seed", "4", "--max-seconds", "3000", "--resources", root_.string()}, "", output);
        EXPECT_EQ(status, c.refused ? 2 : 0) << "2: refused, 0: the level ended; never 1 (unfinished)\n" << readFile(output);
        if (!c.refused) {
            // A clamped level must not produce a kill gold figure that starts with a minus sign.
            EXPECT_EQ(readFile(output).find("kill gold      -"), std::string::npos) << readFile(output);
        }
    }
}

// What the game refuses or lacks outside level files is reported too, with its line.
TEST_F(HostileLevelsTest, TheCheckerReportsWhatTheGameRefusesOrLacksInOtherFiles) {
    // These shipped texts are the bases each case edits once. shipped() reads the source tree, so
    // edits made by earlier cases never reach them.
    const std::string layer = shipped("ini/layers/blocklayer.xml");
    const std::string tower = shipped("ini/units/towers/archer1.xml");
    const std::string table = shipped("ini/towers.xml");
    struct Case {
        const char* label;
        std::string file, text, marker, message;
    };
    const std::vector<Case> cases = {
        {"a root node with no type: unknown property", "ini/layers/blocklayer.xml",
         replaced(layer, "<node name=\"blocklayer\"", "<node name=\"blocklayer\" bogus=\"1\""), "bogus=",
         "unknown property [bogus]"},
        {"a root node with no type: an outside path", "ini/layers/blocklayer.xml",
         replaced(layer, "<node name=\"blocklayer\"", "<node name=\"blocklayer\" image=\"/etc/hostname\""),
         "/etc/hostname", "path outside the resources [/etc/hostname]"},
        {"a frame of an atlas nobody has", "ini/layers/blocklayer.xml",
         replaced(layer, "images/blocklayer/waiting.png", "nosuchatlas::x.png"), "nosuchatlas::",
         "atlas [images/nosuchatlas.plist] of frame [nosuchatlas::x.png] not found"},
        {"a frame its atlas lacks, in a unit", "ini/units/towers/archer1.xml",
         replaced(tower, "towers::archer1/top_0.png", "towers::archer1/nosuch.png"), "archer1/nosuch.png",
         "frame not found [towers::archer1/nosuch.png] in atlas [images/towers.plist]"},
        {"a negative price", "ini/towers.xml", replaced(table, "<cost>", "<cost>-50,"), "<cost>-50",
         "cost [-50] is outside 0..1000000, read as 0"},
        {"a tower the build ring has no picture for", "ini/towers.xml",
         replaced(table, "<tower name=\"archer\"", "<tower name=\"catapult\""), "name=\"catapult\"",
         "tower [catapult] is offered for building but has no place in the build ring: frame not found "
         "[images::gamescene/towericon_catapult.png]"},
    };
    // TearDown and SetUp rebuild the whole copy for each case. writeFile turns linked folders into
    // real ones, and without the rebuild a case would still see the files edited by earlier cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        writeFile(c.file, c.text);
        const std::string& reportedIn = c.file;
        // The expected line is taken from the edited text, since an edit can move lines.
        const int line = lineOf(c.text, c.marker);
        const auto problems = xmlcheck::checkDescription(reportedIn);
        bool reported = false;
        std::string all;
        for (const auto& p : problems) {
            all += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
            reported = reported || (p.file == reportedIn && p.line == line &&
                                    p.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(reported) << "expected line " << line << ": " << c.message << "\n" << all;
    }
}

} // namespace
