/*
 * Plays every level in both modes with three players over a range of seeds, collects each player's
 * statistics, checks them against a balance bar and writes a CSV table, an optional chart and a
 * Markdown report. runCampaign first lists one row per level and mode. It then hands each row to a
 * forked worker, which plays it through playLevel and sends the row back over a pipe as one
 * encoded line. When forking is off or fails, the row is played in this process instead.
 * balanceProblems reads the finished rows, and writeReport writes the files and calls
 * balanceProblems for the report's list of failures.
 */
#include "Campaign.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "battle/board/GameBoard.h"
#include "battle/headless/BattleRunner.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

// Any mode other than kHard is named normal, so every mode value prints as one of the two names.
const char* modeName(int mode) { return mode == GameBoard::kHard ? "hard" : "normal"; }

std::string scriptPath(const CampaignOptions& options, int level, int mode) {
    // Builds the reference script's name from the level and mode inside the script folder; for
    // example, level 3 in hard mode gives level3_hard.txt.
    return (fs::path(options.scriptFolder) / ("level" + std::to_string(level) + "_" + modeName(mode) + ".txt")).string();
}

// Reads the whole file in binary mode into out. Returns false only when the file cannot be opened,
// and in that case out is left untouched.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Plays one player's battles for seeds 1 through seeds and adds the results into stats. The battle
// services are reset before each seed so that no state carries from one battle to the next. If a
// battle cannot be loaded, the loop stops at once, so runs stays below seeds; balanceProblems
// reports that as a level that could not be played.
void play(PlayerStats& stats, int level, int mode, int seeds, const battle::BuildScript& script, bool automatic,
          double maxSeconds, int* startingLives) {
    for (int seed = 1; seed <= seeds; ++seed) {
        battle::BattleRunner::resetBattleServices();
        battle::BattleRunOptions run;
        run.levelIndex = level;
        run.gameMode = mode;
        run.seed = static_cast<uint32_t>(seed);
        run.maxSeconds = maxSeconds;
        run.script = script;
        run.autoPlayer = automatic;
        battle::BattleRunner runner(run);
        if (!runner.load()) return;
        const battle::BattleRunReport report = runner.run();
        // A win needs a finished battle with lives left. A defeat or a battle stopped unfinished
        // counts as 0 lives.
        const bool won = report.finished && report.result.livesLeft > 0;
        const int lives = won ? report.result.livesLeft : 0;
        ++stats.runs;
        if (won) ++stats.wins;
        if (won && report.result.stars >= 3) ++stats.threeStars;
        stats.livesLeft += lives;
        // The first run sets the minimum outright, because minLivesLeft starts at 0 and would
        // otherwise never rise above it.
        stats.minLivesLeft = stats.runs == 1 ? lives : std::min(stats.minLivesLeft, lives);
        stats.simulatedSeconds += report.simulatedSeconds;
        stats.wallSeconds += report.wallSeconds;
        stats.cpuSeconds += report.cpuSeconds;
        // Order failures are kept from seed 1 only.
        if (seed == 1) stats.orderFailures = report.orderFailures;
        if (startingLives) *startingLives = report.result.startingLives;
    }
    // Turns the summed lives into a mean over the runs: for example, 3 runs keeping 10, 0 and 5
    // lives give 15 / 3 = 5.
    if (stats.runs > 0) stats.livesLeft /= stats.runs;
}

// This process and the workers it has waited for.
double processCpuSeconds() {
    double total = 0;
    // Adds user and system time for both targets. tv_usec is in microseconds, so 1 s and 500000 us
    // give 1.5 s. A failed getrusage call just leaves that part out of the total.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        if (getrusage(who, &usage) != 0) continue;
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    }
    return total;
}

// Simulated seconds per wall second, e.g. 600 simulated s in 2 wall s gives 300. The result is 0
// when no wall time was measured.
double rate(const PlayerStats& s) { return s.wallSeconds > 0 ? s.simulatedSeconds / s.wallSeconds : 0; }

std::string percent(int part, int whole) {
    // Rounds to the nearest whole percent in integer arithmetic by adding half the divisor first:
    // 2 of 3 gives (200 + 1) / 3 = 67%. With no runs it returns a dash rather than dividing by
    // zero.
    return whole > 0 ? std::to_string((part * 100 + whole / 2) / whole) + "%" : "-";
}

