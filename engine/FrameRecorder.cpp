#include "engine/FrameRecorder.h"

#include "engine/Texture.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Vertices are compared as bytes: they must hold no padding.
static_assert(sizeof(Vertex) == 2 * sizeof(Vec2) + sizeof(Color4B));

namespace {
bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
}
}  // namespace

void FrameRecorder::startFor(const Renderer& target) {
    kind_ = target.kind();
    width_ = target.pixelWidth();
    height_ = target.pixelHeight();
    viewport_ = target.viewport();
    clear_ = Color4B();
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    offSurface_ = 0;
}

void FrameRecorder::beginFrame(Color4B clear) {
    clear_ = clear;
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    offSurface_ = 0;
}

bool FrameRecorder::onSurface(const Vertex* vertices, int count) const {
    const Viewport& v = viewport_;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        float x = v.offsetX + vertices[i].pos.x * v.scaleX;
        float y = float(v.pixelHeight) - (v.offsetY + vertices[i].pos.y * v.scaleY);
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Not-a-number coordinates fail every comparison and stay: the backend judges them.
    return !(x1 < 0 || y1 < 0 || x0 > float(width_) || y0 > float(height_));
}

void FrameRecorder::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount) {
    ++drawCalls_;
    // Geometry wholly off the surface (an animation running beside the screen) cannot
    // make two frames differ: it is only counted, and sent on as empty calls.
    if (vertices && vertexCount > 0 && !onSurface(vertices, vertexCount)) {
        ++offSurface_;
        return;
    }
    // Calls a backend would skip are kept as empty ones (they still count as a draw call).
    bool drawable = vertices && vertexCount >= 3 && (!indices || indexCount >= 3);
    Command c;
    if (drawable && texture) {
        c.texture = texture;
        c.textureSerial = texture->serial();
        c.textureGeneration = texture->generation();
    }
    c.vertexCount = drawable ? vertexCount : 0;
    c.indexCount = drawable && indices ? indexCount : -1;
    if (c.vertexCount > 0) vertices_.insert(vertices_.end(), vertices, vertices + c.vertexCount);
    if (c.indexCount > 0) indices_.insert(indices_.end(), indices, indices + c.indexCount);
    commands_.push_back(c);
}

void FrameRecorder::pushClip(const Rect& canvasRect, bool inverted) {
    Command c;
    c.kind = Command::Kind::PushClip;
    c.clip = canvasRect;
    c.inverted = inverted;
    commands_.push_back(c);
}

void FrameRecorder::popClip() {
    Command c;
    c.kind = Command::Kind::PopClip;
    commands_.push_back(c);
}

bool FrameRecorder::sameAs(const FrameRecorder& o) const {
    if (kind_ != o.kind_ || width_ != o.width_ || height_ != o.height_ || !(clear_ == o.clear_)) return false;
    if (!sameViewport(viewport_, o.viewport_)) return false;
    if (commands_ != o.commands_ || indices_ != o.indices_ || vertices_.size() != o.vertices_.size()) return false;
    return vertices_.empty() || std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0;
}

void FrameRecorder::replay(Renderer& target) const {
    target.beginFrame(clear_);
    size_t v = 0, k = 0;
    for (const Command& c : commands_) {
        switch (c.kind) {
        case Command::Kind::Triangles:
            target.drawTriangles(c.texture, c.vertexCount > 0 ? vertices_.data() + v : nullptr, c.vertexCount,
                                 c.indexCount > 0 ? indices_.data() + k : nullptr, c.indexCount > 0 ? c.indexCount : 0);
            v += size_t(c.vertexCount);
            if (c.indexCount > 0) k += size_t(c.indexCount);
            break;
        case Command::Kind::PushClip: target.pushClip(c.clip, c.inverted); break;
        case Command::Kind::PopClip: target.popClip(); break;
        }
    }
    for (int i = 0; i < offSurface_; ++i) target.drawTriangles(nullptr, nullptr, 0, nullptr, 0);
    target.endFrame();
}

}  // namespace engine
