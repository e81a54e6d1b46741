/*
 * Owns an image as an RGBA32 surface and derives what drawing needs from it: opacity, a grey copy
 * and a shaded copy, each worked out on first request and cached. Pixels can be dropped to save
 * memory when a source file is known, and surface() decodes them again when something needs them.
 * Width and height are kept separately, so they stay valid while the pixels are gone. All pixel
 * readers go through surface() and must handle null.
 */
#include "engine/Texture.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <atomic>
#include <cstring>

namespace engine {

namespace {
// Incremented before use, so the first texture gets 1 and no texture starts out with serial 0.
// Being atomic, it gives distinct numbers to textures built on different threads.
std::atomic<uint64_t> gTextureSerial{0};
}  // namespace

// Takes ownership of `surface`: a conversion frees the one passed in, and the caller must not free
// it. A failed conversion leaves the texture without pixels.
Texture::Texture(SDL_Surface* surface, std::string name, bool placeholder)
    : surface_(surface), name_(std::move(name)), placeholder_(placeholder), serial_(++gTextureSerial) {
    // Everything downstream (grey copies, backends, read-back) assumes RGBA32 rows.
    if (surface_ && surface_->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface_);
        surface_ = converted;
        if (!surface_) log("engine: cannot convert texture ", name_, " to RGBA: ", SDL_GetError());
    }
    if (surface_) width_ = surface_->w, height_ = surface_->h;
}

SDL_Surface* Texture::surface() const {
    if (surface_ || sourceFile_.empty()) return surface_;
    SDL_Surface* raw = IMG_Load(sourceFile_.c_str());
    SDL_Surface* s = raw && raw->format->format != SDL_PIXELFORMAT_RGBA32 ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : raw;
    // When no conversion was needed, s and raw are the same surface and must not be freed here.
    if (s != raw && raw) SDL_FreeSurface(raw);
    // A file whose size has changed is rejected, because sprite rectangles and texture coordinates
    // were computed from the stored size.
    if (s && (s->w != width_ || s->h != height_)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) logOnce("texture-reload:" + name_, "engine: the pixels of " + name_ + " cannot be read again from " + sourceFile_);
    surface_ = s;
    return surface_;
}

// Refuses textures with no source file, since their pixels could not be brought back. Pointers
// obtained earlier from surface() dangle after a successful release; the cached grey and shaded
// copies stay.
bool Texture::releasePixels() const {
    if (!surface_ || sourceFile_.empty()) return false;
    (void)isOpaque();  // worked out while the pixels are here
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return true;
}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, const uint8_t* rgba, std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // `rgba` is tightly packed, width * 4 bytes a row, while the surface may pad its rows, hence
    // the copy row by row. With null input the surface stays as SDL creates it, zeroed and so
    // fully transparent.
    if (rgba) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), rgba + size_t(y) * size_t(width) * 4,
                        size_t(width) * 4);
    }
    return std::make_shared<Texture>(s, std::move(name));
}


bool Texture::isOpaque() const {
    // Negative means not yet known; afterwards 0 or 1 is kept. Placeholders and unreadable pixels
    // count as not opaque, and the scan stops at the first alpha below 255.
    if (opaque_ < 0) {
        SDL_Surface* pixels = surface();
        bool opaque = pixels != nullptr && !placeholder_;
        for (int y = 0; opaque && y < pixels->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch);
            for (int x = 0; x < pixels->w; ++x)
                if (row[size_t(x) * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
        opaque_ = opaque ? 1 : 0;
    }
    return opaque_ == 1;
}

std::shared_ptr<Texture> Texture::greyCopy() const {
    if (grey_) return grey_;
    SDL_Surface* pixels = surface();
    if (!pixels) return nullptr;
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!g) return nullptr;
    for (int y = 0; y < pixels->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch);
        uint8_t* dst = static_cast<uint8_t*>(g->pixels) + size_t(y) * size_t(g->pitch);
        for (int x = 0; x < pixels->w; ++x, src += 4, dst += 4) {
            // Rec. 601 luma in integer weights summing to 1000, rounded.
            uint8_t l = uint8_t((src[0] * 299 + src[1] * 587 + src[2] * 114 + 500) / 1000);
            // Pure red gives (76245 + 500) / 1000 = 76, and white stays exactly 255. Alpha is
            // copied unchanged so the shape keeps its edges.
            dst[0] = dst[1] = dst[2] = l;
            dst[3] = src[3];
        }
    }
    grey_ = std::make_shared<Texture>(g, name_ + "#grey", placeholder_);
    return grey_;
}

Color4B Texture::pixel(int x, int y) const {
    SDL_Surface* pixels = surface();
    // Coordinates outside the image read as transparent black, as does a texture without pixels.
    if (!pixels || x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return Color4B(0, 0, 0, 0);
    const uint8_t* p = static_cast<const uint8_t*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch) + size_t(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::shared_ptr<Texture> Texture::shadedCopy(Color4B shade) const {
    // Only the latest shade is cached: alternating between two shades recomputes the copy each
    // time, though holders of an earlier copy keep it.
    if (shaded_ && shadedBy_ == shade) return shaded_;
    SDL_Surface* pixels = surface();
    if (!pixels) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // Source-over of the shade on each pixel, rounded to the nearest level.
    const unsigned a = shade.a, keep = 255 - a;
    for (int y = 0; y < pixels->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch);
        uint8_t* dst = static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch);
        for (int x = 0; x < pixels->w; ++x, src += 4, dst += 4) {
            unsigned alpha = a * 255 + src[3] * keep;  // times 255
            // Both shade and pixel are fully transparent here, and the division below would be by
            // zero.
            if (alpha == 0) {
                dst[0] = dst[1] = dst[2] = dst[3] = 0;
                continue;
            }
            const uint8_t tint[3] = {shade.r, shade.g, shade.b};
            // Colours are weighted by their alpha, then divided by the result's alpha, as the
            // output is not premultiplied. Black at alpha 128 over an opaque 200 gives alpha 65025
            // and (200 * 255 * 127 + 32512) / 65025 = 100.
            for (int k = 0; k < 3; ++k)
                dst[k] = uint8_t((tint[k] * a * 255 + src[k] * src[3] * keep + alpha / 2) / alpha);
            dst[3] = uint8_t((alpha + 127) / 255);
        }
    }
    shaded_ = std::make_shared<Texture>(out, name_ + "#shaded", placeholder_);
    shadedBy_ = shade;
    return shaded_;
}

}  // namespace engine
