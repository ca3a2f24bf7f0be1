#pragma once
// The game's application delegate: opens the window at a size chosen from the
// screen, sets the design resolution, shows the first scene, and follows the
// window to the background and back.
#include <functional>
#include <string>

#include "engine/Application.h"
#include "engine/Geometry.h"

namespace engine { class Scene; }

namespace shell {

// Where the services that come later plug into start-up, background and exit.
// Each is optional; an empty one is skipped.
struct LaunchHooks {
    std::function<void()> launch;                                  // store, search paths, macros, types, services
    std::function<std::string(const std::string&)> localize;       // window title text of a key
    std::function<void()> flushUserDefaults;
    std::function<bool()> useFullscreen;                           // the player's full-screen choice
    std::function<engine::Scene*()> firstScene;                    // empty: a plain scene
    std::function<void()> statisticsSend, statisticsEnsure;        // analytics
    std::function<void()> pauseAudio, resumeAudio;
    std::function<void()> removeLanguageListener;                  // listener 0 of the language service
};

class AppDelegate : public engine::Application {
public:
    // `screen` is the desktop size taken at process entry.
    AppDelegate(const engine::Size& screen, LaunchHooks hooks);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Replaces the size chosen from the screen (the --window option).
    void setWindowOverride(const engine::Size& size) { windowOverride_ = size; }
    // The folder of the executable, where the exit files are looked for.
    void setExecutableFolder(const std::string& folder) { executableFolder_ = folder; }

private:
    void createWindow();
    void runExitSteps();

    engine::Size screen_;
    engine::Size windowOverride_;
    std::string executableFolder_;
    LaunchHooks hooks_;
};

} // namespace shell
