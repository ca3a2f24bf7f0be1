// A crowded battle on a shipped map, opened through its loading scene as the
// game does (so every unit has its atlas): 300, then 1000, then 3000 enemies
// walking the roads, 30 towers of every kind firing with their shot effects,
// the map picture and the HUD, timed for update, visit and draw. In the same
// run, the same sprites (collected from the scene outside the timing: same
// textures, corners, rotations and colours, in the same global z layers) are
// drawn by raw SDL with SDL_RenderGeometry, one call per texture and layer,
// the fewest SDL allows: the limit the scene's drawing is measured against.
//
//   build/bench_battlescene [FRAMES] [--window [--software]] [--level N] [--creeps N]   (--help tells more)
//
// Headless it draws into a 1366x768 offscreen image; with --window it opens a
// 1366x768 window with SDL's OpenGL renderer, or its software renderer with
// --software (run under Xvfb on a machine without a display).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "battle/board/GameBoard.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/waves/WaveSeams.h"
#include "battlescene/GameLayer.h"
#include "battlescene/GameScene.h"
#include "engine/AutoreleaseScope.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "shell/Launch.h"
#include "shell/cli/Parser.h"
#include "shell/LevelLauncher.h"
#include "shell/cli/Parser.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTowers = 30;
constexpr float kStep = 1.0f / 60;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every visible sprite of the tree in drawing order (local z, then global z), as device quads.
struct Quad {
    Texture* texture;
    BlendMode blend;
    float globalZ;
    Vertex v[4];
};

void collect(Node* node, const AffineTransform& parent, std::vector<Quad>& out) {
    if (!node->isVisible()) return;
    const AffineTransform transform = parent * node->getNodeToParentTransform();
    std::vector<Node*> children;
    for (const auto& child : node->getChildren()) children.push_back(child.get());
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], transform, out);
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        Quad q{sprite->getTexture(), sprite->getBlendMode(), sprite->getGlobalZOrder(), {}};
        sprite->fillQuad(transform, q.v);
        out.push_back(q);
    }
    for (; i < children.size(); ++i) collect(children[i], transform, out);
}

// The raw SDL limit: within each global z layer the quads are grouped by
// texture and blend mode (drawing order inside a layer is given up: that is
// what makes it a limit), and each group is one SDL_RenderGeometry call.
struct RawBatch {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

SDL_BlendMode rawBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Premultiplied:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Disabled: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}

// Made outside the timing, as a program drawing raw SDL would keep its vertices ready.
std::vector<RawBatch> rawBatches(RenderDevice& device, std::vector<Quad> quads) {
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) {
        if (a.globalZ != b.globalZ) return a.globalZ < b.globalZ;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.blend < b.blend;
    });
    std::vector<RawBatch> batches;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        if (i == 0 || q.globalZ != quads[i - 1].globalZ || q.texture != quads[i - 1].texture || q.blend != quads[i - 1].blend)
            batches.push_back({device.nativeTexture(*q.texture), rawBlend(q.blend), {}, {}});
        RawBatch& batch = batches.back();
        const int base = static_cast<int>(batch.vertices.size());
        for (const Vertex& v : q.v) batch.vertices.push_back(reinterpret_cast<const SDL_Vertex&>(v));
        for (int k : kQuad) batch.indices.push_back(base + k);
    }
    return batches;
}

void drawRaw(SDL_Renderer* renderer, bool offscreen, const std::vector<RawBatch>& batches) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const RawBatch& batch : batches) {
        if (!batch.texture) continue;
        SDL_SetTextureBlendMode(batch.texture, batch.blend);
        SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                           batch.indices.data(), static_cast<int>(batch.indices.size()));
    }
    if (offscreen) SDL_RenderFlush(renderer);
    else SDL_RenderPresent(renderer);
}

