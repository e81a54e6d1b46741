#include "engine/backend/SdlBackend.h"

#include "engine/Log.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The SDL copy of one Texture for one renderer. It destroys its SDL texture only
// while that renderer lives: a destroyed renderer has freed its textures already.
struct SdlTextureCopy : Texture::BackendData {
    std::weak_ptr<void> life;
    SDL_Texture* texture = nullptr;
    uint32_t generation = 0;
    ~SdlTextureCopy() override {
        if (texture && !life.expired()) SDL_DestroyTexture(texture);
    }
};

// Keeps pixel arithmetic finite: canvas rectangles from a runaway layout (huge or
// not-a-number sizes) must not turn into undefined conversions.
float clampCoord(float v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -1.0e6f, 1.0e6f);
}

int sign(float v) { return (v > 0) - (v < 0); }

// Whether pixels and texture coordinates of these vertices run the same way on both
// axes (an upright, unmirrored rectangle when they form one).
bool sameOrientation(const SDL_Vertex* v, const int* k, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const SDL_Vertex &p = v[k[i]], &q = v[k[j]];
            if (sign(p.position.x - q.position.x) != sign(p.tex_coord.x - q.tex_coord.x)) return false;
            if (sign(p.position.y - q.position.y) != sign(p.tex_coord.y - q.tex_coord.y)) return false;
        }
    return true;
}

bool nearWhole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool SdlBackend::solidRect(const SDL_Vertex* v, const int* k, SDL_Rect& out) {
    // Two triangles over the four corners of an upright rectangle, one colour.
    int shared = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b) shared += k[a] == k[b];
    if (shared != 2) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 0; i < 4; ++i) {
        if (!sameColor(v[i].color, v[0].color)) return false;
        const SDL_FPoint& p = v[i].position;
        if (p.x != std::round(p.x) || p.y != std::round(p.y)) return false;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = v[i].position;
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
        for (int j = 0; j < i; ++j)
            if (v[j].position.x == p.x && v[j].position.y == p.y) return false;
    }
    // The shared edge must be a diagonal: its two ends differ in both x and y.
    int d[2], n = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b)
            if (k[a] == k[b] && n < 2) d[n++] = k[a];
    if (v[d[0]].position.x == v[d[1]].position.x || v[d[0]].position.y == v[d[1]].position.y) return false;
    if (!(x1 > x0 && y1 > y0)) return false;
    out = SDL_Rect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    return true;
}

