/*
 * Creates the window or offscreen target behind a View and keeps the design-to-pixel transform in
 * step with the frame size. The create functions size the target, build a RenderDevice for it and
 * set the frame from the device's pixel size. Every change of frame or design size reruns
 * updateTransform, which computes the show-all scale and offsets and tells the Director. The
 * headless flag, window class and icon are process-wide settings that only affect views created
 * after they are set.
 */
#include "engine/View.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"

namespace engine {
namespace {
bool headlessMode = false;
// A function-local static, so the buffer exists whenever setWindowIcon or showIcon first touches
// it.
std::vector<unsigned char>& windowIcon() { static std::vector<unsigned char> png; return png; }

void showIcon(SDL_Window* window) {
    const auto& png = windowIcon();
    // With no icon set, nothing is decoded and the window keeps the desktop's default icon.
    if (png.empty()) return;
    // The final 1 makes SDL_image close the memory stream itself.
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!icon) {
        log(std::string("cannot read the window icon: ") + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}

void View::setHeadless(bool headless) { headlessMode = headless; }
bool View::isHeadless() { return headlessMode; }

void View::setWindowClass(const std::string& name) {
    // SDL reads these from the environment as well as from its hints.
    for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
        SDL_SetHint(variable, name.c_str());
        setenv(variable, name.c_str(), 1);
    }
}

void View::setWindowIcon(std::vector<unsigned char> png) { windowIcon() = std::move(png); }

std::unique_ptr<View> View::createWithRect(const std::string& title, const Rect& rect, float zoom) {
    // The zoom scales the requested size, which is rounded and kept at least one pixel: 480x320 at
    // zoom 1.5 gives 720x480, and zoom 0 gives 1x1.
    const int width = std::max(1, static_cast<int>(std::lround(rect.size.width * zoom)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.size.height * zoom)));
    if (headlessMode) return createOffscreen(width, height);

    // Starts the video subsystem only when nothing has started it yet.
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        errorLog(std::string("cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        errorLog(std::string("cannot open the game window: ") + SDL_GetError());
        return nullptr;
    }
    showIcon(window);
    std::unique_ptr<View> view(new View());
    view->window_ = window;
    view->device_ = RenderDevice::createForWindow(window);
    if (!view->device_) return nullptr;
    // With high DPI allowed, the drawable can hold more pixels than the window's size, so the
    // frame comes from the device rather than from width and height.
    view->setFrameSize(view->device_->getPixelSize());
    return view;
}

std::unique_ptr<View> View::createOffscreen(int width, int height) {
    std::unique_ptr<View> view(new View());
    view->device_ = RenderDevice::createOffscreen(width, height);
    if (!view->device_) return nullptr;
    view->setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return view;
}

View::~View() {
    // The device was made for the window, so it is released before the window is destroyed.
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

void View::setFrameSize(const Size& size) {
    frameSize_ = size;
    updateTransform();
}

void View::setDesignResolutionSize(float width, float height) {
    designSize_ = Size(width, height);
    updateTransform();
}

void View::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool View::setFullscreen(bool on) {
    // An offscreen view has no window mode to change, which counts as success.
    if (!window_) return true;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log(std::string("cannot ") + (on ? "enter" : "leave") + " full screen: " + SDL_GetError());
        return false;
    }
    // The size event follows later; the frame is right from the next draw on.
    setFrameSize(device_->getPixelSize());
    return true;
}

void View::updateTransform() {
    // Without a design size, the frame itself is the design area, giving scale 1 and no borders.
    Size design = (designSize_.width > 0 && designSize_.height > 0) ? designSize_ : frameSize_;
    if (design.width <= 0 || design.height <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
        scale_ = 1;
        // Degenerate sizes fall back to a plain y flip at scale 1, and the Director is not told.
        designToPixels_ = AffineTransform{1, 0, 0, -1, 0, frameSize_.height};
        return;
    }
    // Show all: uniform scale that fits the whole design area, centred.
    scale_ = std::min(frameSize_.width / design.width, frameSize_.height / design.height);
    const float offsetX = (frameSize_.width - design.width * scale_) / 2;
    const float offsetY = (frameSize_.height - design.height * scale_) / 2;
    // The negative y scale and the shift by the frame height minus the offset turn y up into y
    // down; with the numbers above, design (0,0) lands at pixel (100, 720).
    designToPixels_ = AffineTransform{scale_, 0, 0, -scale_, offsetX, frameSize_.height - offsetY};
    if (Director* director = Director::getInstance()) director->markViewChanged();
}

// The inverse is recomputed on each call; in the example above, pixel (640, 360) maps back to
// design (480, 320).
Vec2 View::pixelsToDesign(float px, float py) const { return designToPixels_.inverse().apply(Vec2(px, py)); }

} // namespace engine
