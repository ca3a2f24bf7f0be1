// A crowded battle on a shipped map, opened through its loading scene as the
// game does (so every unit has its atlas): 300 enemies walking the roads, 30 towers
// of every kind firing with their shot effects, the map picture and the HUD,
// timed for update, visit and draw; then the same sprites, collected from the
// scene outside the timing, submitted straight to the device as a baseline.
//
//   build/bench_battlescene [FRAMES] [--window] [--level N]   (--help tells more)
//
// Headless it draws into a 1366x768 offscreen image; with --window it opens a
// 1366x768 window with SDL's OpenGL renderer (run under Xvfb on a machine
// without a display).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "shell/LevelLauncher.h"
#include "shell/cli/Parser.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCreeps = 300;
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

// Quads of one texture and blend mode that follow each other go in one call.
void submitStraight(RenderDevice& device, const std::vector<Quad>& quads, std::vector<Vertex>& vertices,
                    std::vector<int>& indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    size_t begin = 0;
    while (begin < quads.size()) {
        size_t end = begin;
        vertices.clear();
        indices.clear();
        while (end < quads.size() && quads[end].texture == quads[begin].texture && quads[end].blend == quads[begin].blend) {
            const int base = static_cast<int>(vertices.size());
            vertices.insert(vertices.end(), quads[end].v, quads[end].v + 4);
            for (int k : kQuad) indices.push_back(base + k);
            ++end;
        }
        device.drawTriangles(quads[begin].texture, quads[begin].blend, vertices.data(), static_cast<int>(vertices.size()),
                             indices.data(), static_cast<int>(indices.size()));
        begin = end;
    }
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
void fillCreeps(GameBoard& board, bool spread) {
    static const char* names[] = {"goblin", "orc", "wolf", "skeleton", "golem"};
    const int routes = static_cast<int>(board.routes().size());
    int n = countCreeps(board);
    for (int i = n; i < kCreeps; ++i) {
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
    double update = 0, visit = 0, draw = 0, direct = 0, drawCalls = 0, directCalls = 0, quads = 0, triangles = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, level = 1;
    bool window = false;
    shell::cli::Parser cli("bench_battlescene", "bench_battlescene [FRAMES] [--window] [--level N]",
                           "Opens a level through its loading scene, as the game does, crowds it (300\n"
                           "enemies, 30 towers firing) and times update, visit and draw against the same\n"
                           "sprites sent straight to SDL; headless into a 1366x768 offscreen image.");
    cli.whole("FRAMES", frames, 1, 1000000, "", "frames drawn (default 600)");
    cli.flag("--window", window, "a real window with SDL's OpenGL renderer");
    cli.whole("--level", level, 0, 9999, "N", "the level (default 1)");
    cli.footer("Without a display run the window under Xvfb, with SDL_RENDER_DRIVER=software\n"
               "SDL_FRAMEBUFFER_ACCELERATION=0 before it for the software renderer the game picks\n"
               "on such a display:\n"
               "  $ xvfb-run -a -s \"-screen 0 1600x900x24\" bench_battlescene 600 --window");
    if (auto status = cli.parse(argc, argv)) return *status;
    if (window) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // Naming a driver turns batching off unless asked for; the game names none and batches.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::printf("no display: %s\n", SDL_GetError());
            return 1;
        }
    }
    const std::filesystem::path save = std::filesystem::temp_directory_path() / "velmarch-bench-battlescene";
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
    fillCreeps(board, true);
    for (int i = 0; i < 120; ++i) {  // towers find targets, shots fly, fires burn
        director->mainLoop(kStep);
        fillCreeps(board, false);
    }

    Renderer& renderer = *director->getRenderer();
    RenderDevice& device = director->getView()->getDevice();
    const AffineTransform& root = director->getView()->getDesignToPixels();
    Result total;
    std::vector<Quad> quads;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    int creepsSeen = 0;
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
        total.triangles += renderer.lastFrameStats().triangles;

        quads.clear();
        collect(scene, root, quads);
        std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.globalZ < b.globalZ; });
        auto d0 = Clock::now();
        device.clear(Color4B(0, 0, 0, 255));
        submitStraight(device, quads, vertices, indices);
        device.present();
        total.direct += ms(Clock::now() - d0);
        total.quads += static_cast<double>(quads.size());
        int calls = 0;
        for (size_t i = 0; i < quads.size(); ++i)
            if (i == 0 || quads[i].texture != quads[i - 1].texture || quads[i].blend != quads[i - 1].blend) ++calls;
        total.directCalls += calls;

        creepsSeen += countCreeps(board);
        fillCreeps(board, false);
        AutoreleasePool::shared().drain();
    }
    for (double* v : {&total.update, &total.visit, &total.draw, &total.direct, &total.drawCalls, &total.directCalls, &total.quads, &total.triangles})
        *v /= frames;
    int towers = 0;
    for (const auto& unit : board.unitList())
        if (unit->kind() == Unit::kTower && !unit->isBullet()) ++towers;

    std::string rendererName = "software";
    if (SDL_Renderer* native = window ? SDL_GetRenderer(director->getView()->getWindow()) : nullptr) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(native, &info) == 0) rendererName = info.name;
    }
    std::printf("battlescene: level %d, %d frames, 1366x768 %s (SDL renderer \"%s\")\n", level, frames,
                window ? "window" : "offscreen", frames > 0 ? rendererName.c_str() : "");
    std::printf("  %d towers, %.0f enemies on average, %.0f sprites a frame\n", towers,
                static_cast<double>(creepsSeen) / frames, total.quads);
    std::printf("  update %.3f ms, visit %.3f ms, draw %.3f ms (%.0f draw calls, %.0f triangles)\n", total.update,
                total.visit, total.draw, total.drawCalls, total.triangles);
    const double sceneTotal = total.update + total.visit + total.draw;
    std::printf("  scene %.3f ms a frame (%.0f fps); update + visit %.3f ms\n", sceneTotal, 1000.0 / sceneTotal,
                total.update + total.visit);
    std::printf("  straight submission %.3f ms (%.0f draw calls); scene draw / straight %.2f, visit + draw / straight %.2f\n",
                total.direct, total.directCalls, total.draw / total.direct, (total.visit + total.draw) / total.direct);

    Director::destroyInstance();
    if (window) SDL_Quit();
    std::filesystem::remove_all(save);
    return 0;
}
