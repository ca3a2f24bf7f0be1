// How much the scene graph costs over handing the same quads straight to the
// renderer: N moving, rotating, tinted sprites of one atlas, drawn headless
// into a 1366x768 offscreen image.
//
//   build/bench_sprites [FRAMES]   (--help tells more)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "shell/cli/Parser.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
// Fractional milliseconds, so sums over many frames keep their sub-millisecond parts.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Builds a 256x256 atlas and registers its sixteen cells in the shared SpriteFrameCache as
// unit0.png to unit15.png; sprites are created by these names, so this must run before them.
Texture* makeAtlas() {
    // 4x4 frames of 64x64, each a different colour with a lighter border.
    const int size = 256;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cells are numbered row by row: pixel (130, 70) is in column 2, row 1, so frame 6.
            int frame = (y / 64) * 4 + x / 64;
            // Offsets 0-3 and 60-63 within each 64-pixel cell make a four-pixel border.
            bool border = x % 64 < 4 || y % 64 < 4 || x % 64 > 59 || y % 64 > 59;
            uint8_t* p = &rgba[(y * size + x) * 4];
            // Red rises by 16 and green falls by 12 per frame, so frame 15 gives red 240 and green
            // 75, both inside 0-255.
            p[0] = static_cast<uint8_t>(frame * 16);
            p[1] = static_cast<uint8_t>(255 - frame * 12);
            p[2] = border ? 255 : 96;
            p[3] = 255;
        }
    Texture* texture = Texture::createWithPixels(size, size, rgba.data(), "bench-atlas");
    for (int i = 0; i < 16; ++i) {
        // Cell i starts at column i % 4, row i / 4: i = 6 gives origin (128, 64).
        Rect r(float(i % 4 * 64), float(i / 4 * 64), 64, 64);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, r),
                                                        "unit" + std::to_string(i) + ".png");
    }
    return texture;
}

// Sums in milliseconds while running, per-frame averages once run returns; drawCalls is averaged
// the same way.
struct Result { double update, visit, draw, direct, drawCalls; };

Result run(int count, int frames) {
    // Destroying first means each count starts from a fresh director, view and scene.
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto view = View::createOffscreen(1366, 768);
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    Texture* atlas = makeAtlas();
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    struct Mover { Sprite* sprite; Vec2 velocity; float spin; };
    std::vector<Mover> movers;
    // A fixed seed places, tints and moves the sprites the same way on every run.
    std::srand(7);
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("unit" + std::to_string(i % 16) + ".png");
        s->setPosition(float(std::rand() % 1366), float(std::rand() % 768));
        s->setScale(0.5f);
        // As i goes from 0 to 127, red climbs from 128 to 255 and blue falls from 255 to 128, then
        // the pattern repeats.
        s->setColor(Color3B(uint8_t(128 + i % 128), 255, uint8_t(255 - i % 128)));
        scene->addChild(s);
        // Velocity is -100 to 99 per axis per second and spin -180 to 179 degrees per second.
        movers.push_back({s, Vec2(float(std::rand() % 200 - 100), float(std::rand() % 200 - 100)), float(std::rand() % 360 - 180)});
    }
    // The game's units move themselves from their update; one callback stands for them.
    int driver = 0;
    // The address of driver is only the key for this update and for unscheduling it; the callback
    // holds movers by reference, so it is unscheduled before run returns.
    director->getScheduler()->scheduleUpdate(&driver, 0, false, [&](float dt) {
        for (auto& m : movers) {
            Vec2 p = m.sprite->getPosition() + m.velocity * dt;
            // The axis turns back once the step leaves the screen; the position is still set to
            // the step, and the next steps bring it back.
            if (p.x < 0 || p.x > 1366) m.velocity.x = -m.velocity.x;
            if (p.y < 0 || p.y > 768) m.velocity.y = -m.velocity.y;
            m.sprite->setPosition(p);
            m.sprite->setRotation(m.sprite->getRotation() + m.spin * dt);
        }
    });
    // A zero step enters the scene before any timing, so frame 0 does not pay for entering.
    director->updateOnly(0);  // enter the scene

    Renderer& renderer = *director->getRenderer();
    RenderDevice& device = director->getView()->getDevice();
    // Both the scene and the direct quads use this transform, so both paths put the same pixels on
    // screen.
    const AffineTransform& root = director->getView()->getDesignToPixels();
    Result total{};
    // Sized once: four vertices and six indices per sprite, overwritten each frame.
    std::vector<Vertex> vertices(size_t(count) * 4);
    std::vector<int> indices(size_t(count) * 6);
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        director->updateOnly(1.0f / 60);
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

        // The same quads, built outside the timing, sent in one call.
        for (int i = 0; i < count; ++i) {
            Vertex q[4];
            // The quad comes from the same root and node transform the scene's visit uses, and
            // building it is left out of the direct time.
            movers[i].sprite->fillQuad(root * movers[i].sprite->getNodeToParentTransform(), q);
            for (int k = 0; k < 4; ++k) vertices[size_t(i) * 4 + k] = q[k];
            // Two triangles share vertices 1 and 2: sprite 3 gets indices 12, 13, 14, 14, 13, 15.
            static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 6; ++k) indices[size_t(i) * 6 + k] = i * 4 + kQuad[k];
        }
        auto d0 = Clock::now();
        device.clear(Color4B(0, 0, 0, 255));
        device.drawTriangles(atlas, BlendMode::Normal, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
        device.present();
        total.direct += ms(Clock::now() - d0);
        // Releases the objects autoreleased during the frame.
        AutoreleasePool::shared().drain();
    }
    // The parser only accepts 1 to 1000000 frames, so frames is never zero here.
    for (double* v : {&total.update, &total.visit, &total.draw, &total.direct, &total.drawCalls}) *v /= frames;
    director->getScheduler()->unscheduleUpdate(&driver);
    Director::destroyInstance();
    return total;
}
}

int main(int argc, char** argv) {
    int frames = 60;
    shell::cli::Parser cli("bench_sprites", "bench_sprites [FRAMES]",
                           "Draws 1,000 and 10,000 moving, rotating, tinted sprites of one atlas into a\n"
                           "1366x768 offscreen image and compares the scene graph (update, visit, draw)\n"
                           "with the same quads sent straight to the renderer.");
    cli.whole("FRAMES", frames, 1, 1000000, "", "frames drawn for each count (default 60)");
    if (auto status = cli.parse(argc, argv)) return *status;
    std::printf("sprites: %d frames each, 1366x768 offscreen (software renderer)\n", frames);
    std::printf("%8s %10s %10s %10s %12s %12s %8s %10s\n", "N", "update", "visit", "draw", "scene total", "direct", "ratio", "draw calls");
    for (int n : {1000, 10000}) {
        Result r = run(n, frames);
        // The ratio divides these three phases by the direct time.
        double scene = r.update + r.visit + r.draw;
        std::printf("%8d %8.3fms %8.3fms %8.3fms %10.3fms %10.3fms %8.2f %10.0f\n", n, r.update, r.visit, r.draw, scene,
                    r.direct, scene / r.direct, r.drawCalls);
        std::printf("         update + visit without drawing: %.3f ms\n", r.update + r.visit);
    }
    return 0;
}