bool SdlBackend::quadAsCopy(const SDL_Vertex* v, const int* k, int textureW, int textureH, QuadCopy& out) {
    // Two triangles that share a diagonal of one uv rectangle, with all four corners.
    int shared = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b) shared += k[a] == k[b];
    if (shared != 2) return false;
    float u0 = v[0].tex_coord.x, u1 = u0, v0 = v[0].tex_coord.y, v1 = v0;
    for (int i = 1; i < 4; ++i) {
        u0 = std::min(u0, v[i].tex_coord.x), u1 = std::max(u1, v[i].tex_coord.x);
        v0 = std::min(v0, v[i].tex_coord.y), v1 = std::max(v1, v[i].tex_coord.y);
    }
    if (!(u1 > u0 && v1 > v0)) return false;
    // corner[c]: the vertex at uv corner c (0: u0 v0, 1: u1 v0, 2: u1 v1, 3: u0 v1).
    int corner[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        bool right = v[i].tex_coord.x == u1, bottom = v[i].tex_coord.y == v1;
        if (!right && v[i].tex_coord.x != u0) return false;
        if (!bottom && v[i].tex_coord.y != v0) return false;
        int c = bottom ? (right ? 2 : 3) : (right ? 1 : 0);
        if (corner[c] >= 0) return false;
        corner[c] = i;
        if (!sameColor(v[i].color, v[0].color)) return false;
    }
    // The shared edge must be a diagonal, or the pair does not cover the rectangle.
    int d0 = -1, d1 = -1;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b)
            if (k[a] == k[b]) (d0 < 0 ? d0 : d1) = k[a];
    bool diagonal = (d0 == corner[0] && d1 == corner[2]) || (d0 == corner[2] && d1 == corner[0]) ||
                    (d0 == corner[1] && d1 == corner[3]) || (d0 == corner[3] && d1 == corner[1]);
    if (!diagonal) return false;

    const SDL_FPoint &a = v[corner[0]].position, &b = v[corner[1]].position, &c = v[corner[2]].position,
                     &d = v[corner[3]].position;
    float ux = b.x - a.x, uy = b.y - a.y;  // where the texture's x runs on screen
    float vx = d.x - a.x, vy = d.y - a.y;  // where its y runs
    float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (!(w > 0.01f && h > 0.01f)) return false;
    // A rectangle under rotation, scale and mirroring only: no shear, opposite corners agree.
    if (std::fabs(ux * vx + uy * vy) > 1e-3f * w * h) return false;
    if (std::fabs(b.x + d.x - a.x - c.x) > 0.01f || std::fabs(b.y + d.y - a.y - c.y) > 0.01f) return false;
    float sx = u0 * float(textureW), sy = v0 * float(textureH);
    float sw = (u1 - u0) * float(textureW), sh = (v1 - v0) * float(textureH);
    if (!nearWhole(sx) || !nearWhole(sy) || !nearWhole(sw) || !nearWhole(sh)) return false;
    out.source = {int(std::lround(sx)), int(std::lround(sy)), int(std::lround(sw)), int(std::lround(sh))};
    out.mirrored = ux * vy - uy * vx < 0;
    // SDL mirrors the copy across its vertical axis first and then turns it clockwise
    // (pixels run y down): the texture's y axis lands on (-sin, cos) of the angle either way.
    out.degrees = double(std::atan2(-vx, vy)) * (180.0 / 3.14159265358979323846);
    float cx = (a.x + c.x) / 2, cy = (a.y + c.y) / 2;
    // SDL cuts a copy's rectangle to whole pixels by truncation: a corner that is a whole
    // pixel but for float error (639.9999) would lose a column and stretch the rest.
    auto snap = [](float p) { return nearWhole(p) ? std::round(p) : p; };
    out.destination = {snap(cx - w / 2), snap(cy - h / 2), snap(w), snap(h)};
    out.color = v[0].color;
    return true;
}

bool SdlBackend::drawsExactlyClipped(const Texture* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) const {
    if (Renderer::drawsExactlyClipped(texture, vertices, vertexCount, indices, indexCount)) return true;
    if (!software_ || !texture || !vertices || !indices || vertexCount != 4 || indexCount != 6) return false;
    for (int i = 0; i < 6; ++i)
        if (indices[i] < 0 || indices[i] >= 4) return false;
    // The same test drawTriangles makes before it sends the quad as one copy.
    const Viewport& v = viewport_;
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position.x = clampCoord(v.offsetX + vertices[i].pos.x * v.scaleX);
        quad[i].position.y = clampCoord(v.pixelHeight - (v.offsetY + vertices[i].pos.y * v.scaleY));
        quad[i].color = SDL_Color{vertices[i].color.r, vertices[i].color.g, vertices[i].color.b, vertices[i].color.a};
        quad[i].tex_coord.x = vertices[i].uv.x;
        quad[i].tex_coord.y = vertices[i].uv.y;
    }
    QuadCopy copy;
    SDL_Rect place;
    return quadAsCopy(quad, indices, texture->width(), texture->height(), copy) && stretchesUpright(copy, place);
}

SdlBackend::SdlBackend(SDL_Renderer* renderer, bool linearFiltering)
    : renderer_(renderer), life_(std::make_shared<Life>()), linear_(linearFiltering) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlBackend::~SdlBackend() { destroyRenderer(); }

