/*
 * Runs the application's start-up, background and exit steps through the optional LaunchHooks. It
 * always calls launch first, then opens the window, then sets the design resolution, then shows
 * the first scene. Going to the background sends the accumulated statistics and pauses animation
 * and audio, and coming back reverses this. The destructor runs the exit steps.
 */
#include "shell/AppDelegate.h"

#include <filesystem>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "shell/WindowSize.h"

namespace shell {

AppDelegate::AppDelegate(const engine::Size& screen, LaunchHooks hooks) : screen_(screen), hooks_(std::move(hooks)) {}

// The exit steps run however the application ends, so long as the delegate is destroyed.
AppDelegate::~AppDelegate() { runExitSteps(); }

bool AppDelegate::applicationDidFinishLaunching() {
    // launch runs before createWindow, so the localize and useFullscreen hooks used there run
    // after it.
    if (hooks_.launch) hooks_.launch();
    createWindow();

    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    // Without a view (createWindow gave up), start-up reports failure and no scene is shown.
    if (!view) return false;
    engine::Size design = designResolutionFor(view->getFrameSize());
    view->setDesignResolutionSize(design.width, design.height);

    // A null scene from firstScene is not run, but launching still counts as done.
    engine::Scene* scene = hooks_.firstScene ? hooks_.firstScene() : engine::Scene::create();
    if (scene) director->runWithScene(scene);
    return true;
}

void AppDelegate::createWindow() {
    if (hooks_.flushUserDefaults) hooks_.flushUserDefaults();
    const std::string title = hooks_.localize ? hooks_.localize("Velmarch") : std::string("Velmarch");
    const bool fullscreen = hooks_.useFullscreen && hooks_.useFullscreen();

    engine::Size size = chooseWindowSize(screen_);
    // The override is used only when both sides are positive; the default zero size means none was
    // set.
    const bool sizeGiven = windowOverride_.width > 0 && windowOverride_.height > 0;
    if (sizeGiven) size = windowOverride_;

    engine::Director* director = engine::Director::getInstance();
    // A view that already exists is kept as it is, so neither the override nor full-screen applies
    // to it.
    if (director->getView()) return;
    auto view = engine::View::createWithRect(title, engine::Rect(0, 0, size.width, size.height), 1.0f);
    if (!view) return;
    // A window size asked for on the command line wins over the stored choice.
    if (fullscreen && !sizeGiven) view->setFullscreen(true);
    director->setView(view.release());
}

void AppDelegate::applicationDidEnterBackground() {
    if (hooks_.statisticsSend) hooks_.statisticsSend();
    engine::Director::getInstance()->stopAnimation();
    if (hooks_.pauseAudio) hooks_.pauseAudio();
}

void AppDelegate::applicationWillEnterForeground() {
    if (hooks_.statisticsEnsure) hooks_.statisticsEnsure();
    engine::Director::getInstance()->startAnimation();
    if (hooks_.resumeAudio) hooks_.resumeAudio();
}

void AppDelegate::runExitSteps() {
    if (hooks_.removeLanguageListener) hooks_.removeLanguageListener();
    // With no executable folder set, only the language listener is removed. ec makes a failed file
    // check count as "not a file" instead of throwing.
    if (executableFolder_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only these two exact files are opened or started; nothing else is put into a command.
    fs::path link = fs::path(executableFolder_) / "play.url";
    if (fs::is_regular_file(link, ec)) openURL(link.string());
    fs::path program = fs::path(executableFolder_) / "fscommand" / "wgame.exe";
    if (fs::is_regular_file(program, ec)) startProgram(program.string());
}

} // namespace shell
