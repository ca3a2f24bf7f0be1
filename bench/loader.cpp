// How long building a screen from its description takes: a description of
// 300 nodes (sprites, labels, menu items, with a template, actions and
// events) built 1,000 times.
//
//   build-release/bench_loader [BUILDS]   (--help tells more)
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/AutoreleaseScope.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "shell/GameTypes.h"
#include "shell/cli/Parser.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// The screen has 30 groups of ten nodes each (the group, three sprites, three texts, a menu and
// its two items), which gives the 300 of the help text. The root, and whatever its template adds,
// come on top.
std::string description() {
    std::ostringstream xml;
    xml << R"(<node type="layerext" name="screen" template="ini/bench/base.xml">
  <actions><action name="pulse" value="RepeatForever[Sequence[ScaleTo[0.2,1.1,1.1],ScaleTo[0.2,1,1]]]"/>
           <action name="show" value="Sequence[FadeIn[0.3],DelayTime[0.5..1]]"/></actions>
  <events><list name="appearance"><runaction action="pulse"/><playsound sound="##sound_button##"/></list></events>
  <paramcollection><title value="Bench"/></paramcollection>
  <children>
)";
    for (int group = 0; group < 30; ++group) {
        // Each group gets its own offset from the frame's centre, so no two groups share a
        // position.
        xml << "    <node type=\"node\" name=\"group" << group << "\" pos=\"frame:0.5x0.5add:" << group << "x" << group
            << "\" scale=\"1x1\">\n      <children>\n";
        for (int i = 0; i < 3; ++i)
            xml << "        <node type=\"sprite\" name=\"icon" << i << "\" image=\"images/bench.png\" pos=\"" << i * 20
                << "x0\" opacity=\"200\" color=\"ffcc00\" center=\"0.5x0.5\"/>\n";
        for (int i = 0; i < 3; ++i)
            xml << "        <node type=\"text\" name=\"label" << i << "\" text=\"Bench\" fontttf=\"fonts/none.ttf\" fontsize=\"18\" pos=\"0x"
                << i * 20 << "\" textalign=\"center\"/>\n";
        xml << "        <node type=\"menu\" name=\"menu\" pos=\"0x0\"><children>\n";
        for (int i = 0; i < 2; ++i)
            xml << "          <node type=\"menuitem\" name=\"item" << i << "\" imageN=\"images/bench.png\" imageS=\"images/bench.png\" "
                << "pos=\"" << i * 50 << "x40\" callback=\"runevent:appearance\"/>\n";
        xml << "        </children></node>\n      </children>\n    </node>\n";
    }
    xml << "  </children>\n</node>\n";
    return xml.str();
}

// Counts the node itself and every descendant, depth first, so the report shows what was actually
// built.
int countNodes(engine::Node* node) {
    int n = 1;
    for (auto& child : node->getChildren()) n += countNodes(child.get());
    return n;
}
}

int main(int argc, char** argv) {
    int builds = 1000;
    shell::cli::Parser cli("bench_loader", "bench_loader [BUILDS]",
                           "Builds a screen of 300 nodes (sprites, labels, menu items, with a template,\n"
                           "actions and events) from its description, again and again.");
    // Builds run from 1 to 10,000,000; the averages below divide by this count.
    cli.whole("BUILDS", builds, 1, 10000000, "", "builds timed (default 1000)");
    if (auto status = cli.parse(argc, argv)) return *status;
    // The made-up content folder has no texts and no fonts: the warnings about them say nothing here.
    if (!engine::isDebugLogEnabled()) engine::setLogLevel(engine::LogLevel::error);
    // The folder is made afresh under the temporary directory and removed at the end.
    fs::path root = fs::temp_directory_path() / "velmarch_bench_loader";
    fs::create_directories(root / "ini/bench");
    fs::create_directories(root / "images");
    {
        // One small RGBA picture serves every sprite and menu item, so image loading stays a small
        // part of each build.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xff8040ff);
        IMG_SavePNG(s, (root / "images/bench.png").c_str());
        SDL_FreeSurface(s);
    }
    // This is the file named by the root's `template` attribute: it adds a background sprite.
    std::ofstream(root / "ini/bench/base.xml") << R"(<node type="layerext" pos="0x0"><children>
        <node type="sprite" name="background" image="images/bench.png" strech="frame:1x1:xy"/></children></node>)";
    const std::string text = description();
    // Written once; each build reads it back, so reading the file is part of the parse time.
    std::ofstream(root / "ini/bench/screen.xml") << text;

    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    // The types are registered before the first build.
    shell::registerGameTypes();

    // Processor time of this thread as well as wall time: the machine may be busy.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    int nodes = 0;
    double parseMs = 0, buildMs = 0;
    const double cpuStart = cpuMs();
    // Each build gets its own autorelease scope, so one build's temporaries are released before
    // the next starts.
    for (int i = 0; i < builds; ++i) {
        engine::AutoreleaseScope scope;
        auto t0 = Clock::now();
        pugi::xml_document doc;
        // Reading and parsing are timed apart from building, which is what the percentage reports.
        xmlLoader::readDescription("ini/bench/screen.xml", doc);
        auto t1 = Clock::now();
        auto node = xmlLoader::load_node(doc.document_element());
        auto t2 = Clock::now();
        parseMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        buildMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // Nodes are counted only once, on the first build; a build that returns nothing counts 0.
        if (i == 0) nodes = node ? countNodes(node.get()) : 0;
    }
    const double cpuTotal = cpuMs() - cpuStart;
    double total = parseMs + buildMs;
    std::printf("loader: %d nodes per build, %d builds\n", nodes, builds);
    // Milliseconds times 1000 over the builds give microseconds per build: 500 ms over 1000 builds
    // is 500 us.
    std::printf("  %.1f us per build (%.1f us reading and parsing XML = %.0f%%, %.1f us building)\n",
                total * 1000 / builds, parseMs * 1000 / builds, 100 * parseMs / total, buildMs * 1000 / builds);
    std::printf("  %.1f us of processor time per build\n", cpuTotal * 1000 / builds);
    // The director goes before its resource folder is deleted.
    engine::Director::destroyInstance();
    fs::remove_all(root);
    return 0;
}
