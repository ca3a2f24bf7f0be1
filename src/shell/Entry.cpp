#include "shell/Entry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <chrono>
#include <memory>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/View.h"
#include "battle/board/GameBoard.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "battlescene/levelend/BattleExits.h"
#include "campaign/CampaignSeams.h"
#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "shell/AppDelegate.h"
#include "shell/CommandLine.h"
#include "shell/InputScript.h"
#include "shell/Launch.h"
#include "shell/LevelLauncher.h"
#include "shell/Previewer.h"
#include "shell/Services.h"
#include "shell/Settings.h"
#include "shell/desktop/DesktopIdentity.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "platform/ServicePlugin.h"
#include "platform/mlStatistic.h"

#ifndef VELMARCH_INSTALL_RESOURCES
#define VELMARCH_INSTALL_RESOURCES ""
#endif

namespace shell {
namespace fs = std::filesystem;

namespace {
constexpr uint64_t kPreviewScreenshotFrames = 60;

std::string executableFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}
}

std::string findResources(const std::string& given, const std::string& exeFolder) {
    std::error_code ec;
    if (!given.empty()) return fs::is_directory(given, ec) ? fs::absolute(given, ec).lexically_normal().string() : "";
    // Beside the program (the build tree links it there), one folder up, where an
    // install puts it relative to the program (the prefix may have moved), then
    // the install folder the program was built for.
    for (fs::path candidate : {fs::path(exeFolder) / "Resources", fs::path(exeFolder) / ".." / "Resources",
                               fs::path(exeFolder) / ".." / "share" / "velmarch" / "Resources",
                               fs::path(VELMARCH_INSTALL_RESOURCES)}) {
        if (!candidate.empty() && fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
    return "";
}

namespace {
// Plays the chosen levels, prints a line for each and quits when they are all played.
void startAutoplay(const Options& options) {
    AutoPlayer::Options play;
    play.firstLevel = options.firstLevel;
    play.lastLevel = options.lastLevel;
    const auto started = std::chrono::steady_clock::now();
    auto levels = std::make_shared<int>(0);
    play.onLevelPlayed = [levels](const AutoPlayer::LevelReport& report) {
        ++*levels;
        std::printf("%s\n", AutoPlayer::describe(report).c_str());
        std::fflush(stdout);
    };
    play.onFinished = [levels, started](bool campaignPlayed) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("autoplay: %d level%s played in %.1f s%s\n", *levels, *levels == 1 ? "" : "s", wall,
                    campaignPlayed ? "" : ", stopped early");
        std::fflush(stdout);
        if (auto* app = engine::Application::getInstance(); app && !campaignPlayed) app->setExitCode(1);
        engine::Director::getInstance()->end();
    };
    AutoPlayer::create(std::move(play));
}
}

int runGame(const std::vector<std::string>& args) {
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n", wrongCommandLine(parsed.error).c_str());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.showHelp || options.showVersion) { std::fputs(parsed.said.c_str(), stdout); return 0; }

    const std::string exeFolder = executableFolder();
    const std::string resources = findResources(options.resources, exeFolder);
    if (resources.empty()) {
        engine::errorLog("cannot find the game's Resources folder" +
                         (options.resources.empty() ? std::string() : ": " + options.resources));
        return 2;
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resources);
    if (!options.saveDir.empty()) files->setWritablePath(options.saveDir);

    if (options.level >= 0 && !levelExists(options.level)) {
        engine::errorLog("level " + std::to_string(options.level) + " has no map file (" +
                         GameBoard::mapFile(options.level) + ")");
        return 2;
    }
    std::unique_ptr<InputScript> script;
    if (!options.inputScript.empty()) {
        script = std::make_unique<InputScript>(options.inputScript);
        if (!script->ok()) {
            engine::errorLog(script->error());
            return 2;
        }
    }

    engine::View::setHeadless(options.headless);
    applyDesktopIdentity();
    const engine::Size screen = engine::Application::desktopSize();

    int result = 0;
    {
        LaunchHooks hooks;
        hooks.launch = [&] {
            launchSequence(LaunchOptions{exeFolder, options.storeFails});
            // The mode-select dialog starts its level here.
            campaign::LevelStarter::set(startLevel);
            // The battle's pause and level-end screens lead back to the map, also
            // after a battle opened straight from the command line.
            battlescene::BattleExits exits;
            exits.toMap = [] {
                if (MapScene* map = MapScene::create()) engine::Director::getInstance()->replaceScene(map);
            };
            battlescene::setBattleExits(std::move(exits));
        };
        hooks.firstScene = createFirstScene;
        hooks.localize = [](const std::string& key) { return Language::shared().string(key); };
        hooks.flushUserDefaults = [] { UserData::shared().save(); };
        hooks.useFullscreen = useFullscreen;
        hooks.removeLanguageListener = removeLaunchListeners;
        hooks.statisticsSend = [] { mlStatistic::shared().sendAll(); };
        hooks.statisticsEnsure = [] { mlStatistic::shared(); };
        hooks.pauseAudio = [] {
            engine::Audio::getInstance()->pauseAllEffects();
            engine::Audio::getInstance()->pauseBackgroundMusic();
        };
        hooks.resumeAudio = [] {
            engine::Audio::getInstance()->resumeAllEffects();
            engine::Audio::getInstance()->resumeBackgroundMusic();
        };
        // The previewer shows one description instead of the game.
        std::unique_ptr<Previewer> previewer;
        uint64_t frames = options.frames;
        if (!options.preview.empty()) {
            previewer = std::make_unique<Previewer>(previewDescriptionPath(options.preview, resources));
            hooks.launch = [gameLaunch = std::move(hooks.launch)] {
                if (gameLaunch) gameLaunch();
                // The game reads the interface atlas behind its title; a preview starts past it.
                TitleLayer::preloadInterfaceAtlas();
            };
            hooks.firstScene = [&previewer] { return previewer->createScene(); };
            // A picture is taken once the description's appearance has had time to play.
            if (options.headless && !options.screenshot.empty() && frames == 0) frames = kPreviewScreenshotFrames;
        }
        if (options.level >= 0) {
            hooks.launch = [gameLaunch = std::move(hooks.launch)] {
                if (gameLaunch) gameLaunch();
                prepareBattle();
            };
            hooks.firstScene = [&options] { return createLevelScene(options.level, options.mode); };
        }
        if (options.autoplay) {
            // The game starts as usual; the automatic player takes over once the map shows.
            hooks.firstScene = [&options, firstScene = std::move(hooks.firstScene)] {
                engine::Scene* scene = firstScene ? firstScene() : nullptr;
                startAutoplay(options);
                return scene;
            };
        }
        auto app = std::make_unique<AppDelegate>(screen, std::move(hooks));
        if (script) app->setFrameHook([&script](double elapsed) { script->onFrame(elapsed); });
        app->setHeadless(options.headless);
        app->setFrameLimit(frames);
        app->setScreenshotPath(options.screenshot);
        if (!previewer) app->setExecutableFolder(exeFolder);  // the game's exit files are not the previewer's
        if (options.windowWidth > 0) app->setWindowOverride(engine::Size(float(options.windowWidth), float(options.windowHeight)));
        engine::seedRandom(static_cast<unsigned>(std::time(nullptr)));
        result = app->run();
        previewer.reset();  // it holds the scene, which must go before the director
        app.reset();        // its exit steps still ask the language for its listener
        shutdownServices();
    }
    SDL_Quit();
    return result;
}

} // namespace shell
