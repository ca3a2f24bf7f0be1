// The garage with a large inventory: opening it with 200 items until its first
// frame is drawn (target under 100 ms), and the one-second timer update with
// 500 items, 50 of them merging (target under 0.2 ms an update). Each is
// shown beside a baseline measured in the same run: opening the garage with
// no gear, and a timer update with no timer running.
//
//   build-release/bench_garage [save folder]
//
// Headless, offscreen at 1366x768, over the source tree's Resources; the save
// folder defaults to a fresh temporary one.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "campaign/gear/GearItem.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/inventory/InventoryScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/View.h"
#include "ml/resources/ImageManager.h"
#include "ml/store/UserData.h"
#include "shell/Launch.h"

using Clock = std::chrono::steady_clock;

namespace {
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

const char* const kKinds[] = {"power", "rate", "radius", "crit", "critvalue"};

// Fills the inventory with `count` items of mixed kinds and levels (few stack).
void fill(int count) {
    InventoryGear& inventory = InventoryGear::shared();
    while (!inventory.items().empty()) inventory.removeGear(inventory.items().back().get());
    inventory.setCapacity(count + 10);
    for (int i = 0; i < count; ++i) inventory.addGear(kKinds[i % 5], 1 + static_cast<unsigned>(i / 5 % 10));
}

// Milliseconds from building the garage to its first drawn frame, best of `runs`.
double openGarage(engine::Director* director, int runs) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        InventoryScene* scene = InventoryScene::create();
        director->pushScene(scene);
        director->mainLoop(1.0f / 60);
        best = std::min(best, msSince(start));
        director->popScene();
        director->mainLoop(1.0f / 60);
    }
    return best;
}

// Milliseconds of one timer update, averaged over `updates`.
double timerUpdate(int updates) {
    InventoryGear& inventory = InventoryGear::shared();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < updates; ++i) inventory.updateTimers();
    return msSince(start) / updates;
}
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path save;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: bench_garage [save folder]\n");
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
        save = argv[i];
    }
    const bool freshSave = save.empty();
    if (freshSave) {
        save = fs::temp_directory_path() / ("velmarch_bench_garage_" + std::to_string(getpid()));
        fs::remove_all(save);
    }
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
    // What the title preloads before the map, and so before any garage.
    ImageManager::shared().loadAtlas("images/images.plist", "images");

    fill(0);
    openGarage(director, 2);  // the atlases and descriptions are read once
    const double emptyOpen = openGarage(director, 5);
    fill(200);
    const double fullOpen = openGarage(director, 5);

    fill(500);
    const double idleUpdate = timerUpdate(2000);
    // Fifty merges running: the update works their time out (they stay running for the second).
    InventoryGear& inventory = InventoryGear::shared();
    int merging = 0;
    for (const auto& item : inventory.items()) {
        if (merging == 50) break;
        if (item->isIdle() && inventory.upgradePartner(item.get()) && inventory.upgradeGear(item.get())) ++merging;
    }
    const double busyUpdate = timerUpdate(2000);

    std::printf("headless, 1366x768\n");
    std::printf("garage to first frame, no gear:    %7.2f ms\n", emptyOpen);
    std::printf("garage to first frame, 200 items:  %7.2f ms (%.1fx the empty garage; target < 100 ms)\n", fullOpen,
                fullOpen / emptyOpen);
    std::printf("timer update, 500 items, none busy: %7.4f ms\n", idleUpdate);
    std::printf("timer update, 500 items, %d busy:  %7.4f ms (%.1fx; target < 0.2 ms)\n", merging, busyUpdate,
                busyUpdate / idleUpdate);
    engine::Director::destroyInstance();
    if (freshSave) fs::remove_all(save);
    return 0;
}
