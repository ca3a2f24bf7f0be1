// Start-up: from the process start to the first drawn frame of the title, and
// from there to the campaign map answering input (preload included), headless
// at a fixed 1/60 s step; then the peak resident memory with the map shown.
//
//   build-release/bench_startup [save folder]
// Uses the source tree's Resources; the save folder defaults to a fresh temporary one.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "campaign/MapLayer.h"
#include "campaign/MapScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/View.h"
#include "ml/widgets/ScrollMenu.h"
#include "shell/Launch.h"

using Clock = std::chrono::steady_clock;

namespace {
const Clock::time_point processStart = Clock::now();  // static initialisation: as early as this program gets
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path save = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "velmarch_bench_startup";
    if (argc <= 1) fs::remove_all(save);
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(VELMARCH_BENCH_RESOURCES);
    files->setWritablePath(save.string());

    engine::View::setHeadless(true);
    shell::launchSequence();
    engine::Director* director = engine::Director::getInstance();
    auto view = engine::View::createOffscreen(1366, 768);
    if (!view) return 1;
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    director->runWithScene(shell::createFirstScene());
    director->mainLoop(1.0f / 60);
    const double firstFrame = msSince(processStart);

    const Clock::time_point titleShown = Clock::now();
    int frames = 0;
    MapScene* map = nullptr;
    while (frames < 60 * 30) {
        director->mainLoop(1.0f / 60);
        ++frames;
        map = dynamic_cast<MapScene*>(director->getRunningScene());
        if (map && map->getMapLayer() && map->getMapLayer()->getFlagsMenu()->isEnabled()) break;
    }
    if (!map) {
        std::printf("the map never opened\n");
        return 1;
    }
    const double toMap = msSince(titleShown);
    // The title waits for its own animations (about 2.1 s of game time at 60 steps a second);
    // the rest is the work of loading and building.
    for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first title frame: %.1f ms after start\n", firstFrame);
    std::printf("title to map interactive: %.1f ms wall, %d frames (%.2f s of game time)\n", toMap, frames,
                frames / 60.0);
    std::printf("peak resident memory on the map: %.1f MB\n", usage.ru_maxrss / 1024.0);
    engine::Director::destroyInstance();
    return 0;
}
