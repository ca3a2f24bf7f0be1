// What counters cost: N labels whose numbers change every frame (scores,
// gold, timers), drawn headless into a 1366x768 offscreen image. The glyph
// atlas should be complete after the first frame: no texture made later.
//
//   build-release/bench_labels [FRAMES] [LABELS] [white]   (--help tells more)
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FontAtlas.h"
#include "engine/Label.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "shell/cli/Parser.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
// Turns a steady-clock span into fractional milliseconds, so the sums below keep sub-millisecond
// detail.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of this thread: what a frame costs even when other programs share the cores.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
}

// Exits with the parser's status on a bad or help request, 1 without an offscreen view, 2 when any
// texture appears after the first frame, and 0 otherwise.
int main(int argc, char** argv) {
    int frames = 300, count = 500;
    std::string colour;
    shell::cli::Parser cli("bench_labels", "bench_labels [FRAMES] [LABELS] [white]",
                           "Redraws counters whose numbers change every frame (scores, gold, timers) into a\n"
                           "1366x768 offscreen image and counts the textures made after the first frame.");
    cli.whole("FRAMES", frames, 1, 1000000, "", "frames drawn (default 300)");
    cli.whole("LABELS", count, 1, 100000, "", "counters on the screen (default 500)");
    cli.operand("COLOUR", colour, "white: white text, which needs no colour modulation");
    // A status here means the program stops now, with that status as its exit code.
    if (auto status = cli.parse(argc, argv)) return *status;
    // Any colour word other than "white" is refused, so a misspelt one cannot quietly fall back to
    // coloured text.
    if (!colour.empty() && colour != "white") return cli.wrong("the colour is 'white' or nothing, not '" + colour + "'");
    // White text needs no colour modulation, which the software renderer blits much faster.
    const bool white = colour == "white";

    Director* director = Director::getInstance();
    auto view = View::createOffscreen(1366, 768);
    if (!view) return 1;
    view->setDesignResolutionSize(1366, 768);
    director->setView(view.release());
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    // A grid of counters, as many as fit the screen.
    const int columns = 20, rows = (count + columns - 1) / columns;
    std::vector<Label*> labels;
    for (int i = 0; i < count; ++i) {
        Label* label = Label::createWithTTF("0", FontAtlasCache::kSystemFontFile, 18);
        // Columns are 68 px apart from x = 34, so the twentieth sits at 1326, inside 1366. The
        // rows share 738 px from y = 753 downward: 500 labels make 25 rows 29.52 px apart.
        label->setPosition(34 + float(i % columns) * 68, 768 - 15 - float(i / columns) * (738.0f / float(rows)));
        // Only green varies, from 160 to 255 through i % 96, so coloured labels do not all share
        // one tint.
        if (!white) label->setTextColor(Color4B(255, uint8_t(160 + i % 96), 64, 255));
        scene->addChild(label);
        labels.push_back(label);
    }
    int frame = 0;
    int driver = 0;
    // The address of `driver` only serves as the key for this update; `frame`, `labels` and
    // `count` are captured by reference, so each update sees the frame the loop is on.
    director->getScheduler()->scheduleUpdate(&driver, 0, false, [&](float) {
        // The numbers change every frame and run to five digits: frame 1, label 2 gives (37 +
        // 15838) % 100000 = 15875.
        for (int i = 0; i < count; ++i) labels[size_t(i)]->setString(std::to_string((frame * 37 + i * 7919) % 100000));
    });
    // Entering the scene with a zero step keeps that work out of the first timed frame.
    director->updateOnly(0);  // enter the scene

    Renderer& renderer = *director->getRenderer();
    RenderDevice& device = director->getView()->getDevice();
    const AffineTransform& root = director->getView()->getDesignToPixels();
    double update = 0, visit = 0, draw = 0, cpu = 0, cpuLabels = 0;
    size_t texturesAfterFirst = 0, lettersAfterFirst = 0, glyphs = 0;
    int drawCalls = 0;
    // Wall time is split three ways (update, visit, and clear, flush and present), and thread time
    // is read after the visit and after the present.
    for (frame = 0; frame < frames; ++frame) {
        const double c0 = threadCpuMs();
        auto t0 = Clock::now();
        director->updateOnly(1.0f / 60);
        auto t1 = Clock::now();
        renderer.beginFrame();
        scene->visit(renderer, root, frame == 0);
        auto t2 = Clock::now();
        const double c1 = threadCpuMs();
        device.clear(Color4B(0, 0, 0, 255));
        renderer.flush(device);
        device.present();
        auto t3 = Clock::now();
        const double c2 = threadCpuMs();
        // Draining every frame frees that frame's temporaries, so they do not pile up over the
        // run.
        AutoreleasePool::shared().drain();
        // The counts taken here are the reference that the end of the run is checked against.
        if (frame == 0) {
            texturesAfterFirst = FontAtlasCache::getTextureCount() + director->getTextureCache()->getTextureCount();
            lettersAfterFirst = labels[0]->getFontAtlas()->getLetterCount();
            continue;  // the first frame fills the atlas; it is reported apart
        }
        update += ms(t1 - t0);
        visit += ms(t2 - t1);
        draw += ms(t3 - t2);
        cpuLabels += c1 - c0;
        cpu += c2 - c0;
        // This keeps only the last frame's count, not a sum.
        drawCalls = renderer.lastFrameStats().drawCalls;
    }
    for (Label* label : labels) glyphs += label->getGlyphs().size();
    const size_t texturesAtEnd = FontAtlasCache::getTextureCount() + director->getTextureCache()->getTextureCount();
    const size_t lettersAtEnd = labels[0]->getFontAtlas()->getLetterCount();
    // With one frame nothing is summed; the floor of 1 keeps the averages at zero instead of
    // dividing by zero.
    const int measured = std::max(1, frames - 1);
    update /= measured;
    visit /= measured;
    draw /= measured;
    cpu /= measured;
    cpuLabels /= measured;
    double inkedPixels = 0;
    // The inked area sums each glyph's rectangle, so blank space inside a rectangle counts too.
    for (Label* label : labels)
        for (const auto& g : label->getGlyphs()) inkedPixels += double(g.rect.size.width * g.rect.size.height);

    std::printf("labels: %d %s counters changing every frame, %d frames, 1366x768 offscreen (software renderer)\n", count,
                white ? "white" : "coloured", frames);
    std::printf("  per frame: update %.3f ms, visit %.3f ms, draw %.3f ms, total %.3f ms\n", update, visit, draw,
                update + visit + draw);
    // The device's share is what remains of the frame's thread time after the update and visit.
    std::printf("  processor time per frame: %.3f ms (update + visit %.3f ms, device %.3f ms)\n", cpu, cpuLabels,
                cpu - cpuLabels);
    std::printf("  glyph quads in the last frame: %zu (%.0f pixels), draw calls: %d\n", glyphs, inkedPixels, drawCalls);
    std::printf("  textures after the first frame: %zu, at the end: %zu\n", texturesAfterFirst, texturesAtEnd);
    std::printf("  atlas letters after the first frame: %zu, at the end: %zu\n", lettersAfterFirst, lettersAtEnd);
    // The callback holds references to locals of main, so it is removed before the director goes.
    director->getScheduler()->unscheduleUpdate(&driver);
    Director::destroyInstance();
    // Any texture made after the first frame, for glyphs or anything else, fails the run with
    // status 2.
    return texturesAtEnd == texturesAfterFirst ? 0 : 2;
}
