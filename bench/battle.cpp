// Cost of one battle step on a crowded board: four roads carrying 500 creeps
// that do not die, and 60 towers shooting at them: direct shooters, bullet
// shooters and sector shooters, a third each. The level is written to a
// temporary resource folder and played headless in fixed steps of 1/60 s,
// as the simulator plays levels.
//
//   build-release/bench_battle [MEASURED] [WARM_UP]   (--help tells more)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/headless/BattleRunner.h"
#include "battle/units/Bullet.h"
#include "battle/board/GameBoard.h"
#include "battle/headless/HeadlessBattleView.h"
#include "battle/units/Route.h"
#include "battle/units/Unit.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "ml/store/UserData.h"
#include "shell/Entry.h"
#include "shell/GameTypes.h"
#include "shell/cli/Parser.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRoutes = 4;
constexpr int kCreeps = 500;
constexpr int kTowerColumns = 20;
// Each tower row lies midway between two neighbouring lanes, e.g. (150 + 320) / 2 = 235, so every
// tower has a lane on either side of it.
constexpr float kLaneY[kRoutes] = {150, 320, 490, 660};
// Between the lanes: three rows of towers.
constexpr float kTowerRowY[] = {235, 405, 575};
// Place i gets kind i % 3, so p0 is direct, p1 bullet, p2 sector, p3 direct again. The 60 places
// give 20 of each kind, and because 20 is not a multiple of 3 the pattern shifts from row to row.
const char* const kTowerKinds[] = {"direct", "bullet", "sector"};

// Creates the parent folders first, so nested paths such as ini/units/towers/ can be written into
// a fresh folder.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Wraps transition and parameter markup in a machine_unit element whose start_state attribute
// holds start.
std::string machine(const std::string& start, const std::string& transitions, const std::string& params) {
    return "<machine_unit start_state=\"" + start + "\"><transitions>" + transitions + "</transitions><params>" + params +
           "</params></machine_unit>";
}

// Towers cycle sleep, readyfire, charging, readyfire: seetarget wakes them, charge and ready
// alternate, and notarget sends them back to sleep. Die leads to death from every other state.
const std::string kTowerMachine = machine(
    "sleep",
    "<sleep seetarget=\"readyfire\"/><readyfire charge=\"charging\"/><readyfire notarget=\"sleep\"/>"
    "<charging ready=\"readyfire\"/><sleep die=\"death\"/><readyfire die=\"death\"/><charging die=\"death\"/>"
    "<death stop=\"sleep\"/>",
    "<state_readyfire charge_volume=\"2\" delay=\"0.2\"/><state_charging duration=\"0.6\"/>");

