#pragma once
// The run loop. The game derives its delegate from this class and gets called
// when launching has finished and when the window goes to the background and
// comes back. Runs with a window, or headless: no window, a fixed time step
// (so runs repeat exactly) and frames drawn into an offscreen image.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs until the director ends (or the frame limit is reached); the process exit code.
    int run();

    void setAnimationInterval(double seconds);
    // Two-letter language code of the user's locale ("en" when none is set).
    std::string getCurrentLanguageCode() const;
    static std::string languageCodeFromLocale(const char* locale);
    std::string getTargetPlatform() const { return "linux"; }

    // Opens a web address or file with the desktop's opener. The address is
    // passed as one argument to the opener; no shell sees it.
    bool openURL(const std::string& url);
    // Starts a program with no arguments and no shell.
    bool startProgram(const std::string& path);
    void messageBox(const std::string& title, const std::string& text);

    // --- run options (set before run) ---------------------------------------
    void setHeadless(bool headless);
    bool isHeadless() const { return headless_; }
    void setFrameLimit(uint64_t frames) { frameLimit_ = frames; }
    void setScreenshotPath(const std::string& path) { screenshotPath_ = path; }
    // Called at the start of every frame, before the window's events are read,
    // with the game time elapsed since the loop began: the frames' delta times,
    // unscaled, which lag the wall clock when frames come slowly.
    void setFrameHook(std::function<void(double elapsed)> hook) { frameHook_ = std::move(hook); }
    // What run() returns once the loop ends (0 unless set).
    void setExitCode(int code) { exitCode_ = code; }

    // The desktop size in pixels; 1366 by 768 when there is no display.
    static Size desktopSize();

protected:
    // The frame interval the loop keeps.
    double animationInterval_ = 1.0 / 60;

private:
    bool launchDetached(const std::string& program, const std::string& argument);
    void handleWindowEvent(const void* sdlEvent);

    bool headless_ = false;
    bool inBackground_ = false;
    uint64_t frameLimit_ = 0;
    std::string screenshotPath_;
    std::function<void(double)> frameHook_;
    int exitCode_ = 0;
};

} // namespace engine
