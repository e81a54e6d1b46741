// A frame kept as the list of what it draws (its clear colour, every triangle batch
// with its texture, every clip) instead of as pixels. The Director records each frame
// into one, compares it with the frame on screen and sends it on to the real backend
// only when the two differ: a still screen then costs a walk of the scene and no
// pixels, and nothing that changes the picture can be missed, since whatever a node
// changes reaches the screen only through these calls.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class FrameRecorder final : public Renderer {
public:
    // Starts over with `target`'s kind, surface size and viewport.
    void startFor(const Renderer& target);

    BackendKind kind() const override { return kind_; }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void pushClip(const Rect& canvasRect, bool inverted) override;
    void popClip() override;
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

    // Whether both draw the same pixels: the same surface, viewport, clear colour and calls.
    bool sameAs(const FrameRecorder& other) const;
    // Draws the recorded frame on `target`, from its beginFrame to its endFrame. The
    // textures must still live: a frame is sent on right after it was recorded.
    void replay(Renderer& target) const;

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

    bool onSurface(const Vertex* vertices, int count) const;

    BackendKind kind_ = BackendKind::Null;
    int width_ = 0, height_ = 0;
    Color4B clear_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int offSurface_ = 0;  // calls left out for drawing nothing on the surface
};

}  // namespace engine
