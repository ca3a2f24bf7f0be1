#include "engine/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {
std::atomic<uint64_t> nextSerial{1};
std::mutex liveMutex;
std::unordered_set<uint64_t>& liveSerials() { static std::unordered_set<uint64_t> s; return s; }

SDL_BlendMode toSdl(BlendMode mode, int premultiplied) {
    switch (mode) {
        case BlendMode::Normal: return SDL_BLENDMODE_BLEND;
        case BlendMode::Premultiplied: return static_cast<SDL_BlendMode>(premultiplied);
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Disabled: return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// Whether the window's X server lets the game draw on the graphics card. On
// one that does not (a virtual server, a remote session) OpenGL is drawn by
// the processor and copied over anyway; SDL's own software renderer does the
// same with less: no GL driver to load before the first frame, and about
// three times the frame rate of the GL one on such a display. Other window
// systems are taken to have a card. The X library is already loaded by SDL.
bool drawsOnTheCard(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool card = true;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        card = false;
        // Mesa's drivers come in through DRI; NVIDIA's own through its GLX extension.
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
            if (query(info.info.x11.display, extension, &opcode, &event, &error)) card = true;
    }
    SDL_UnloadObject(x11);
    return card;
}

}  // namespace

// What every device needs once its renderer exists: its serial, its blend
// modes, and its place among the live devices.
std::unique_ptr<RenderDevice> RenderDevice::finish(std::unique_ptr<RenderDevice> device) {
    device->serial_ = nextSerial++;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(device->renderer_, &info);
    // The software renderer knows no custom blend modes; straight alpha is the nearest.
    device->premultipliedBlend_ = (info.flags & SDL_RENDERER_SOFTWARE)
        ? SDL_BLENDMODE_BLEND
        : SDL_ComposeCustomBlendMode(
              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_SetRenderDrawBlendMode(device->renderer_, SDL_BLENDMODE_BLEND);
    std::lock_guard<std::mutex> lock(liveMutex);
    liveSerials().insert(device->serial());
    return device;
}

std::unique_ptr<RenderDevice> RenderDevice::createForWindow(SDL_Window* window) {
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    // A renderer the player named (SDL_RENDER_DRIVER) is SDL's to choose.
    const bool software = !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !drawsOnTheCard(window);
    if (software) {
        // The window's pixels then go to the server as an image, not through GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        infoLog("no direct rendering on this display: drawing in software");
    } else {
        device->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!device->renderer_) device->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!device->renderer_) {
        errorLog(std::string("cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    return finish(std::move(device));
}

std::unique_ptr<RenderDevice> RenderDevice::createOffscreen(int width, int height) {
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    // ARGB8888 is what the software renderer blends fastest (tinted quads especially).
    device->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!device->surface_) {
        errorLog(std::string("cannot create an offscreen image: ") + SDL_GetError());
        return nullptr;
    }
    device->renderer_ = SDL_CreateSoftwareRenderer(device->surface_);
    if (!device->renderer_) {
        errorLog(std::string("cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return finish(std::move(device));
}

bool RenderDevice::isAlive(uint64_t serial) {
    std::lock_guard<std::mutex> lock(liveMutex);
    return liveSerials().count(serial) != 0;
}

RenderDevice::~RenderDevice() {
    {
        std::lock_guard<std::mutex> lock(liveMutex);
        liveSerials().erase(serial_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Size RenderDevice::getPixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void RenderDevice::clear(const Color4B& c) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void RenderDevice::setClip(const PixelRect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};  // nothing visible; SDL treats an empty rect as "no clip"
    SDL_RenderSetClipRect(renderer_, &r);
}

void RenderDevice::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount) {
    SDL_Texture* native = texture ? nativeTexture(*texture) : nullptr;
    if (texture && !native) return;
    SDL_BlendMode mode = toSdl(blend, premultipliedBlend_);
    if (native) {
        if (SDL_SetTextureBlendMode(native, mode) != 0) SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, native, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices, indexCount);
}

void RenderDevice::present() {
    if (!surface_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

bool RenderDevice::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Size size = getPixelSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_RenderFlush(renderer_);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool RenderDevice::saveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        errorLog("cannot read the frame for a screenshot: " + std::string(SDL_GetError()));
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    bool ok = IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (!ok) errorLog("cannot write screenshot [" + pngPath + "]: " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

SDL_Texture* RenderDevice::nativeTexture(Texture& texture) {
    if (texture.native_ && texture.nativeSerial_ == serial_) return texture.native_;
    if (texture.native_) {
        // Made for a device that is gone or another one: its renderer owns (or owned) it.
        texture.native_ = nullptr;
    }
    SDL_Surface* surface = texture.surface_;
    if (!surface) return nullptr;
    SDL_Texture* native = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!native) {
        log("cannot upload texture [" + texture.getPath() + "]: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(native, SDL_ScaleModeLinear);
    texture.native_ = native;
    texture.nativeSerial_ = serial_;
    texture.nativeRenderer_ = renderer_;
    return native;
}

} // namespace engine
