/*
 * Turns quads into indexed triangles for the backend's drawTriangles, judges whether a quad
 * survives clipping unchanged, and hands creation to one of three backends. The clip test reads
 * the current viewport and recognises a quad by the same index order drawQuad sends. The image
 * part reads and saves tightly packed RGBA bytes, with a length check before either.
 */
#include "engine/Renderer.h"

#include "engine/Texture.h"
#include "engine/backend/Backends.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace engine {

void Renderer::drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, float u0, float v0, float u1,
                        float v1) {
    // Corners run bottom-left, bottom-right, top-right, top-left; uv v grows downwards.
    const Vertex quad[4] = {
        {corners[0], color, {u0, v1}},
        {corners[1], color, {u1, v1}},
        {corners[2], color, {u1, v0}},
        {corners[3], color, {u0, v0}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, quad, 4, kIndices, 6);
}

bool Renderer::drawsExactlyClipped(const Texture* texture, const Vertex* v, int vertexCount, const int* indices,
                                   int indexCount) const {
    // An upright quad as drawQuad sends it, unmirrored: a picture copied texel for
    // pixel (placed on whole pixels before any clip), or a plain colour on whole pixels.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    // The pattern must stay equal to kIndices in drawQuad. Any other shape gets false, which costs
    // a larger redraw at most.
    if (!v || !indices || vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad)) return false;
    const Viewport& vp = viewport_;
    float px[4], py[4];
    bool whole = true;
    for (int i = 0; i < 4; ++i) {
        // With scaleX 1.5 and offsetX 0, x = 4 lands on pixel 6 and counts as whole, while x = 5
        // lands on 7.5 and does not.
        px[i] = vp.offsetX + v[i].pos.x * vp.scaleX;
        py[i] = float(vp.pixelHeight) - (vp.offsetY + v[i].pos.y * vp.scaleY);
        whole = whole && px[i] == std::round(px[i]) && py[i] == std::round(py[i]);
    }
    // Bottom-left, bottom-right, top-right, top-left; pixel rows run down.
    if (!(px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3] && px[1] > px[0] && py[0] > py[3]))
        return false;
    if (!texture) return whole;
    float w = float(texture->width()), h = float(texture->height());
    float texelsX = (v[1].uv.x - v[0].uv.x) * w, texelsY = (v[0].uv.y - v[3].uv.y) * h;
    // The tolerance absorbs rounding in uv times size: a uv span of 0.25 on a 256 texel sheet is
    // 64 texels and needs a quad 64 pixels wide. A mirrored picture has a negative span and fails
    // against the positive pixel size.
    return std::fabs(texelsX - (px[1] - px[0])) < 1e-3f && std::fabs(texelsY - (py[0] - py[3])) < 1e-3f &&
           v[0].uv.x == v[3].uv.x && v[1].uv.x == v[2].uv.x && v[0].uv.y == v[1].uv.y && v[2].uv.y == v[3].uv.y;
}

std::unique_ptr<Renderer> Renderer::createWindow(const std::string& title, int width, int height) {
    return makeWindowBackend(title, width, height);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    return makeOffscreenBackend(width, height);
}

std::unique_ptr<Renderer> Renderer::createNull(int width, int height) { return makeNullBackend(width, height); }

uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    // A buffer shorter than width and height promise gives 0, the same value as a transparent
    // black pixel.
    if (i + 3 >= rgba.size()) return 0;
    return uint32_t(rgba[i]) << 24 | uint32_t(rgba[i + 1]) << 16 | uint32_t(rgba[i + 2]) << 8 | uint32_t(rgba[i + 3]);
}

bool Image::savePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    // SDL only reads through the pointer here; the cast is for its C signature.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
