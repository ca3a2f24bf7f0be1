/*
 * Runs the game's frame loop on SDL and gives it small platform services. run() starts SDL, opens
 * audio in the background, calls the delegate's applicationDidFinishLaunching, then loops: frame
 * hook, event polling, one director step and frame pacing, until the director ends or the frame
 * limit is reached. Window events go to handleWindowEvent, which turns focus and minimize changes
 * into single background or foreground calls and resizes the view. Other events go to an
 * InputTranslator that maps pixel positions to design coordinates through the current view. A
 * file-wide pointer set by the constructor backs getInstance().
 */
#include "engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/EventDispatcher.h"
#include "engine/InputTranslator.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/View.h"

extern char** environ;

namespace engine {
namespace {
// The most recently constructed Application; only that same object's destructor clears it.
Application* instance = nullptr;
}

Application::Application() { instance = this; }

Application::~Application() {
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

void Application::setAnimationInterval(double seconds) {
    animationInterval_ = seconds;
    // The director keeps its own copy, and run() reads the interval from the director each frame.
    Director::getInstance()->setAnimationInterval(seconds);
}

void Application::setHeadless(bool headless) {
    headless_ = headless;
    View::setHeadless(headless);
}

// Takes the leading letters, lowercased, and keeps the first two: "de_DE.UTF-8" stops at '_' and
// gives "de", "C.UTF-8" gives "en", and a single letter such as "x" gives "en".
std::string Application::languageCodeFromLocale(const char* locale) {
    if (!locale || !*locale) return "en";
    std::string text(locale);
    if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code.size() >= 2 ? code.substr(0, 2) : "en";
}

std::string Application::getCurrentLanguageCode() const {
    // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG; empty values count as
    // unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageCodeFromLocale(value);
    }
    return "en";
}

Size Application::desktopSize() {
    if (View::isHeadless()) return Size(1366, 768);
    // Starts video only if it is not already running; if it cannot start, the fallback size is
    // returned.
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Size(1366, 768);
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0) return Size(float(bounds.w), float(bounds.h));
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return Size(float(mode.w), float(mode.h));
    return Size(1366, 768);
}

bool Application::launchDetached(const std::string& program, const std::string& argument) {
    // posix_spawnp with an argument vector: nothing is interpreted by a shell.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    // An empty argument is left out rather than passed as "", so startProgram gives the program
    // only its own name in argv.
    if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly rather than setting errno.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log("cannot start [" + program + "]");
        return false;
    }
    // Reap it in the background so no zombie is left behind.
    std::thread([pid] { int status = 0; waitpid(pid, &status, 0); }).detach();
    return true;
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    // Headless runs only log the address and still report success.
    if (headless_) {
        infoLog("open address (headless, not opened): " + url);
        return true;
    }
    return launchDetached("xdg-open", url);
}

bool Application::startProgram(const std::string& path) {
    if (path.empty()) return false;
    return launchDetached(path, "");
}

void Application::messageBox(const std::string& title, const std::string& text) {
    if (headless_ || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0)
        infoLog(title + ": " + text);
}

void Application::handleWindowEvent(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    Director* director = Director::getInstance();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!inBackground_) {
                inBackground_ = true;
                applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (inBackground_) {
                inBackground_ = false;
                applicationWillEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (View* view = director->getView()) view->setFrameSize(view->getDevice().getPixelSize());
            break;
        default:
            break;
    }
}

int Application::run() {
    Uint32 systems = SDL_INIT_TIMER | SDL_INIT_EVENTS;
    if (!headless_) systems |= SDL_INIT_VIDEO;
    if (SDL_Init(systems) != 0) {
        errorLog(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The sound device's wait overlaps the window's creation and the first scene.
    Audio::getInstance()->openInBackground();

    // If the delegate fails, run() exits with 1 before any frame is drawn.
    if (!applicationDidFinishLaunching()) {
        errorLog("the game could not start");
        return 1;
    }

    Director* director = Director::getInstance();
    // The view is looked up on every event, so a view set after this point is still used; with no
    // view, pixel positions pass through unchanged.
    InputTranslator input(*director->getEventDispatcher(), [director](float px, float py) {
        View* view = director->getView();
        return view ? view->pixelsToDesign(px, py) : Vec2(px, py);
    });

    using clock = std::chrono::steady_clock;
    auto nextFrame = clock::now();
    uint64_t frames = 0;
    double elapsed = 0;
    while (!director->isEnded()) {
        if (frameHook_) {
            frameHook_(elapsed);
            // The hook may end the director, and this check keeps one more frame from running.
            if (director->isEnded()) break;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // SDL_QUIT only marks the end, so the queue is still drained; the check below then
            // stops the loop before another frame.
            if (event.type == SDL_QUIT) director->end();
            else if (event.type == SDL_WINDOWEVENT) handleWindowEvent(&event);
            else input.handleEvent(event);
        }
        if (director->isEnded()) break;

        const double interval = director->getAnimationInterval();
        // A headless run plays fixed steps: textures loading in the background
        // arrive by the next frame, so the same run always gives the same frames.
        if (headless_)
            if (TextureCache* textures = director->getTextureCache()) textures->waitForAsyncLoads();
        director->mainLoop(headless_ ? static_cast<float>(interval) : 0.0f);
        // The time the frame gave the game, not the wall clock: a slow frame
        // (loading, a busy machine) advances the game by less than it took.
        elapsed += headless_ ? interval : director->getDeltaTime();
        ++frames;
        // A limit of 0 means no limit; with a limit of 3, the loop stops right after the third
        // mainLoop.
        if (frameLimit_ && frames >= frameLimit_) break;

        if (!headless_) {
            // The target moves on from the previous target, not from now, so time spent on frame
            // work is taken off the sleep: at 1/60 s with a 5 ms frame it sleeps about 11.7 ms.
            nextFrame += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
            auto now = clock::now();
            if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
            else nextFrame = now;  // behind: do not try to catch up
        }
    }

    // After the loop, the scene is drawn once more and saved, only when a path was set.
    if (!screenshotPath_.empty()) {
        if (View* view = director->getView()) {
            director->drawScene(false);
            if (view->getDevice().saveScreenshot(screenshotPath_)) infoLog("screenshot written to " + screenshotPath_);
        } else {
            errorLog("no view: screenshot not written");
        }
    }
    // This is the result of a normal end; the start-up failures above return 1.
    return exitCode_;
}

} // namespace engine