void SdlBackend::destroyRenderer() {
    life_.reset();
    stretched_.clear();  // the renderer frees its textures
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

PixelRect SdlBackend::toPixels(const Rect& r) const {
    const Viewport& v = viewport_;
    float xa = clampCoord(v.offsetX + r.minX() * v.scaleX), xb = clampCoord(v.offsetX + r.maxX() * v.scaleX);
    float ya = clampCoord(v.pixelHeight - (v.offsetY + r.maxY() * v.scaleY));
    float yb = clampCoord(v.pixelHeight - (v.offsetY + r.minY() * v.scaleY));
    int x0 = int(std::lround(std::min(xa, xb))), x1 = int(std::lround(std::max(xa, xb)));
    int y0 = int(std::lround(std::min(ya, yb))), y1 = int(std::lround(std::max(ya, yb)));
    if (r.empty()) x1 = x0;
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlBackend::resetClip() {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlBackend::beginFrame(Color4B clear) {
    drawCalls_ = 0;
    resetClip();
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

bool SdlBackend::beginFrameWithin(Color4B clear, const Rect& canvasRect) {
    drawCalls_ = 0;
    resetClip();
    PixelRect p = toPixels(canvasRect);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    // Replaced, not blended: the part starts from the clear colour as a whole frame does.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlBackend::pushClip(const Rect& canvasRect, bool inverted) {
    ClipRegion region = clips_.empty() ? ClipRegion::full(pixelWidth(), pixelHeight()) : clips_.back();
    PixelRect p = toPixels(canvasRect);
    if (inverted) region.subtract(p);
    else region.intersect(p);
    clips_.push_back(std::move(region));
}

void SdlBackend::popClip() {
    if (clips_.empty()) {
        logOnce("render:unbalanced-popClip", "engine: popClip without a matching pushClip ignored");
        return;
    }
    clips_.pop_back();
    if (clips_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Texture* SdlBackend::textureFor(const Texture& texture) {
    auto* copy = dynamic_cast<SdlTextureCopy*>(texture.backendData.get());
    if (copy && texture.backendOwner == this && copy->life.lock().get() == life_.get() &&
        copy->generation == texture.generation())
        return copy->texture;
    if (!texture.surface()) return nullptr;
    auto fresh = std::make_shared<SdlTextureCopy>();
    fresh->life = life_;
    fresh->generation = texture.generation();
    fresh->texture = SDL_CreateTextureFromSurface(renderer_, texture.surface());
    if (!fresh->texture) {
        logOnce("render:texture:" + texture.name(),
                "engine: cannot make a drawable copy of texture " + texture.name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(fresh->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(fresh->texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_Texture* result = fresh->texture;
    texture.backendData = std::move(fresh);
    texture.backendOwner = this;
    // A large picture read from a file (an effect atlas, a backdrop) need not be kept
    // twice: the drawable copy stays, the texture's own pixels go until asked for.
    constexpr size_t kReleaseFromBytes = size_t(2) << 20;
    if (size_t(texture.width()) * size_t(texture.height()) * 4 >= kReleaseFromBytes) texture.releasePixels();
    return result;
}

bool SdlBackend::stretchesUpright(const QuadCopy& copy, SDL_Rect& place) {
    // Where SDL puts the copy: it cuts the rectangle to whole pixels by truncation.
    place = SDL_Rect{int(copy.destination.x), int(copy.destination.y), std::max(int(copy.destination.w), 1),
                     std::max(int(copy.destination.h), 1)};
    if (copy.degrees != 0 || copy.mirrored) return false;
    if (place.w == copy.source.w && place.h == copy.source.h) return false;
    return size_t(place.w) * size_t(place.h) * 4 <= kStretchedPictureBytes;
}

SDL_Texture* SdlBackend::stretchedCopy(const Texture& texture, SDL_Texture* source, const SDL_Rect& part, int w, int h) {
    uint64_t serial = texture.serial();
    for (Stretched& s : stretched_)
        if (s.serial == serial && s.generation == texture.generation() && s.w == w && s.h == h &&
            SDL_RectEquals(&s.part, &part)) {
            s.lastUse = ++stretchClock_;
            return s.texture;
        }
    // Kept while they fit a budget of pixels and of entries (each draw looks through
    // them), the least recently used going first.
    constexpr size_t kBudgetBytes = size_t(12) << 20;
    constexpr size_t kBudgetEntries = 256;
    size_t bytes = size_t(w) * size_t(h) * 4;
    size_t held = 0;
    for (const Stretched& s : stretched_) held += size_t(s.w) * size_t(s.h) * 4;
    while (!stretched_.empty() && (held + bytes > kBudgetBytes || stretched_.size() >= kBudgetEntries)) {
        auto oldest = std::min_element(stretched_.begin(), stretched_.end(),
                                       [](const Stretched& a, const Stretched& b) { return a.lastUse < b.lastUse; });
        held -= size_t(oldest->w) * size_t(oldest->h) * 4;
        SDL_DestroyTexture(oldest->texture);
        stretched_.erase(oldest);
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, made);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(renderer_, source, &part, nullptr);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    stretched_.push_back({serial, texture.generation(), part, w, h, made, ++stretchClock_});
    return made;
}

void SdlBackend::forgetTexture(const Texture* texture) {
    if (!texture || texture->backendOwner != this) return;
    texture->backendData.reset();
    texture->backendOwner = nullptr;
}

void SdlBackend::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) {
    ++drawCalls_;
    if (!vertices || vertexCount < 3) return;
    if (indices && indexCount < 3) return;
    if (!clips_.empty() && clips_.back().empty()) return;

    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = textureFor(*texture);
        if (!sdlTexture) return;
    }

    const Viewport& v = viewport_;
    scratch_.resize(size_t(vertexCount));
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& in = vertices[i];
        SDL_Vertex& out = scratch_[size_t(i)];
        out.position.x = clampCoord(v.offsetX + in.pos.x * v.scaleX);
        out.position.y = clampCoord(v.pixelHeight - (v.offsetY + in.pos.y * v.scaleY));
        out.color = SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
        out.tex_coord.x = in.uv.x;
        out.tex_coord.y = in.uv.y;
        minX = std::min(minX, out.position.x);
        maxX = std::max(maxX, out.position.x);
        minY = std::min(minY, out.position.y);
        maxY = std::max(maxY, out.position.y);
    }
    if (indices) {
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= vertexCount) return;
    }
    // SDL wants whole triangles: trailing stray vertices or indices are dropped.
    const int nv = indices ? vertexCount : vertexCount - vertexCount % 3;
    int count = indices ? indexCount - indexCount % 3 : nv;
    if (!indices) {
        scratchIndices_.resize(size_t(nv));
        for (int i = 0; i < nv; ++i) scratchIndices_[size_t(i)] = i;
        indices = scratchIndices_.data();
    }
    // The software renderer fills a turned quad triangle by triangle at several times
    // the cost of its turned copy of a rectangle, so a textured rectangle goes out as
    // a copy (which also states its turn and mirroring outright).
    QuadCopy copy;
    if (software_ && sdlTexture && nv == 4 && count == 6 &&
        quadAsCopy(scratch_.data(), indices, texture->width(), texture->height(), copy)) {
        runs_.clear();
        // SDL cuts an upright stretched copy by stretching the cut part of the source,
        // whose edges it rounds anew: inside a clip the texels could land a pixel off
        // from where the whole copy puts them. Such a picture is stretched whole once,
        // kept, and copied texel for pixel, whole or cut: the same pixels either way,
        // and a cheaper copy frame after frame.
        SDL_Rect place;
        SDL_Texture* stretched = nullptr;
        if (stretchesUpright(copy, place)) stretched = stretchedCopy(*texture, sdlTexture, copy.source, place.w, place.h);
        SDL_Texture* drawn = stretched ? stretched : sdlTexture;
        SDL_SetTextureColorMod(drawn, copy.color.r, copy.color.g, copy.color.b);
        SDL_SetTextureAlphaMod(drawn, copy.color.a);
        auto copyOut = [&] {
            if (stretched) SDL_RenderCopy(renderer_, stretched, nullptr, &place);
            else
                SDL_RenderCopyExF(renderer_, sdlTexture, &copy.source, &copy.destination, copy.degrees, nullptr,
                                  copy.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        };
        if (clips_.empty()) {
            copyOut();
            return;
        }
        PixelRect bounds{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, int(std::ceil(maxX - minX)) + 3,
                         int(std::ceil(maxY - minY)) + 3};
        for (const PixelRect& r : clips_.back().rects()) {
            if (!r.overlaps(bounds)) continue;
            SDL_Rect clip{r.x, r.y, r.w, r.h};
            SDL_RenderSetClipRect(renderer_, &clip);
            copyOut();
        }
        return;
    }
    // A plain-coloured rectangle on whole pixels (a dimming layer over the screen) is a
    // rectangle fill, which the software renderer blends many times faster than it
    // fills the two triangles, with the same pixels.
    SDL_Rect fill;
    if (software_ && !sdlTexture && nv == 4 && count == 6 && solidRect(scratch_.data(), indices, fill)) {
        const SDL_Color& c = scratch_[0].color;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        if (clips_.empty()) {
            SDL_RenderFillRect(renderer_, &fill);
            return;
        }
        for (const PixelRect& r : clips_.back().rects()) {
            SDL_Rect part;
            SDL_Rect clip{r.x, r.y, r.w, r.h};
            if (!SDL_IntersectRect(&clip, &fill, &part)) continue;
            SDL_RenderSetClipRect(renderer_, &clip);
            SDL_RenderFillRect(renderer_, &part);
        }
        return;
    }
    splitRuns(indices, count, sdlTexture != nullptr);
    auto submit = [&] {
        for (const Run& run : runs_)
            if (run.count > 0) SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), nv, indices + run.first, run.count);
    };

    if (clips_.empty()) {
        submit();
        return;
    }
    // One pass per rectangle of the region that the geometry can touch.
    PixelRect bounds{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, int(std::ceil(maxX - minX)) + 3,
                     int(std::ceil(maxY - minY)) + 3};
    for (const PixelRect& r : clips_.back().rects()) {
        if (!r.overlaps(bounds)) continue;
        SDL_Rect clip{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer_, &clip);
        submit();
    }
}

void SdlBackend::splitRuns(const int* k, int count, bool textured) {
    // SDL's software renderer turns two consecutive triangles of one call that form an
    // axis-aligned rectangle into a single stretched copy of the texture rectangle,
    // without checking that pixels and texture run the same way: a quarter-turned or
    // mirrored sprite would come out unturned. Such a pair goes out in two calls
    // (SDL pairs triangles only within a call); everything else stays batched.
    runs_.clear();
    runs_.push_back({0, 0});
    for (int i = 0; i + 2 < count; i += 3) {
        if (software_ && textured && i >= 3) {
            const int pair[6] = {k[i - 3], k[i - 2], k[i - 1], k[i], k[i + 1], k[i + 2]};
            int shared = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 3; b < 6; ++b) {
                    const SDL_FPoint &p = scratch_[size_t(pair[a])].position, &q = scratch_[size_t(pair[b])].position;
                    if (p.x == q.x && p.y == q.y) ++shared;
                }
            if (shared >= 2 && !sameOrientation(scratch_.data(), pair, 6)) runs_.push_back({i, 0});
        }
        runs_.back().count += 3;
    }
}

bool SdlBackend::readTarget(Image& out) {
    int w = pixelWidth(), h = pixelHeight();
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        logOnce("render:readPixels", std::string("engine: cannot read the frame back: ") + SDL_GetError());
        out = Image{};
        return false;
    }
    return true;
}

}  // namespace engine
