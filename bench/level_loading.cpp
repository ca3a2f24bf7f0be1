// What entering a level costs: the time from the level loading scene's
// creation to the battle's first frame, on the shipped level with the most
// enemies (or the one given), its atlases decoded in the background as the
// game does, offscreen. The interface atlas is read first, as the title does
// before any level. Frames are paced at 60 a second, as in the window. Reports
// the time (target: under 1 s), the processor time the process spent meanwhile
// (what the time would be on an idle machine, near enough) and the megabytes
// of the atlases queued, as files and as decoded pictures. With
// VELMARCH_BENCH_TRACE set, every frame and arriving picture is timed.
//
//   build/bench_level_loading [RESOURCES] [LEVEL] [normal|hard]   (--help tells more)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/resource.h>

#include "battlescene/GameScene.h"
#include "battlescene/loading/LevelLoadingScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "shell/LevelLauncher.h"
#include "shell/cli/Parser.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// User and system time of every thread of the process: what the loading cost, whatever else the machine ran.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    std::string root = VELMARCH_BENCH_RESOURCES, modeText;
    int level = -1;
    shell::cli::Parser cli("bench_level_loading", "bench_level_loading [RESOURCES] [LEVEL] [normal|hard]",
                           "Times the level loading screen from its creation to the battle's first frame,\n"
                           "with the processor time and the size of the atlases.");
    cli.operand("RESOURCES", root, "the content folder (default: the source tree's Resources)");
    cli.whole("LEVEL", level, 0, 9999, "", "the level (default: the one with the most enemies)");
    cli.choice("MODE", modeText, {"normal", "hard"}, "normal (the default) or hard");
    cli.footer("VELMARCH_BENCH_TRACE=1 in the environment times each frame and each picture as it\n"
               "arrives.");
    if (auto status = cli.parse(argc, argv)) return *status;
    const int mode = modeText == "hard" ? 1 : 0;
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(root);
    // The loading scene counts a replay in the save: a throwaway folder takes it.
    char saveTemplate[] = "/tmp/velmarch-bench-XXXXXX";
    const char* saveDir = mkdtemp(saveTemplate);
    if (!saveDir) {
        std::fprintf(stderr, "bench_level_loading: error: no temporary save folder\n");
        return 1;
    }
    files->setWritablePath(saveDir);
    // The loader names every picture: traced, each line is timed, else they are dropped.
    static Clock::time_point traceStart = Clock::now();
    const bool trace = std::getenv("VELMARCH_BENCH_TRACE") != nullptr;
    engine::setLogSink([trace](const std::string& line, bool) {
        if (trace) std::fprintf(stderr, "%7.3f %s\n", std::chrono::duration<double>(Clock::now() - traceStart).count(), line.c_str());
    });

    engine::Director* director = engine::Director::getInstance();
    auto view = engine::View::createOffscreen(1366, 768);
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    director->runWithScene(engine::Scene::create());
    director->mainLoop(1.0f / 60);
    shell::prepareBattle();

    if (level < 0) {
        int most = -1;
        for (int index = 0; index < 100; ++index) {
            if (!shell::levelExists(index)) continue;
            int total = 0;
            for (const auto& entry : LevelLoadingScene::countEnemies(index, mode)) total += entry.second;
            if (total > most) most = total, level = index;
        }
    }
    if (level < 0 || !shell::levelExists(level)) {
        std::fprintf(stderr, "bench_level_loading: error: no level to load under %s\n", root.c_str());
        return 1;
    }

    const auto start = Clock::now();
    traceStart = start;
    const double cpuStart = cpuSeconds();
    engine::IntrusivePtr<LevelLoadingScene> loading(LevelLoadingScene::create(level, mode));
    if (!loading) {
        std::fprintf(stderr, "bench_level_loading: error: the loading scene of level %d was not made\n", level);
        return 1;
    }
    if (trace) engine::log("loading scene made");
    director->replaceScene(loading.get());
    int frames = 0;
    double atlasesIn = -1;
    auto nextFrame = Clock::now();
    while (!dynamic_cast<GameScene*>(director->getRunningScene()) && frames < 100000) {
        if (trace) engine::log("frame starts");
        director->mainLoop(1.0f / 60);
        ++frames;
        if (trace) engine::log("frame " + std::to_string(frames));
        // Paced as the game's window is, so the frames leave the decoder its share of the machine.
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
        if (atlasesIn < 0 && loading->loader() && loading->loader()->isDone())
            atlasesIn = std::chrono::duration<double>(Clock::now() - start).count();
    }
    director->mainLoop(1.0f / 60);  // the battle's first frame
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    if (!dynamic_cast<GameScene*>(director->getRunningScene())) {
        std::fprintf(stderr, "bench_level_loading: error: the battle did not start\n");
        return 1;
    }

    double fileMb = 0, decodedMb = 0;
    for (const LayerLoader::Atlas& atlas : loading->queuedAtlases()) {
        const std::string picture = atlas.path.substr(0, atlas.path.rfind('.')) + ".png";
        std::error_code ec;
        const auto bytes = fs::file_size(files->fullPathForFilename(picture), ec);
        if (!ec) fileMb += double(bytes) / (1024.0 * 1024.0);
        if (engine::Texture* texture = director->getTextureCache()->getTextureForKey(picture))
            decodedMb += 4.0 * texture->getPixelsWide() * texture->getPixelsHigh() / (1024.0 * 1024.0);
    }
    std::printf("level %d (%s, %d enemies): loading scene to the battle's first frame in %.3f s over %d frames\n",
                level, mode ? "hard" : "normal", loading->creepTotal(), seconds, frames + 1);
    std::printf("processor time of the whole process meanwhile: %.3f s\n", cpu);
    std::printf("atlases: %zu, %.1f MB of files, %.1f MB decoded (RGBA), all in after %.3f s\n",
                loading->queuedAtlases().size(), fileMb, decodedMb, atlasesIn);
    loading = nullptr;
    engine::Director::destroyInstance();
    fs::remove_all(saveDir);
    if (seconds >= 1.0) std::printf("over the 1 s target\n");
    return 0;
}