std::string number(double value, int decimals = 1) {
    char text[32];
    // Formats with a fixed number of decimals; snprintf truncates anything longer than the 32-byte
    // buffer.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Plays one level and mode with all three players and returns the filled row. Only the
// build-nothing run records startingLives. When the reference script file cannot be read, the
// script player is not played at all and hasScript is cleared, so its runs stay 0.
LevelModeStats playLevel(const CampaignOptions& options, int level, int mode) {
    // The level's files are read once for all its battles.
    xmlLoader::DescriptionCache descriptions;
    LevelModeStats row;
    row.level = level;
    row.mode = mode;
    // These names go into the CSV's player column and into the slowest player's name.
    row.none.player = "none";
    row.script.player = "script";
    row.automatic.player = "auto";
    play(row.none, level, mode, options.seeds, {}, false, options.maxSeconds, &row.startingLives);
    std::string text;
    if (readFile(scriptPath(options, level, mode), text))
        play(row.script, level, mode, options.seeds, battle::BuildScript::parse(text), false, options.maxSeconds,
             nullptr);
    else
        row.script.hasScript = false;
    play(row.automatic, level, mode, options.seeds, {}, true, options.maxSeconds, nullptr);
    return row;
}

// A worker hands its row back through a pipe as one line of numbers.
std::string encode(const LevelModeStats& row) {
    // Writes startingLives, then nine fields per player in the fixed order none, script,
    // automatic, which decode reads back in the same order. Player names and order failures are
    // not sent, so the parent keeps the names it set itself.
    std::ostringstream out;
    // Seventeen significant digits let each double come back unchanged after the trip through
    // text.
    out.precision(17);
    out << row.startingLives;
    for (const PlayerStats* s : {&row.none, &row.script, &row.automatic})
        out << ' ' << s->runs << ' ' << s->wins << ' ' << s->threeStars << ' ' << s->livesLeft << ' ' << s->minLivesLeft
            << ' ' << s->simulatedSeconds << ' ' << s->wallSeconds << ' ' << s->cpuSeconds << ' ' << s->hasScript;
    return out.str();
}

// A short or malformed line sets the stream's fail state, and the result is false. hasScript is
// read as 0 or 1, as encode writes it.
bool decode(const std::string& text, LevelModeStats& row) {
    std::istringstream in(text);
    in >> row.startingLives;
    for (PlayerStats* s : {&row.none, &row.script, &row.automatic})
        in >> s->runs >> s->wins >> s->threeStars >> s->livesLeft >> s->minLivesLeft >> s->simulatedSeconds >>
            s->wallSeconds >> s->cpuSeconds >> s->hasScript;
    return !in.fail();
}

// One forked child: its process id, the read end of its pipe and the index in result.rows of the
// row it plays.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    size_t job = 0;
};

// Reads what the worker wrote and waits for it; false when it failed.
bool finish(Worker& worker, LevelModeStats& row) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(worker.fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(worker.fd);
    int status = 0;
    // Waiting reaps the child, so its processor time counts under RUSAGE_CHILDREN.
    waitpid(worker.pid, &status, 0);
    // Success needs a normal exit with status 0 and a line that decodes. A child killed by a
    // signal, or a partial line, gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && decode(text, row);
}

} // namespace

// Lists rows from level 0 up to the first level whose map description is missing, normal before
// hard for each level. It then plays the rows, picks the slowest player and measures the whole
// run.
CampaignResult runCampaign(const CampaignOptions& options) {
    CampaignResult result;
    const auto start = std::chrono::steady_clock::now();
    for (int level = 0; descriptionExists(GameBoard::mapFile(level)); ++level)
        for (int mode : {GameBoard::kNormal, GameBoard::kHard}) {
            LevelModeStats row;
            row.level = level;
            row.mode = mode;
            row.none.player = "none";
            row.script.player = "script";
            row.automatic.player = "auto";
            result.rows.push_back(row);
        }

    // Each level and mode in a process of its own: the battle services are
    // process-wide, and two cores play two levels at once.
    std::fflush(nullptr);
    // running holds the live workers; next is the index of the first row not yet started.
    std::vector<Worker> running;
    size_t next = 0;
    // Removes a worker from running and stores its row. When the worker failed, the row is played
    // again here, so every row ends up filled. The worker is copied before erase, which would
    // invalidate a reference into the vector.
    auto reap = [&](size_t index) {
        Worker worker = running[index];
        running.erase(running.begin() + static_cast<long>(index));
        LevelModeStats& row = result.rows[worker.job];
        if (!finish(worker, row)) {
            engine::errorLog("level " + std::to_string(row.level) + " " + modeName(row.mode) +
                        ": the worker failed; played here instead");
            row = playLevel(options, row.level, row.mode);
        }
    };
    // Starts work while rows remain and fewer than jobs are running, with jobs taken as at least
    // 1. Otherwise it waits on the oldest worker.
    while (next < result.rows.size() || !running.empty()) {
        if (next < result.rows.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
            int fds[2];
            const LevelModeStats& row = result.rows[next];
            // With jobs of 1, or when pipe fails, no child is forked and the row is played here.
            if (options.jobs > 1 && pipe(fds) == 0) {
                const pid_t pid = fork();
                // The child plays its row, writes the line and leaves through _exit, which skips
                // exit handlers and static destructors. It exits with status 1 when the write was
                // short.
                if (pid == 0) {
                    close(fds[0]);
                    const std::string line = encode(playLevel(options, row.level, row.mode));
                    const bool ok = write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
                    close(fds[1]);
                    _exit(ok ? 0 : 1);
                }
                // The parent never writes, and closing its copy of the write end lets the child's
                // close produce end of file for the parent's reads.
                close(fds[1]);
                if (pid > 0) {
                    running.push_back({pid, fds[0], next++});
                    continue;
                }
                // fork failed, so the read end is closed as well and the row is played in this
                // process.
                close(fds[0]);
            }
            result.rows[next] = playLevel(options, row.level, row.mode);
            ++next;
            continue;
        }
        // Blocks on the oldest worker even if a later one finished first; the loop then fills the
        // freed slot.
        reap(0);
    }

    // Picks the player with the lowest simulated-per-wall rate among those that ran; an empty name
    // marks that no candidate has been taken yet.
    for (const LevelModeStats& row : result.rows)
        for (const PlayerStats* stats : {&row.none, &row.script, &row.automatic}) {
            const double r = rate(*stats);
            if (stats->runs > 0 && (result.slowestName.empty() || r < result.slowestRate)) {
                result.slowestRate = r;
                // The processor-time rate is 0 when no processor time was measured.
                result.slowestCpuRate = stats->cpuSeconds > 0 ? stats->simulatedSeconds / stats->cpuSeconds : 0;
                result.slowestName =
                    "level " + std::to_string(row.level) + " " + modeName(row.mode) + " (" + stats->player + ")";
            }
        }
    // Processor time is read after every worker has been reaped, so the workers' time is included.
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = processCpuSeconds();
    return result;
}