// Writes everything a level load reads under root: the map, the creep, bullet and tower units, and
// the tower list.
void writeLevel(const fs::path& root) {
    std::string map = "<map><routes>";
    // Every route has identical main, left and right lists, each a straight line from x 20 to 1340
    // at its lane's height.
    for (int r = 0; r < kRoutes; ++r) {
        const std::string y = std::to_string(kLaneY[r]);
        map += "<route name=\"" + std::to_string(r) + "\" type=\"earth\">";
        for (const char* list : {"main", "left", "right"})
            map += std::string("<") + list + "><p x=\"20\" y=\"" + y + "\"/><p x=\"1340\" y=\"" + y + "\"/></" + list + ">";
        map += "</route>";
    }
    map += "</routes><towerplaces>";
    int place = 0;
    // Places are named p0 to p59 row by row, the names main selects by. Their x runs 80 + 62c,
    // from 80 at column 0 to 1258 at column 19.
    for (float y : kTowerRowY)
        for (int c = 0; c < kTowerColumns; ++c)
            map += "<p name=\"p" + std::to_string(place++) + "\" x=\"" + std::to_string(80 + 62 * c) + "\" y=\"" +
                   std::to_string(y) + "\" active=\"yes\"/>";
    map += "</towerplaces><normal startscore=\"1000000\" healths=\"1000\"/>"
           "<waves><wave name=\"crawler\" count=\"1\" healthrate=\"1\" routeindex=\"0\" routesubtype=\"main\"/></waves></map>";
    write(root / "ini/maps/map1.xml", map);

    // With a health of 1e9 against damage of 5 or 2 a hit, the crawlers outlive any run, so the
    // crowd stays at full size.
    write(root / "ini/units/crawler.xml",
          "<unit type=\"node\" unittype=\"creep\" unitlayer=\"earth\" health=\"1000000000\" velocity=\"6\" lifecost=\"1\">" +
              machine("sleep", "<sleep move=\"move\"/><move move=\"move\"/><move stop=\"stop\"/><sleep die=\"death\"/>"
                      "<move die=\"death\"/><stop die=\"death\"/><death stop=\"sleep\"/>",
                      "<state_death duration=\"0.5\"/>") +
              "</unit>");
    write(root / "ini/units/dart.xml",
          "<unit type=\"node\" unittype=\"bullet\" radius=\"10\" velocity=\"500\" trajectory=\"line\" steering=\"yes\">" +
              machine("readyfire", "<readyfire die=\"death\"/><death stop=\"sleep\"/><sleep die=\"death\"/>",
                      "<state_readyfire havetarget=\"no\"/><state_death duration=\"0.1\"/>") +
              "</unit>");
    // Attributes shared by all three tower kinds: one target at a time, range 150, a single level.
    const std::string common = "unittype=\"tower\" maxtargets=\"1\" maxlevel=\"1\" radius=\"150\"";
    write(root / "ini/units/towers/direct1.xml", "<unit type=\"node\" " + common +
                                                      "><effects><positive damage=\"5\"/></effects>" + kTowerMachine +
                                                      "</unit>");
    write(root / "ini/units/towers/bullet1.xml", "<unit type=\"node\" " + common +
                                                      " bullet=\"ini/units/dart.xml\"><effects><positive damage=\"5\"/>"
                                                      "</effects>" + kTowerMachine + "</unit>");
    write(root / "ini/units/towers/sector1.xml",
          "<unit type=\"node\" " + common +
              " damagebysector=\"yes\" sectorangle=\"60\"><effects><positive damage=\"2\" iceRate=\"1\" iceTime=\"1\" "
              "velocityRate=\"0.8\" velocityTime=\"1\"/></effects>" +
              kTowerMachine + "</unit>");
    std::string towers = "<towers digcost=\"10\">";
    for (const char* kind : kTowerKinds)
        towers += std::string("<tower name=\"") + kind + "\"><sell value=\"0.5\"/><cost>10</cost></tower>";
    write(root / "ini/towers.xml", towers + "</towers>");
}

// A creep somewhere along its lane, walking east like the rest.
void spawnCreep(GameBoard& board, int index) {
    // The pointer holds the unit while it is set up; if init fails, returning lets it go
    // unspawned.
    engine::IntrusivePtr<Unit> creep(Unit::create());
    if (!creep->init("ini/units/", "crawler.xml")) return;
    // Creeps go round the four lanes, so 500 creeps make 125 on each.
    const int lane = index % kRoutes;
    // A copy, so moving its first point leaves the board's own route untouched.
    battle::RoutePoints points = board.routes()[lane].main;
    // The start x lands between 40 and 900, spreading the crowd along the lane instead of stacking
    // it at the lane's start.
    points.front().position.x = 40 + engine::random01() * 860;
    creep->mover().setRoute(points);
    creep->pushMove();
    board.spawnUnit(creep.get());
}

