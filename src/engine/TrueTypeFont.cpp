/*
 * Wraps an SDL_ttf font for text layout: metrics, kerning, and single glyphs rendered to tightly
 * cropped white RGBA images. open starts the library once, clamps the point size to at least 1 and
 * hands back an owning pointer. The font is closed when the object is destroyed.
 */
#include "engine/TrueTypeFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
// The library starts on the first font anyone opens and stays up for the process.
bool startLibrary() {
    // The function-local static runs this once; a failed start is remembered, and every later open
    // then fails.
    static const bool started = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        errorLog(std::string("cannot start the TrueType font library: ") + TTF_GetError());
        return false;
    }();
    return started;
}
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::open(const std::string& path, int pointSize) {
    if (!startLibrary()) return nullptr;
    // Point sizes below 1 become 1.
    TTF_Font* font = TTF_OpenFont(path.c_str(), std::max(1, pointSize));
    if (!font) {
        log("cannot open font [" + path + "]: " + TTF_GetError());
        return nullptr;
    }
    return std::unique_ptr<TrueTypeFont>(new TrueTypeFont(font, path, std::max(1, pointSize)));
}

TrueTypeFont::TrueTypeFont(_TTF_Font* font, std::string path, int pointSize)
    : font_(font), path_(std::move(path)), pointSize_(pointSize) {}

TrueTypeFont::~TrueTypeFont() { TTF_CloseFont(font_); }

int TrueTypeFont::getAscent() const { return TTF_FontAscent(font_); }
int TrueTypeFont::getLineSkip() const { return TTF_FontLineSkip(font_); }

bool TrueTypeFont::hasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }

int TrueTypeFont::getAdvance(char32_t codePoint) const {
    int advance = 0;
    // A failed glyph lookup gives an advance of 0.
    if (TTF_GlyphMetrics32(font_, codePoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0;
    return advance;
}

int TrueTypeFont::getKerning(char32_t left, char32_t right) const {
    return TTF_GetFontKerningSizeGlyphs32(font_, left, right);
}

bool TrueTypeFont::renderGlyph(char32_t codePoint, GlyphImage& image) const {
    // Reset first, so a failure or a blank glyph leaves an empty image.
    image = GlyphImage{};
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
    if (!drawn) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!surface) return false;

    // The library puts the pen at the left edge of the image unless the glyph reaches
    // left of it, and the top of the line at the top edge unless the glyph rises above it.
    const int penX = std::max(0, -minX);
    // Example: a glyph with minX -2 has its pen 2 pixels in from the left edge; a glyph with maxY
    // 12 and ascent 10 has the line top 2 pixels down.
    const int lineTop = std::max(0, maxY - getAscent());

    // The surface is locked while its pixels are read.
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    auto alpha = [&](int x, int y) { return pixels[y * surface->pitch + x * 4 + 3]; };
    // Finds the bounding box of non-transparent pixels; for a glyph with no ink, such as a space,
    // x1 stays -1 and the call still returns true with a zero-size image.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alpha(x, y)) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        image.width = x1 - x0 + 1;
        image.height = y1 - y0 + 1;
        // Offsets are measured from the pen and the line top, so a box starting at column 5 with
        // the pen at 2 gives offsetX 3.
        image.offsetX = x0 - penX;
        image.offsetY = y0 - lineTop;
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        uint8_t* out = image.rgba.data();
        // Only the alpha is kept from the rendering; every pixel's colour is written as white.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                *out++ = 255; *out++ = 255; *out++ = 255;
                *out++ = alpha(x, y);
            }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

} // namespace engine
