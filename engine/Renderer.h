// The one drawing interface of the engine. Nodes emit textured triangles in canvas
// points; a backend turns them into pixels. Three backends sit behind it: a real SDL
// window, an offscreen software surface (headless, deterministic: the same scene gives
// the same pixels) and a null backend that draws nothing. The rest of the engine never
// knows which one runs.
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

struct Vertex {
    Vec2 pos;       // canvas points
    Color4B color;  // multiplied with the texture
    Vec2 uv;        // 0..1 texture coordinates
};

// An RGBA image in memory, rows top to bottom (what readPixels returns and PNG save takes).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool savePng(const std::string& path) const;
    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
};

// How canvas points map to backend pixels (set by the Director from the fit policy):
// pixel.x = offsetX + x * scaleX; pixel.y = pixelHeight - (offsetY + y * scaleY).
struct Viewport {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
    int pixelWidth = 768, pixelHeight = 1136;
};

enum class BackendKind { Window, Offscreen, Null };

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual BackendKind kind() const = 0;

    // Pixel size of the drawing surface (window or offscreen image).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    void setViewport(const Viewport& v) { viewport_ = v; }
    const Viewport& viewport() const { return viewport_; }

    virtual void beginFrame(Color4B clear) = 0;
    // Starts a frame that redraws `canvasRect` alone: that part is cleared and drawn
    // again, every other pixel keeps the last frame's. False when the backend holds no
    // last frame to keep (nothing shown yet, a new surface); nothing is started then.
    virtual bool beginFrameWithin(Color4B /*clear*/, const Rect& /*canvasRect*/) { return false; }
    // Draws triangles; `texture` null means solid colour. Every call counts as one draw call.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    // Clipping in canvas points, nested by intersection. An inverted clip draws
    // everything but the rectangle (a dark cover with a cut-out).
    virtual void pushClip(const Rect& canvasRect, bool inverted) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // The last finished frame; false on the null backend.
    virtual bool readPixels(Image& out) = 0;
    // A texture the backend made for this one is no longer needed.
    virtual void forgetTexture(const Texture*) {}

    // Whether nine-slice sprites draw a plate composed once at its drawn pixel size
    // (one unstretched copy a frame) instead of nine stretched slices. A backend that
    // draws nothing has no use for the plates and the memory they take.
    virtual bool drawsCachedPlates() const { return false; }
    // Whether stretched pictures are filtered smoothly (plates are composed alike).
    virtual bool smoothScaling() const { return false; }

    // Whether a call, clipped to any rectangle, draws inside it exactly what it draws
    // unclipped, so that a redraw of part of the surface may cut it. By default only
    // what no stretching can shift: an upright picture copied texel for pixel (placed on
    // whole pixels), a plain colour on whole pixels; a backend may know more of its own.
    virtual bool drawsExactlyClipped(const Texture* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) const;

    int drawCalls() const { return drawCalls_; }

    // Helper for nodes: one textured quad from four corners (bottom-left, bottom-right,
    // top-right, top-left) with uv rectangle (u0,v0 top-left .. u1,v1 bottom-right).
    void drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, float u0, float v0, float u1,
                  float v1);

    // Window (may fail: returns null), offscreen of a pixel size, or null.
    static std::unique_ptr<Renderer> createWindow(const std::string& title, int width, int height);
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    static std::unique_ptr<Renderer> createNull(int width, int height);

protected:
    Viewport viewport_;
    int drawCalls_ = 0;
};

}  // namespace engine
