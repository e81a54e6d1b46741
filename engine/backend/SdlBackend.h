// What the window and the offscreen backend share: both draw through an SDL_Renderer
// (a GPU or software one for the window, a software one over a memory surface
// offscreen). Triangles go out as SDL_RenderGeometry in pixels after the viewport
// mapping, except that a software renderer gets a textured rectangle (any turn, scale
// or mirror) as one SDL_RenderCopyEx and a plain-coloured one on whole pixels as one
// fill, which it draws several times faster. Clips are
// kept as a region of disjoint pixel rectangles, so an inverted clip works on every
// SDL renderer. Each Texture gets its SDL copy lazily, tagged with this renderer's
// life token so a copy never outlives (or leaks into) another renderer.
#pragma once

#include "engine/Renderer.h"
#include "engine/backend/ClipRegion.h"

#include <SDL_rect.h>
#include <SDL_pixels.h>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlBackend : public Renderer {
public:
    ~SdlBackend() override;

    void beginFrame(Color4B clear) override;
    bool beginFrameWithin(Color4B clear, const Rect& canvasRect) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void pushClip(const Rect& canvasRect, bool inverted) override;
    void popClip() override;
    void forgetTexture(const Texture* texture) override;
    // On the software renderer an upright stretched picture is stretched whole and
    // kept, and that copy is cut: the same pixels cut or whole.
    bool drawsExactlyClipped(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) const override;
    bool drawsCachedPlates() const override { return true; }
    bool smoothScaling() const override { return linear_; }

    // The canvas rectangle in surface pixels (rounded to whole pixels, clamped).
    PixelRect toPixels(const Rect& canvasRect) const;

protected:
    // Takes ownership of `renderer`. `linearFiltering`: smooth scaling (window only;
    // offscreen frames stay nearest-sampled so they are exact and repeatable).
    SdlBackend(SDL_Renderer* renderer, bool linearFiltering);
    // Reads the current render target into `out` (RGBA, top row first).
    bool readTarget(Image& out);
    // Destroys the SDL renderer now (subclasses that own what it draws on call it
    // from their destructor, before freeing that).
    void destroyRenderer();
    SDL_Renderer* sdl() const { return renderer_; }
    bool software() const { return software_; }

private:
    // A textured quad as one copy of a texture rectangle: where it lands (before the
    // turn), the clockwise turn about its centre, a mirror, the tint.
    struct QuadCopy {
        SDL_Rect source;
        SDL_FRect destination;
        double degrees = 0;
        bool mirrored = false;
        SDL_Color color;
    };
    // An upright plain-coloured rectangle on whole pixels as one fill rectangle.
    static bool solidRect(const SDL_Vertex* vertices, const int* indices, SDL_Rect& out);
    static bool quadAsCopy(const SDL_Vertex* vertices, const int* indices, int textureW, int textureH, QuadCopy& out);
    SDL_Texture* textureFor(const Texture& texture);
    // Whether a copy is an upright stretched one drawn through a kept stretched copy
    // (not larger than kStretchedPictureBytes), and where SDL puts it.
    static bool stretchesUpright(const QuadCopy& copy, SDL_Rect& place);
    static constexpr size_t kStretchedPictureBytes = size_t(4) << 20;
    // `part` of the texture stretched to w x h pixels once; null when it cannot be made.
    SDL_Texture* stretchedCopy(const Texture& texture, SDL_Texture* source, const SDL_Rect& part, int w, int h);
    void splitRuns(const int* indices, int count, bool textured);
    void resetClip();

    struct Life {};
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<Life> life_;
    bool linear_ = false;
    bool software_ = false;
    std::vector<ClipRegion> clips_;  // empty: unclipped
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> scratchIndices_;
    struct Run {
        int first, count;
    };
    std::vector<Run> runs_;
    struct Stretched {
        uint64_t serial;
        uint32_t generation;
        SDL_Rect part;
        int w, h;
        SDL_Texture* texture;
        uint64_t lastUse;
    };
    std::vector<Stretched> stretched_;
    uint64_t stretchClock_ = 0;
};

}  // namespace engine
