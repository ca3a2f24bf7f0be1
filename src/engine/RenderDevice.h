#pragma once
// The drawing surface: an SDL renderer on a window, or SDL's software
// renderer on an offscreen image (headless runs, screenshots, tests).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

struct PixelRect;
struct Vertex;
class Texture;

class RenderDevice {
public:
    static std::unique_ptr<RenderDevice> createForWindow(SDL_Window* window);
    static std::unique_ptr<RenderDevice> createOffscreen(int width, int height);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    // A number that differs for every device made in this process; textures remember it.
    uint64_t serial() const { return serial_; }
    Size getPixelSize() const;

    void clear(const Color4B& color);
    void setClip(const PixelRect* rect);
    // A null texture draws plain coloured triangles.
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount);
    void present();

    // The last frame as RGBA bytes, rows from the top.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& pngPath);

    // Whether the device with this serial still exists (its textures are still valid).
    static bool isAlive(uint64_t serial);

    // Creates (once per texture and device) the device copy of an image.
    SDL_Texture* nativeTexture(Texture& texture);

private:
    RenderDevice() = default;
    static std::unique_ptr<RenderDevice> finish(std::unique_ptr<RenderDevice> device);
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    uint64_t serial_ = 0;
    int premultipliedBlend_ = 0;      // SDL_BlendMode composed for premultiplied alpha
};

} // namespace engine
