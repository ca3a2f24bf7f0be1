#pragma once
// A decoded image. The pixels stay in memory (so the image can be uploaded to
// any device, or changed, as glyph atlases are); the device copy is made on
// first draw.
#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA when needed).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& path = "");
    static Texture* createWithImageFile(const std::string& fullPath);
    // RGBA bytes, rows from the top.
    static Texture* createWithPixels(int width, int height, const uint8_t* rgba, const std::string& name = "");
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getPath() const { return path_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool p) { premultiplied_ = p; }

    // Replaces a block of pixels (RGBA bytes, rows from the top, `pitch` bytes apart).
    void updateRegion(int x, int y, int w, int h, const uint8_t* rgba, int pitch);

    // Decodes an image file into an RGBA surface; nullptr (and a log line) when it cannot.
    static SDL_Surface* decodeImageFile(const std::string& fullPath);

private:
    friend class RenderDevice;
    Texture() = default;

    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string path_;
    bool premultiplied_ = false;

    SDL_Texture* native_ = nullptr;
    SDL_Renderer* nativeRenderer_ = nullptr;
    uint64_t nativeSerial_ = 0;
};

} // namespace engine