// Towers along the roads, a little off them, every kind in turn.
void buildTowers(GameLayer& layer) {
    static const char* kinds[] = {"archer", "frost", "tesla", "flame", "mortar", "arcane", "ballista", "poison"};
    GameBoard& board = layer.board();
    const auto& routes = board.routes();
    std::vector<Vec2> path;
    for (const auto& route : routes)
        for (const auto& point : route.main) path.push_back(point.position);
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += path[i].distance(path[i - 1]);
    int built = 0;
    for (int t = 0; t < kTowers; ++t) {
        double along = length * (t + 0.5) / kTowers;
        Vec2 at = path.front(), dir(1, 0);
        for (size_t i = 1; i < path.size(); ++i) {
            const double piece = path[i].distance(path[i - 1]);
            if (along <= piece && piece > 0) {
                dir = (path[i] - path[i - 1]) * (1.0f / static_cast<float>(piece));
                at = path[i - 1] + dir * static_cast<float>(along);
                break;
            }
            along -= piece;
        }
        const float side = t % 2 ? 70.0f : -70.0f;
        battle::TowerPlaceDef place;
        place.position = at + Vec2(-dir.y, dir.x) * side;
        place.position.x = std::clamp(place.position.x, 60.0f, board.mapSize().width - 60);
        place.position.y = std::clamp(place.position.y, 60.0f, board.mapSize().height - 60);
        place.active = true;
        place.name = "bench" + std::to_string(t);
        layer.addTowerPlace(place);
        layer.selectPlace(place.position);
        if (layer.selectedPlace() && board.buildTower(kinds[t % 8])) ++built;
        layer.clearSelectedPlace();
    }
    if (built != kTowers) std::printf("note: %d of %d towers built\n", built, kTowers);
}

int countCreeps(GameBoard& board) {
    int n = 0;
    for (const auto& unit : board.unitList())
        if (unit->kind() == Unit::kCreep) ++n;
    return n;
}

// Enemies that do not die, sent down every road and walked some way along it.
void fillCreeps(GameBoard& board, int target, bool spread) {
    static const char* names[] = {"goblin", "orc", "wolf", "skeleton", "golem"};
    const int routes = static_cast<int>(board.routes().size());
    int n = countCreeps(board);
    for (int i = n; i < target; ++i) {
        battle::WaveSpawn spawn;
        spawn.unitName = names[i % 5];
        spawn.healthRate = 1e6f;
        spawn.routeIndex = routes > 0 ? i % routes : 0;
        board.spawnWaveUnit(spawn);
        if (!spread) continue;
        Unit* unit = board.unitList().back().get();
        const int steps = std::rand() % 1500;
        for (int s = 0; s < steps; ++s) unit->mover().update(kStep);
    }
}

