// A frame kept as the list of what it draws (its clear colour, every triangle batch
// with its texture, every clip) instead of as pixels. The Director records each frame
// into one, compares it with the frame on screen and sends it on to the real backend
// only when the two differ: a still screen then costs a walk of the scene and no
// pixels, and nothing that changes the picture can be missed, since whatever a node
// changes reaches the screen only through these calls.
//
// What an opaque picture over the whole surface hides (a screen opened over another)
// is left out of the frame when it is finished: it is neither compared nor sent on,
// so a covered screen's animations cost no pixels and draw no new frames.
//
// A frame that differs from the one on screen in a few calls only (a small animation
// on a still screen) can be sent on for the part those calls cover, old and new: the
// backend keeps the rest of its pixels and draws the whole frame clipped to that part.
// A call that the target backend draws the same cut or whole (an upright picture copied
// texel for pixel, a plain colour; on the software renderer any picture it copies whole
// and then cuts) may be cut by the part; any other call that it reaches is taken in
// whole, since SDL may sample such a picture a texel off when cut.
// A part of more than half the surface is not worth it: the frame is drawn whole.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class FrameRecorder final : public Renderer {
public:
    // Starts over with `target`'s kind, surface size, viewport and drawing answers:
    // nodes that ask how the backend draws (cached plates, smooth scaling) must get the
    // answers of the backend the frame is replayed on, or the recorded frame is not the
    // one that backend would have drawn.
    void startFor(const Renderer& target);

    BackendKind kind() const override { return kind_; }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void pushClip(const Rect& canvasRect, bool inverted) override;
    void popClip() override;
    // Leaves out every call drawn before the last one that covers the surface.
    void endFrame() override;
    bool readPixels(Image&) override { return false; }
    bool drawsCachedPlates() const override { return cachedPlates_; }
    bool smoothScaling() const override { return smooth_; }

    // Whether both draw the same pixels: the same surface, viewport, clear colour and calls.
    bool sameAs(const FrameRecorder& other) const;
    // The canvas rectangle, on whole backend pixels, holding every call that differs
    // from `shown` (where it is now and where it was); none when the two differ in their
    // surface, clips or number of calls, or the part is not much smaller than the whole.
    std::optional<Rect> changedArea(const FrameRecorder& shown) const;
    // Draws the recorded frame on `target`, from its beginFrame to its endFrame. The
    // textures must still live: a frame is sent on right after it was recorded.
    void replay(Renderer& target) const;
    // Draws the part `area` of the frame alone over the target's last frame; false
    // (nothing drawn) when the target keeps no last frame.
    bool replayWithin(Renderer& target, const Rect& area) const;

private:
    struct Command {
        enum class Kind { Triangles, PushClip, PopClip } kind = Kind::Triangles;
        const Texture* texture = nullptr;
        uint64_t textureSerial = 0;  // tells a new texture from a freed one at the same address
        uint32_t textureGeneration = 0;
        int vertexCount = 0;
        int indexCount = -1;  // -1: no index list
        Rect clip;
        bool inverted = false;
        bool operator==(const Command&) const = default;
    };

    bool sameSurface(const FrameRecorder& other) const;
    void drawCommands(Renderer& target) const;
    bool onSurface(const Vertex* vertices, int count) const;
    // Whether a call, unclipped, paints every pixel of the surface opaque.
    bool coversSurface(const Command& c, const Vertex* vertices, const int* indices) const;

    BackendKind kind_ = BackendKind::Null;
    int width_ = 0, height_ = 0;
    bool cachedPlates_ = false, smooth_ = false;
    // The backend the frame is for, which knows what it draws the same cut or whole; it
    // outlives the frame's comparison, made right after the frame is recorded.
    const Renderer* target_ = nullptr;
    Color4B clear_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int offSurface_ = 0;  // calls left out for drawing nothing on the surface
};

}  // namespace engine
