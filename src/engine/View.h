#pragma once
// Where frames go: a desktop window, or an offscreen image when running
// headless. Also maps the design area onto the frame (show-all: the whole
// design area is visible, scaled uniformly, centred, with borders).
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Window;

namespace engine {

class RenderDevice;

class View {
public:
    // A window of the rectangle's size, or an offscreen image of that size
    // when the application runs headless. nullptr (and a log line) on failure.
    static std::unique_ptr<View> createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor = 1.0f);
    static std::unique_ptr<View> createOffscreen(int width, int height);
    // When set, createWithRect makes offscreen views (no window, no display needed).
    static void setHeadless(bool headless);
    static bool isHeadless();
    // For the windows opened from now on: the class a desktop matches with the
    // game's desktop entry (X11 WM_CLASS, Wayland app id) and their icon, a PNG image.
    static void setWindowClass(const std::string& name);
    static void setWindowIcon(std::vector<unsigned char> png);
    ~View();

    bool isOffscreen() const { return window_ == nullptr; }
    SDL_Window* getWindow() const { return window_; }
    RenderDevice& getDevice() const { return *device_; }

    // Pixels of the drawable area.
    Size getFrameSize() const { return frameSize_; }
    // Called when the window changes size.
    void setFrameSize(const Size& size);

    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return designSize_; }
    float getScale() const { return scale_; }
    // The part of the design area that is on screen (all of it, with show-all).
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }

    // Design space (y up) to frame pixels (y down), and back.
    const AffineTransform& getDesignToPixels() const { return designToPixels_; }
    Vec2 pixelsToDesign(float px, float py) const;

    void setTitle(const std::string& title);
    // Full screen at the desktop's own mode, or back to the window. False (and
    // a log line) when the system refuses; an offscreen view has nothing to change.
    bool setFullscreen(bool on);

private:
    View() = default;
    void updateTransform();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    Size frameSize_;
    Size designSize_;
    float scale_ = 1;
    AffineTransform designToPixels_;
};

} // namespace engine
