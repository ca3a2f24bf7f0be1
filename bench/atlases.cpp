// What a level's atlases cost: every atlas under Resources/images (what the
// level loading scene queues: interface, towers, creeps, effects, splash,
// lightning) and the level's map picture, decoded asynchronously through the
// engine's texture cache as the loading scene does, then their frames
// registered. Reports the time until the last one arrived and the peak
// resident memory of the process (targets: under 1 s, under 150 MB).
//
//   build/bench_atlases [RESOURCES] [MAP]   (--help tells more)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "shell/cli/Parser.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// VmRSS or VmHWM of this process, in MB.
double memoryMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size() + 1)) / 1024.0;
    return 0;
}
}

int main(int argc, char** argv) {
    std::string root = VELMARCH_BENCH_RESOURCES, map = "images/maps/map1.jpg";
    shell::cli::Parser cli("bench_atlases", "bench_atlases [RESOURCES] [MAP]",
                           "Decodes every atlas under RESOURCES/images and a level's map picture through the\n"
                           "engine's asynchronous texture cache, as the level loading scene does, and\n"
                           "reports the time until the last arrived and the peak resident memory.");
    cli.operand("RESOURCES", root, "the content folder (default: the source tree's Resources)");
    cli.operand("MAP", map, "the map picture, under RESOURCES (default: images/maps/map1.jpg)");
    if (auto status = cli.parse(argc, argv)) return *status;
    std::error_code ec;
    if (!fs::is_directory(fs::path(root) / "images", ec)) return cli.wrong("no images folder in '" + root + "'");
    FileUtils::getInstance()->setResourceRoot(root);

    Director* director = Director::getInstance();
    auto view = View::createOffscreen(1366, 768);
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    const double before = memoryMb("VmRSS:");

    std::vector<std::string> atlases;
    for (auto& entry : fs::directory_iterator(fs::path(root) / "images", ec))
        if (entry.path().extension() == ".plist") atlases.push_back("images/" + entry.path().filename().string());
    std::vector<std::string> images;
    for (auto& atlas : atlases) images.push_back(atlas.substr(0, atlas.size() - 6) + ".png");
    if (FileUtils::getInstance()->isFileExist(map)) images.push_back(map);
    if (images.empty()) {
        std::fprintf(stderr, "bench_atlases: error: no atlases under %s/images\n", root.c_str());
        return 1;
    }

    auto cache = SpriteFrameCache::createPrivate();
    size_t arrived = 0, frames = 0;
    double pixels = 0;
    const auto start = Clock::now();
    for (size_t i = 0; i < images.size(); ++i) {
        director->getTextureCache()->addImageAsync(images[i], [&, i](Texture* texture) {
            ++arrived;
            if (!texture) {
                std::fprintf(stderr, "bench_atlases: error: %s did not load\n", images[i].c_str());
                return;
            }
            pixels += double(texture->getPixelsWide()) * texture->getPixelsHigh();
            if (i < atlases.size() && cache->addSpriteFramesWithFile(atlases[i], texture)) frames = cache->size();
        });
    }
    while (arrived < images.size()) director->mainLoop(1.0f / 60);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Drawn once, so textures that upload lazily are counted too.
    director->mainLoop(1.0f / 60);
    std::printf("%zu pictures (%zu atlases, %zu frames, %.1f Mpixels) decoded in %.3f s\n", images.size(),
                atlases.size(), frames, pixels / 1e6, seconds);
    std::printf("resident: %.1f MB before, %.1f MB after, peak %.1f MB\n", before, memoryMb("VmRSS:"),
                memoryMb("VmHWM:"));
    cache.reset();
    Director::destroyInstance();
    return 0;
}
