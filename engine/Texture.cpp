#include "engine/Texture.h"

#include "engine/Log.h"

#include <SDL.h>
#include <atomic>
#include <cstring>

namespace engine {

namespace {
std::atomic<uint64_t> gTextureSerial{0};
}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name, bool placeholder)
    : surface_(surface), name_(std::move(name)), placeholder_(placeholder), serial_(++gTextureSerial) {
    // Everything downstream (grey copies, backends, read-back) assumes RGBA32 rows.
    if (surface_ && surface_->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface_);
        surface_ = converted;
        if (!surface_) log("engine: cannot convert texture ", name_, " to RGBA: ", SDL_GetError());
    }
}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, const uint8_t* rgba, std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (rgba) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), rgba + size_t(y) * size_t(width) * 4,
                        size_t(width) * 4);
    }
    return std::make_shared<Texture>(s, std::move(name));
}

int Texture::width() const { return surface_ ? surface_->w : 0; }
int Texture::height() const { return surface_ ? surface_->h : 0; }

bool Texture::isOpaque() const {
    if (opaque_ < 0) {
        bool opaque = surface_ != nullptr && !placeholder_;
        for (int y = 0; opaque && y < surface_->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
            for (int x = 0; x < surface_->w; ++x)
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
    if (!surface_) return nullptr;
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!g) return nullptr;
    for (int y = 0; y < surface_->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
        uint8_t* dst = static_cast<uint8_t*>(g->pixels) + size_t(y) * size_t(g->pitch);
        for (int x = 0; x < surface_->w; ++x, src += 4, dst += 4) {
            // Rec. 601 luma in integer weights summing to 1000, rounded.
            uint8_t l = uint8_t((src[0] * 299 + src[1] * 587 + src[2] * 114 + 500) / 1000);
            dst[0] = dst[1] = dst[2] = l;
            dst[3] = src[3];
        }
    }
    grey_ = std::make_shared<Texture>(g, name_ + "#grey", placeholder_);
    return grey_;
}

}  // namespace engine
