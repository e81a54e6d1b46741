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

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, bool linearFiltering)
    : renderer_(renderer), life_(std::make_shared<Life>()), linear_(linearFiltering) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlBackend::~SdlBackend() { destroyRenderer(); }

void SdlBackend::destroyRenderer() {
    life_.reset();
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
    if (!texture.surface()) return nullptr;
    auto* copy = dynamic_cast<SdlTextureCopy*>(texture.backendData.get());
    if (copy && texture.backendOwner == this && copy->life.lock().get() == life_.get() &&
        copy->generation == texture.generation())
        return copy->texture;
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
    return result;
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