// Checks each row against the bar and returns one message per failure. seeds is the number of runs
// a fully played level should have.
std::vector<std::string> balanceProblems(const CampaignResult& result, int seeds) {
    std::vector<std::string> problems;
    // Points to the last normal row seen. Because rows go normal then hard for each level, a hard
    // row is compared with its own level's normal row.
    const LevelModeStats* normal = nullptr;
    for (const LevelModeStats& row : result.rows) {
        const std::string name = "level " + std::to_string(row.level) + " " + modeName(row.mode);
        if (row.none.runs < seeds) problems.push_back(name + ": the level could not be played");
        if (row.none.wins > 0)
            problems.push_back(name + ": building nothing wins " + std::to_string(row.none.wins) + " of " +
                               std::to_string(row.none.runs));
        if (!row.script.hasScript) {
            problems.push_back(name + ": no reference script");
        } else {
            if (row.script.wins < row.script.runs)
                problems.push_back(name + ": the reference script wins only " + std::to_string(row.script.wins) +
                                   " of " + std::to_string(row.script.runs));
            if (row.mode == GameBoard::kNormal && row.script.threeStars < row.script.runs)
                problems.push_back(name + ": the reference script earns 3 stars only " +
                                   std::to_string(row.script.threeStars) + " of " + std::to_string(row.script.runs));
        }
        if (row.mode == GameBoard::kNormal) {
            normal = &row;
            // Levels 0 to 4 need half the runs rounded up, and later levels a quarter rounded up:
            // with 20 runs that is 10 and 5, and with 7 runs, 4 and 2.
            const int needed = row.level <= 4 ? (row.automatic.runs + 1) / 2 : (row.automatic.runs + 3) / 4;
            if (row.automatic.wins < needed)
                problems.push_back(name + ": the automatic player wins " + std::to_string(row.automatic.wins) + " of " +
                                   std::to_string(row.automatic.runs) + ", needs " + std::to_string(needed));
        } else if (normal && normal->level == row.level) {
            // Harder: the automatic player wins less often, or as often but keeps a smaller share of its lives.
            const double keptHard = row.startingLives > 0 ? row.automatic.livesLeft / row.startingLives : 0;
            // Shares of lives are compared rather than raw lives, since the two modes may start
            // with different lives. For example, 12 of 20 in normal and 6 of 10 in hard are both
            // 0.6, so equal wins would not count as harder.
            const double keptNormal = normal->startingLives > 0 ? normal->automatic.livesLeft / normal->startingLives : 0;
            const bool harder = row.automatic.wins < normal->automatic.wins ||
                                (row.automatic.wins == normal->automatic.wins && keptHard < keptNormal);
            if (!harder) problems.push_back(name + ": no harder than normal for the automatic player");
        }
    }
    return problems;
}