struct Result {
    int creeps = 0;
    double update = 0, visit = 0, draw = 0, raw = 0, drawCalls = 0, rawCalls = 0, quads = 0, creepsSeen = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 200, level = 1, creeps = 0;
    bool window = false, software = false;
    shell::cli::Parser cli("bench_battlescene", "bench_battlescene [FRAMES] [--window [--software]] [--level N] [--creeps N]",
                           "A crowded battle of a shipped level, drawn as the game draws it and by raw SDL\n"
                           "(SDL_RenderGeometry, one call per texture and layer) in the same run, at 300, 1000\n"
                           "and 3000 enemies; prints the times, the ratios and how the update grows.");
    cli.whole("FRAMES", frames, 1, 1000000, "", "frames timed for each crowd (default 200)");
    cli.flag("--window", window, "a real 1366x768 window with SDL's OpenGL renderer (else an offscreen image)");
    cli.flag("--software", software, "the window with SDL's software renderer");
    cli.whole("--level", level, 0, 9999, "N", "the level (default 1)");
    cli.whole("--creeps", creeps, 1, 100000, "N", "one crowd of N enemies in place of the three");
    cli.footer("Without a display run it under Xvfb:\n"
               "  xvfb-run -a -s \"-screen 0 1600x900x24\" bench_battlescene --window\n"
               "  xvfb-run -a -s \"-screen 0 1600x900x24\" bench_battlescene --window --software");
    if (auto status = cli.parse(argc, argv)) return *status;
    const std::vector<int> counts = creeps > 0 ? std::vector<int>{creeps} : std::vector<int>{300, 1000, 3000};
    if (window) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Naming a driver turns batching off unless asked for; the game names none and batches.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::printf("no display: %s\n", SDL_GetError());
            return 1;
        }
    }
    const std::filesystem::path save = std::filesystem::temp_directory_path() /
                                       ("velmarch-bench-battlescene-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(save);
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(VELMARCH_BENCH_RESOURCES);
    files->setWritablePath(save.string());

    Director* director = Director::getInstance();
    auto view = window ? View::createWithRect("bench", Rect(0, 0, 1366, 768)) : View::createOffscreen(1366, 768);
    if (!view) return 1;
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    shell::launchSequence();
    shell::prepareBattle();

    std::srand(7);
    // As the game opens a level: through its loading scene, which reads the atlases of
    // ini/levelloadingscene.xml (interface, towers, enemies, effects) and those the level's
    // waves need, then starts the battle.
    director->runWithScene(Scene::create());
    director->mainLoop(kStep);
    Scene* loading = shell::createLevelScene(level, 0);
    if (!loading) return 1;
    director->replaceScene(loading);
    GameScene* scene = nullptr;
    for (int i = 0; i < 100000 && !scene; ++i) {
        director->mainLoop(kStep);
        scene = dynamic_cast<GameScene*>(director->getRunningScene());
    }
    if (!scene) {
        std::printf("level %d: the battle did not start\n", level);
        return 1;
    }
    for (int i = 0; i < 150; ++i) director->mainLoop(kStep);  // the opening move
    GameLayer* layer = GameLayer::current();
    GameBoard& board = layer->board();
    ScoreCounter& counter = ScoreCounter::shared();
    counter.add(ScoreCounter::kGold, 1000000, false);
    counter.add(ScoreCounter::kLives, 1000000, false);
    buildTowers(*layer);
    board.setBattleStarted();

    Renderer& renderer = *director->getRenderer();
    RenderDevice& device = director->getView()->getDevice();
    SDL_Renderer* sdl = device.sdlRenderer();
    const AffineTransform& root = director->getView()->getDesignToPixels();
    std::vector<Result> results;
    std::vector<Quad> quads;
    for (int creeps : counts) {
        fillCreeps(board, creeps, true);
        for (int i = 0; i < 120; ++i) {  // towers find targets, shots fly, fires burn
            director->mainLoop(kStep);
            fillCreeps(board, creeps, false);
        }
        Result total;
        total.creeps = creeps;
        for (int f = 0; f < frames; ++f) {
            auto t0 = Clock::now();
            director->updateOnly(kStep);
            auto t1 = Clock::now();
            renderer.beginFrame();
            scene->visit(renderer, root, false);
            auto t2 = Clock::now();
            device.clear(Color4B(0, 0, 0, 255));
            renderer.flush(device);
            device.present();
            auto t3 = Clock::now();
            total.update += ms(t1 - t0);
            total.visit += ms(t2 - t1);
            total.draw += ms(t3 - t2);
            total.drawCalls += renderer.lastFrameStats().drawCalls;

            quads.clear();
            collect(scene, root, quads);
            const std::vector<RawBatch> batches = rawBatches(device, quads);
            auto d0 = Clock::now();
            drawRaw(sdl, device.isOffscreen(), batches);
            total.raw += ms(Clock::now() - d0);
            total.quads += static_cast<double>(quads.size());
            total.rawCalls += static_cast<double>(batches.size());

            total.creepsSeen += countCreeps(board);
            fillCreeps(board, creeps, false);
            AutoreleasePool::shared().drain();
        }
        for (double* v : {&total.update, &total.visit, &total.draw, &total.raw, &total.drawCalls, &total.rawCalls,
                          &total.quads, &total.creepsSeen})
            *v /= frames;
        results.push_back(total);
    }
    int towers = 0;
    for (const auto& unit : board.unitList())
        if (unit->kind() == Unit::kTower && !unit->isBullet()) ++towers;

    std::string rendererName = "software";
    if (SDL_Renderer* native = window ? SDL_GetRenderer(director->getView()->getWindow()) : nullptr) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(native, &info) == 0) rendererName = info.name;
    }
    std::printf("battlescene: level %d, %d frames a crowd, 1366x768 %s (SDL renderer \"%s\"), %d towers\n", level, frames,
                window ? "window" : "offscreen", rendererName.c_str(), towers);
    for (const Result& r : results) {
        std::printf("  %4d enemies (%.0f on average, %.0f sprites): update %.3f ms, visit %.3f ms, draw %.3f ms in %.0f calls;"
                    " raw SDL %.3f ms in %.0f calls\n",
                    r.creeps, r.creepsSeen, r.quads, r.update, r.visit, r.draw, r.drawCalls, r.raw, r.rawCalls);
        std::printf("       ratio to raw SDL: draw %.2f, visit + draw %.2f\n", r.draw / r.raw, (r.visit + r.draw) / r.raw);
    }
    for (size_t i = 1; i < results.size(); ++i)
        std::printf("  update at %d / at %d enemies: %.2f (enemies %.2f)\n", results[i].creeps, results[i - 1].creeps,
                    results[i].update / results[i - 1].update,
                    static_cast<double>(results[i].creeps) / results[i - 1].creeps);

    Director::destroyInstance();
    if (window) SDL_Quit();
    std::filesystem::remove_all(save);
    return 0;
}
