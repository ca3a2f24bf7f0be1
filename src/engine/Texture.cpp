/*
 * Wraps a decoded RGBA SDL surface as a reference-counted texture. Every factory ends in
 * createWithSurface, which converts the surface to RGBA32 when needed and takes ownership of it.
 * The surface stays for the texture's whole life, so updateRegion can change pixels and push the
 * same block to the device texture when one exists. The destructor frees both, and frees the
 * device texture only while its device is alive.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Log.h"
#include "engine/RenderDevice.h"

namespace engine {

SDL_Surface* Texture::decodeImageFile(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        log("cannot load image [" + fullPath + "]: " + IMG_GetError());
        return nullptr;
    }
    // A surface that is already RGBA32 is returned without conversion.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The loaded surface is freed whether or not conversion worked.
    SDL_FreeSurface(loaded);
    if (!rgba) log("cannot convert image [" + fullPath + "]: " + SDL_GetError());
    return rgba;
}

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& path) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // On failed conversion the passed surface has already been freed, so the caller gets
        // nullptr and owns nothing.
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
        surface = rgba;
    }
    Texture* texture = new Texture();
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->path_ = path;
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithImageFile(const std::string& fullPath) {
    return createWithSurface(decodeImageFile(fullPath), fullPath);
}

Texture* Texture::createWithPixels(int width, int height, const uint8_t* rgba, const std::string& name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (rgba) {
        // Copies row by row because the surface pitch can exceed width*4, while the input rows are
        // packed tightly.
        for (int row = 0; row < height; ++row)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch, rgba + row * width * 4,
                        static_cast<size_t>(width) * 4);
    } else {
        // Without pixel data the texture starts fully transparent black.
        SDL_FillRect(surface, nullptr, 0);
    }
    return createWithSurface(surface, name);
}

Texture::~Texture() {
    // The device's renderer frees its textures when it goes; only free ours while it lives.
    if (native_ && RenderDevice::isAlive(nativeSerial_)) SDL_DestroyTexture(native_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::updateRegion(int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
    // A block not wholly inside the texture is ignored: in a 64x64 texture, x=60 with w=8 is
    // rejected because 68 > 64.
    if (!surface_ || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(static_cast<uint8_t*>(surface_->pixels) + (y + row) * surface_->pitch + x * 4,
                    rgba + row * pitch, static_cast<size_t>(w) * 4);
    if (native_) {
        SDL_Rect r{x, y, w, h};
        // The device copy receives the same block, read back from the surface at the surface's
        // pitch.
        SDL_UpdateTexture(native_, &r, static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4,
                          surface_->pitch);
    }
}

} // namespace engine