// Writes balance.csv, runs the chart script on it when present, then writes balance.md. It returns
// false only when one of its own two files cannot be opened. An error from create_directories is
// not returned; it surfaces as the CSV failing to open.
bool writeReport(const CampaignResult& result, const CampaignOptions& options, std::string* error) {
    std::error_code ec;
    fs::create_directories(options.reportFolder, ec);
    const fs::path folder(options.reportFolder);
    const std::string csvPath = (folder / "balance.csv").string();
    std::ofstream csv(csvPath, std::ios::binary);
    if (!csv) {
        if (error) *error = "cannot write " + csvPath;
        return false;
    }
    csv << "level,mode,player,runs,wins,three_stars,lives_left,min_lives_left,starting_lives,simulated_s,wall_s,cpu_s\n";
    for (const LevelModeStats& row : result.rows)
        for (const PlayerStats* s : {&row.none, &row.script, &row.automatic}) {
            // Players that never ran, such as a level with no script, get no CSV line.
            if (s->runs == 0) continue;
            csv << row.level << ',' << modeName(row.mode) << ',' << s->player << ',' << s->runs << ',' << s->wins << ','
                << s->threeStars << ',' << number(s->livesLeft, 2) << ',' << s->minLivesLeft << ',' << row.startingLives
                << ',' << number(s->simulatedSeconds, 1) << ',' << number(s->wallSeconds, 3) << ','
                << number(s->cpuSeconds, 3) << '\n';
        }
    // The CSV is closed before the chart script reads it, so everything written has been flushed.
    csv.close();

    bool chart = false;
    if (!options.chartScript.empty() && fs::exists(options.chartScript)) {
        // Each path goes inside single quotes, so spaces in it stay within one argument.
        const std::string command = "/usr/bin/python3 '" + options.chartScript + "' '" + csvPath + "' '" +
                                    (folder / "balance.png").string() + "'";
        // Any nonzero status from system, including a missing interpreter, leaves chart false, so
        // no image is linked in the report.
        chart = std::system(command.c_str()) == 0;
        if (!chart) engine::errorLog("the chart script failed: " + command);
    }

    const std::string mdPath = (folder / "balance.md").string();
    std::ofstream md(mdPath, std::ios::binary);
    if (!md) {
        if (error) *error = "cannot write " + mdPath;
        return false;
    }
    const int seeds = options.seeds;
    md << "# Campaign balance\n\n"
       << "Written by `velmarch-sim --campaign --seeds " << seeds << "`. Every level in both modes is played by\n"
       << "three players, each over " << seeds << " seeds: one who builds nothing, the level's reference\n"
       << "script (`tools/sim/level<N>_<mode>.txt`) and the automatic player's rules (`--auto`: a random\n"
       << "tower kind, never one of the last two built, on a random free place as soon as the gold allows;\n"
       << "once the places are taken, upgrades in rounds; waves called early). Lives left are the mean over\n"
       << "the seeds, a defeat counting 0.\n\n";
    if (chart) md << "![win rate and lives left per level and mode](balance.png)\n\n";
    md << "| level | mode | lives | nothing: wins | script: wins | script: 3 stars | script: lives left | auto: wins | auto: lives left |\n"
       << "|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelModeStats& row : result.rows) {
        md << "| " << row.level << " | " << modeName(row.mode) << " | " << row.startingLives << " | "
           << percent(row.none.wins, row.none.runs) << " | ";
        // A row without a script shows "no script" and two dashes, keeping nine cells per table
        // row.
        if (row.script.hasScript)
            md << percent(row.script.wins, row.script.runs) << " | " << percent(row.script.threeStars, row.script.runs)
               << " | " << number(row.script.livesLeft) << " | ";
        else
            md << "no script | - | - | ";
        md << percent(row.automatic.wins, row.automatic.runs) << " | " << number(row.automatic.livesLeft) << " |\n";
    }
    // The same check main prints and uses for its exit status.
    const std::vector<std::string> problems = balanceProblems(result, seeds);
    md << "\n## The balance bar\n\n"
       << "Building nothing loses every level in both modes; each reference script wins its level in every\n"
       << "seed, with 3 stars in normal mode; the automatic player wins every normal level in at least half\n"
       << "of the seeds on levels 0-4 and a quarter on 5-9; hard mode is harder than normal for the\n"
       << "automatic player (fewer wins, or as many with a smaller share of lives kept).\n\n";
    if (problems.empty()) {
        md << "All levels clear it.\n";
    } else {
        for (const std::string& p : problems) md << "- " << p << "\n";
    }
    // Rates are printed with no decimals; times use number's default of one decimal.
    md << "\n## Speed\n\n"
       << "Whole report: " << number(result.wallSeconds) << " s of wall time, " << number(result.cpuSeconds)
       << " s of processor time over all workers. Slowest: " << result.slowestName << ", "
       << number(result.slowestRate, 0) << " simulated seconds per wall second ("
       << number(result.slowestCpuRate, 0) << " per second of processor time).\n";
    return true;
}

} // namespace sim
