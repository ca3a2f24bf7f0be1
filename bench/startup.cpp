// Start-up as the player meets it: from the process start to the first drawn
// frame of the title, and from there to the campaign map answering input
// (the preload and the title's own short animations included); then the peak
// resident memory with the map shown.
//
//   build-release/bench_startup [--window] [--first-frame] [SAVE]   (--help tells more)
//
// Headless (the default) draws offscreen at a fixed 1/60 s step, so its wall
// time is the work alone and the title's animation time is told apart. With
// --window it opens a real window (under Xvfb on a machine without a screen)
// and runs on the clock at 60 frames a second, as the game does.
// --first-frame stops after the first frame (to profile that part alone).
// Uses the source tree's Resources; the save folder defaults to a fresh temporary one.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/View.h"
#include "ml/widgets/ScrollMenu.h"
#include "shell/Launch.h"
#include "shell/cli/Parser.h"

using Clock = std::chrono::steady_clock;

namespace {
const Clock::time_point processStart = Clock::now();  // static initialisation: as early as this program gets
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
// The process's processor time: on a busy machine the wall clock also counts the waits for a core.
double cpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }
constexpr float kStep = 1.0f / 60;

bool mapReady(engine::Director* director) {
    auto* map = dynamic_cast<MapScene*>(director->getRunningScene());
    return map && map->getMapLayer() && map->getMapLayer()->flags().menu()->isEnabled();
}
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool window = false;
    bool firstFrameOnly = false;
    std::string saveFolder;
    shell::cli::Parser cli("bench_startup", "bench_startup [--window] [--first-frame] [SAVE]",
                           "Times the start as a player meets it: from the process start to the title's\n"
                           "first frame, from there to the campaign map answering input, and the peak\n"
                           "resident memory on the map, in wall and processor time.");
    cli.flag("--window", window, "a real window on the clock at 60 frames a second (under Xvfb without a screen)");
    cli.flag("--first-frame", firstFrameOnly, "stop after the first frame");
    cli.operand("SAVE", saveFolder, "the save folder (default: a fresh temporary one)");
    if (auto status = cli.parse(argc, argv)) return *status;
    fs::path save = saveFolder;
    const bool freshSave = save.empty();
    if (freshSave) {
        save = fs::temp_directory_path() / "velmarch_bench_startup";
        fs::remove_all(save);
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(VELMARCH_BENCH_RESOURCES);
    files->setWritablePath(save.string());

    // Where the first frame's time goes, step by step.
    struct Mark { const char* what; double ms; double cpu; };
    std::vector<Mark> marks;
    auto mark = [&](const char* what) { marks.push_back({what, msSince(processStart), cpuMs()}); };
    mark("process start to main");

    engine::View::setHeadless(!window);
    if (window && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::printf("no window: %s\n", SDL_GetError());
        return 1;
    }
    engine::Audio::getInstance()->openInBackground();  // as the game does
    if (window) mark("video subsystem");
    shell::launchSequence();
    mark("launch sequence");
    engine::Director* director = engine::Director::getInstance();
    auto view = window ? engine::View::createWithRect("Velmarch", engine::Rect(0, 0, 1366, 768))
                       : engine::View::createOffscreen(1366, 768);
    if (!view) return 1;
    mark(window ? "window and renderer" : "offscreen view");
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    director->runWithScene(shell::createFirstScene());
    mark("title scene built");

    // One frame of the loop: the window's events, the scene, and in a window the wait for the next frame.
    Clock::time_point nextFrame = Clock::now();
    auto frame = [&] {
        if (window) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
        }
        director->mainLoop(window ? 0.0f : kStep);
        if (!window) return;
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
        const Clock::time_point now = Clock::now();
        if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
        else nextFrame = now;
    };
    director->mainLoop(window ? 0.0f : kStep);
    const double firstFrame = msSince(processStart);
    const double firstFrameCpu = cpuMs();
    mark("first frame drawn");

    const Clock::time_point titleShown = Clock::now();
    nextFrame = titleShown;
    int frames = 0;
    while (!firstFrameOnly && frames < 60 * 30 && !mapReady(director)) {
        frame();
        ++frames;
    }
    if (!firstFrameOnly && !mapReady(director)) {
        std::printf("the map never opened\n");
        return 1;
    }
    const double toMap = msSince(titleShown);
    const double toMapCpu = cpuMs() - firstFrameCpu;
    if (!firstFrameOnly)
        for (int i = 0; i < 60; ++i) frame();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s, 1366x768\n", window ? "in a window" : "headless");
    std::printf("first title frame: %.1f ms after start (%.1f ms of processor time)\n", firstFrame, firstFrameCpu);
    double lastMs = 0, lastCpu = 0;
    for (const Mark& m : marks) {
        std::printf("  %-24s %7.1f ms (%.1f ms of processor time)\n", m.what, m.ms - lastMs, m.cpu - lastCpu);
        lastMs = m.ms;
        lastCpu = m.cpu;
    }
    if (firstFrameOnly)
        std::printf("(stopped after the first frame)\n");
    else if (window)
        std::printf("title to map interactive: %.1f ms, %d frames (%.1f ms of processor time)\n", toMap, frames, toMapCpu);
    else
        std::printf("title to map interactive: %.1f ms of work over %d steps (%.1f ms of processor time; %.2f s of "
                    "game time, mostly the title's animations)\n", toMap, frames, toMapCpu, frames / 60.0);
    std::printf("peak resident memory%s: %.1f MB\n", firstFrameOnly ? "" : " on the map", usage.ru_maxrss / 1024.0);
    engine::Director::destroyInstance();
    if (window) SDL_Quit();
    if (freshSave) fs::remove_all(save);
    return 0;
}