// Nearest-rank percentile on a sorted copy. With 3600 values and p 0.95 the index is 3419.55,
// truncated to 3419; p 1.0 gives the last value, the maximum. An empty list gives 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    // 3600 measured steps of 1/60 s simulate 60 s.
    int measured = 3600, warmUp = 120;
    shell::cli::Parser cli("bench_battle", "bench_battle [MEASURED] [WARM_UP]",
                           "Times battle steps of 1/60 s on a crowded board (four roads, 500 creeps that do\n"
                           "not die, 60 towers shooting directly, with bullets and by sector), played\n"
                           "headless as the simulator plays levels.");
    cli.whole("MEASURED", measured, 1, 10000000, "", "steps measured (default 3600)");
    cli.whole("WARM_UP", warmUp, 0, 10000000, "", "steps played first, not measured (default 120)");
    if (auto status = cli.parse(argc, argv)) return *status;

    // mkdtemp rewrites the XXXXXX in place, hence the mutable buffer.
    std::string pattern = (fs::temp_directory_path() / "velmarch-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench_battle: error: cannot make a temporary folder\n");
        return 2;
    }
    const fs::path root = pattern;
    writeLevel(root);

    std::error_code ec;
    // If the link cannot be read, ec is set and the folder string comes out empty.
    const std::string exeFolder = fs::read_symlink("/proc/self/exe", ec).parent_path().string();
    const std::string shipped = shell::findResources("", exeFolder);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(root.string());
    // The shipped images give the units their health bars, as in the game.
    files->setSearchPaths(shipped.empty() ? std::vector<std::string>{root.string()}
                                          : std::vector<std::string>{root.string(), shipped});
    // Saves go inside the temporary folder, so the remove_all at the end takes them too.
    files->setWritablePath((root / "save").string());
    // Every log line is swallowed, so the report is all the run prints.
    engine::setLogSink([](const std::string&, bool) {});
    shell::registerGameTypes();
    battle::BattleRunner::resetBattleServices();

    int status = 0;
    {
        battle::BattleRunOptions options;
        options.maxSeconds = 1e9;
        battle::BattleRunner runner(options);
        std::string error;
        if (!runner.load(&error)) {
            std::fprintf(stderr, "bench_battle: error: %s\n", error.c_str());
            return 2;
        }
        GameBoard& board = runner.board();
        // Creeps are placed directly on the loaded board rather than coming from waves.
        for (int i = 0; i < kCreeps; ++i) spawnCreep(board, i);
        int built = 0;
        for (size_t i = 0; i < std::size(kTowerRowY) * kTowerColumns; ++i) {
            // Each place is selected by name before buildTower is called, and built counts only
            // the calls that succeed.
            runner.view().selectPlace(std::string("p").append(std::to_string(i)));
            if (board.buildTower(kTowerKinds[i % std::size(kTowerKinds)])) ++built;
        }

        // Warm-up steps run untimed, so the measurement starts with towers already firing.
        for (int i = 0; i < warmUp; ++i) runner.step();
        std::vector<double> micros;
        micros.reserve(static_cast<size_t>(measured));
        // shotEffects only grows, so subtracting this value leaves the hits of the measured steps
        // alone.
        const int hitsBefore = runner.view().notices().shotEffects;
        // A fired bullet takes its shooter's side: known by its flag, not its kind.
        auto bulletsInFlight = [&board] {
            int count = 0;
            for (const auto& unit : board.unitList())
                if (unit->isBullet()) ++count;
            return count;
        };
        int mostBullets = 0;
        for (int i = 0; i < measured; ++i) {
            const auto before = Clock::now();
            runner.step();
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
            // Bullets are counted after the timed interval, so the counting does not add to the
            // step times.
            mostBullets = std::max(mostBullets, bulletsInFlight());
        }
        int creeps = 0;
        for (const auto& unit : board.unitList())
            if (unit->kind() == Unit::kCreep) ++creeps;
        double sum = 0;
        for (double m : micros) sum += m;
        // Only the steps themselves, not the counting between them.
        const double wall = sum / 1e6;
        // The number of simulated seconds, e.g. 3600 / 60 = 60, is the base for the hit rate and
        // the speed.
        const double simulated = measured / 60.0;
        std::printf("routes %d, creeps on the field %d, towers %d (direct, bullet, sector), up to %d bullets in flight\n",
                    kRoutes, creeps, built, mostBullets);
        std::printf("hits shown %d (%.0f a second)\n", runner.view().notices().shotEffects - hitsBefore,
                    (runner.view().notices().shotEffects - hitsBefore) / simulated);
        std::printf("steps %d (after %d warm-up), dt 1/60 s, simulated %.1f s in %.3f s wall\n", measured, warmUp,
                    simulated, wall);
        std::printf("per step: mean %.1f us, p95 %.1f us, max %.1f us\n", sum / measured, percentile(micros, 0.95),
                    percentile(micros, 1.0));
        std::printf("speed: %.1f simulated seconds per wall second\n", simulated / wall);
        // Returns 1 unless exactly 501 creeps remain (the 500 placed plus one more) and all 60
        // places got a tower.
        status = creeps == kCreeps + 1 && built == 60 ? 0 : 1;
    }
    // Runs after the runner's scope has ended, so the battle is destroyed before the log sink is
    // restored, UserData released and the temporary folder deleted.
    engine::setLogSink(nullptr);
    UserData::destroyInstance();
    fs::remove_all(root, ec);
    return status;
}
