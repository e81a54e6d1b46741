/*
 * Works on raw RGBA32 pixels on the CPU, four bytes each in the order R, G, B, A, and steps from
 * row to row by `pitch`, which may exceed width times four. The two drawing loops first cut their
 * rectangle to the destination, so negative or oversized positions need no check by the caller.
 * Surfaces that are returned belong to the caller.
 */
#include "engine/backend/SurfaceOps.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>

namespace engine {

SDL_Surface* makeRgbaSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_memset(s->pixels, 0, size_t(s->pitch) * size_t(s->h));
    return s;
}

void blendOver(SDL_Surface* dst, const SDL_Surface* src, int x, int y) {
    if (!dst || !src) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    for (int py = y0; py < y1; ++py) {
        // A start left of or above `dst` skips source pixels: with x = -3 the row begins at source
        // column 3.
        const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + size_t(py - y) * size_t(src->pitch) +
                           size_t(x0 - x) * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(py) * size_t(dst->pitch) + size_t(x0) * 4;
        for (int px = x0; px < x1; ++px, s += 4, d += 4) {
            unsigned sa = s[3];
            if (sa == 0) continue;
            if (sa == 255 || d[3] == 0) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = s[3];
                continue;
            }
            // out = src + dst * (1 - srcA), in straight alpha (scaled by 255).
            unsigned da = d[3] * (255 - sa) / 255;
            unsigned oa = sa + da;
            // With source 255 at alpha 128 over opaque 0, `da` is 127 and `oa` 255, giving 128.
            // `oa` cannot be 0 here, since `sa` is at least 1.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * sa + d[c] * da + oa / 2) / oa);
            d[3] = uint8_t(oa);
        }
    }
}

void fillRect(SDL_Surface* dst, int x, int y, int w, int h, Color4B color) {
    if (!dst) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst->w, x + w), y1 = std::min(dst->h, y + h);
    for (int py = y0; py < y1; ++py) {
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(py) * size_t(dst->pitch) + size_t(x0) * 4;
        for (int px = x0; px < x1; ++px, d += 4) {
            d[0] = color.r; d[1] = color.g; d[2] = color.b; d[3] = color.a;
        }
    }
}

SDL_Surface* renderText(TTF_Font* font, const std::string& utf8, Color4B color, int wrapWidth, TextAlign align) {
    if (!font || utf8.empty()) return nullptr;
    int wrapped = TTF_WRAPPED_ALIGN_LEFT;
    if (align == TextAlign::Center) wrapped = TTF_WRAPPED_ALIGN_CENTER;
    if (align == TextAlign::Right) wrapped = TTF_WRAPPED_ALIGN_RIGHT;
    TTF_SetFontWrappedAlign(font, wrapped);
    SDL_Color c{color.r, color.g, color.b, color.a};
    // Clamped because a negative width would turn into a huge unsigned one; 0 breaks at newlines
    // only.
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), c, Uint32(std::max(0, wrapWidth)));
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

}  // namespace engine
