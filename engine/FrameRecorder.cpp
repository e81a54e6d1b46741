#include "engine/FrameRecorder.h"

#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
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
    cachedPlates_ = target.drawsCachedPlates();
    smooth_ = target.smoothScaling();
    target_ = &target;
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

bool FrameRecorder::coversSurface(const Command& c, const Vertex* v, const int* indices) const {
    // Only a quad as drawQuad sends it: two triangles over four corners.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (c.kind != Command::Kind::Triangles || c.vertexCount != 4 || c.indexCount != 6) return false;
    if (!std::equal(indices, indices + 6, kQuad)) return false;
    for (int i = 0; i < 4; ++i)
        if (v[i].color.a != 255) return false;
    if (c.texture && !c.texture->isOpaque()) return false;
    // Upright: the corners run along the pixel axes, and the rectangle holds the surface.
    const Viewport& vp = viewport_;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = vp.offsetX + v[i].pos.x * vp.scaleX;
        py[i] = float(vp.pixelHeight) - (vp.offsetY + v[i].pos.y * vp.scaleY);
    }
    bool upright = (px[0] == px[3] && px[1] == px[2] && py[0] == py[1] && py[2] == py[3]) ||
                   (px[0] == px[1] && px[2] == px[3] && py[0] == py[3] && py[1] == py[2]);
    if (!upright) return false;
    float x0 = *std::min_element(px, px + 4), x1 = *std::max_element(px, px + 4);
    float y0 = *std::min_element(py, py + 4), y1 = *std::max_element(py, py + 4);
    return x0 <= 0 && y0 <= 0 && x1 >= float(width_) && y1 >= float(height_);
}

void FrameRecorder::endFrame() {
    // The last cover drawn outside every clip, and where its vertices and indices start.
    size_t cover = 0, coverVertex = 0, coverIndex = 0;
    size_t v = 0, k = 0;
    int depth = 0;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        switch (c.kind) {
        case Command::Kind::PushClip: ++depth; break;
        case Command::Kind::PopClip: --depth; break;
        case Command::Kind::Triangles:
            if (depth == 0 && i > cover && coversSurface(c, vertices_.data() + v, indices_.data() + k)) {
                cover = i;
                coverVertex = v;
                coverIndex = k;
            }
            v += size_t(c.vertexCount);
            if (c.indexCount > 0) k += size_t(c.indexCount);
            break;
        }
    }
    if (cover == 0) return;
    // Every clip opened before the cover was closed before it: what is left is balanced.
    commands_.erase(commands_.begin(), commands_.begin() + long(cover));
    vertices_.erase(vertices_.begin(), vertices_.begin() + long(coverVertex));
    indices_.erase(indices_.begin(), indices_.begin() + long(coverIndex));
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

bool FrameRecorder::sameSurface(const FrameRecorder& o) const {
    return kind_ == o.kind_ && cachedPlates_ == o.cachedPlates_ && smooth_ == o.smooth_ && width_ == o.width_ &&
           height_ == o.height_ && clear_ == o.clear_ && sameViewport(viewport_, o.viewport_);
}

bool FrameRecorder::sameAs(const FrameRecorder& o) const {
    if (!sameSurface(o)) return false;
    if (commands_ != o.commands_ || indices_ != o.indices_ || vertices_.size() != o.vertices_.size()) return false;
    return vertices_.empty() || std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0;
}

std::optional<Rect> FrameRecorder::changedArea(const FrameRecorder& o) const {
    if (!sameSurface(o)) return std::nullopt;
    const Viewport& vp = viewport_;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    auto grow = [&](const Vertex* vs, int n) {
        for (int i = 0; i < n; ++i) {
            float x = vp.offsetX + vs[i].pos.x * vp.scaleX;
            float y = float(vp.pixelHeight) - (vp.offsetY + vs[i].pos.y * vp.scaleY);
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    };
    // Where each call's vertices and indices start, in both frames.
    auto starts = [](const FrameRecorder& f, std::vector<std::pair<size_t, size_t>>& out) {
        out.clear();
        size_t v = 0, k = 0;
        for (const Command& c : f.commands_) {
            out.emplace_back(v, k);
            v += size_t(c.vertexCount);
            k += size_t(std::max(0, c.indexCount));
        }
    };
    std::vector<std::pair<size_t, size_t>> at, oat;
    starts(*this, at);
    starts(o, oat);
    auto same = [&](size_t i, size_t j) {
        const Command &a = commands_[i], &b = o.commands_[j];
        if (!(a == b)) return false;
        if (a.kind != Command::Kind::Triangles) return true;
        return (a.vertexCount == 0 || std::memcmp(vertices_.data() + at[i].first, o.vertices_.data() + oat[j].first,
                                                  size_t(a.vertexCount) * sizeof(Vertex)) == 0) &&
               std::equal(indices_.begin() + long(at[i].second),
                          indices_.begin() + long(at[i].second) + std::max(0, a.indexCount),
                          o.indices_.begin() + long(oat[j].second));
    };
    auto growBy = [&](const FrameRecorder& f, const std::vector<std::pair<size_t, size_t>>& s, size_t i) {
        grow(f.vertices_.data() + s[i].first, f.commands_[i].vertexCount);
    };
    // The two frames' calls matched in order: equal calls pair off; a call that differs
    // is either one that came or went (when the other frame's next calls match again
    // within a few) or one that changed. What came, went or changed is the part, where
    // it is now and where it was. Every clip must pair off, so each matched call is drawn
    // under the same clips in both frames and its pixels outside the part are the same.
    constexpr size_t kLookAhead = 8;
    const size_t n = commands_.size(), m = o.commands_.size();
    auto triangles = [](const FrameRecorder& f, size_t i) { return f.commands_[i].kind == Command::Kind::Triangles; };
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && same(i, j)) {
            ++i, ++j;
            continue;
        }
        // Calls of this frame that are new: the next shown call matches a later one here.
        size_t skipNew = 0, skipOld = 0;
        for (size_t d = 1; d <= kLookAhead && !skipNew && !skipOld; ++d) {
            if (j < m && i + d < n && same(i + d, j)) skipNew = d;
            else if (i < n && j + d < m && same(i, j + d)) skipOld = d;
        }
        if (skipNew || skipOld || i >= n || j >= m) {
            size_t toI = skipNew ? i + skipNew : (j >= m ? n : i), toJ = skipOld ? j + skipOld : (i >= n ? m : j);
            for (; i < toI; ++i) {
                if (!triangles(*this, i)) return std::nullopt;
                growBy(*this, at, i);
            }
            for (; j < toJ; ++j) {
                if (!triangles(o, j)) return std::nullopt;
                growBy(o, oat, j);
            }
            continue;
        }
        // One call changed in place.
        if (!triangles(*this, i) || !triangles(o, j)) return std::nullopt;
        growBy(*this, at, i++);
        growBy(o, oat, j++);
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return std::nullopt;  // nothing differs, or not a number
    // Whole pixels, and one more on every side: filtering reaches a neighbour's pixel.
    float px0 = std::max(0.0f, std::floor(x0) - 1), px1 = std::min(float(width_), std::ceil(x1) + 1);
    float py0 = std::max(0.0f, std::floor(y0) - 1), py1 = std::min(float(height_), std::ceil(y1) + 1);
    if (px0 >= px1 || py0 >= py1) return std::nullopt;
    // Every call that reaches into the part must draw there exactly what it draws
    // unclipped. SDL stretches a clipped picture from a source rectangle it rounds
    // anew, so a stretched or turned picture cut by the part can come out a texel off
    // inside it: the part grows to hold every such picture it reaches whole.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> inexact;
    size_t v = 0, k = 0;
    for (const Command& c : commands_) {
        if (c.kind != Command::Kind::Triangles) continue;
        const Vertex* cv = vertices_.data() + v;
        const int* ci = indices_.data() + k;
        v += size_t(c.vertexCount);
        k += size_t(std::max(0, c.indexCount));
        if (c.vertexCount == 0) continue;
        const Renderer& judge = target_ ? *target_ : *this;
        if (judge.drawsExactlyClipped(c.texture, cv, c.vertexCount, c.indexCount > 0 ? ci : nullptr,
                                      std::max(0, c.indexCount)))
            continue;
        Box b{1e30f, 1e30f, -1e30f, -1e30f};
        for (int q = 0; q < c.vertexCount; ++q) {
            float x = vp.offsetX + cv[q].pos.x * vp.scaleX;
            float y = float(vp.pixelHeight) - (vp.offsetY + cv[q].pos.y * vp.scaleY);
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
        if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) return std::nullopt;  // not a number: draw it all
        inexact.push_back({std::floor(b.x0) - 1, std::floor(b.y0) - 1, std::ceil(b.x1) + 1, std::ceil(b.y1) + 1});
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const Box& b : inexact) {
            bool reaches = b.x1 > px0 && b.x0 < px1 && b.y1 > py0 && b.y0 < py1;
            bool inside = b.x0 >= px0 && b.x1 <= px1 && b.y0 >= py0 && b.y1 <= py1;
            if (!reaches || inside) continue;
            // A picture past the surface's edge is cut there in the whole frame too.
            float nx0 = std::max(0.0f, std::min(px0, b.x0)), nx1 = std::min(float(width_), std::max(px1, b.x1));
            float ny0 = std::max(0.0f, std::min(py0, b.y0)), ny1 = std::min(float(height_), std::max(py1, b.y1));
            if (nx0 == px0 && nx1 == px1 && ny0 == py0 && ny1 == py1) continue;
            px0 = nx0, px1 = nx1, py0 = ny0, py1 = ny1;
            grew = true;
        }
    }
    // A part of more than half the surface saves too little to be worth it.
    if ((px1 - px0) * (py1 - py0) * 2 > float(width_) * float(height_)) return std::nullopt;
    if (vp.scaleX == 0 || vp.scaleY == 0) return std::nullopt;
    float cx0 = (px0 - vp.offsetX) / vp.scaleX, cx1 = (px1 - vp.offsetX) / vp.scaleX;
    float cy0 = (float(vp.pixelHeight) - py1 - vp.offsetY) / vp.scaleY;
    float cy1 = (float(vp.pixelHeight) - py0 - vp.offsetY) / vp.scaleY;
    return Rect(std::min(cx0, cx1), std::min(cy0, cy1), std::fabs(cx1 - cx0), std::fabs(cy1 - cy0));
}

void FrameRecorder::replay(Renderer& target) const {
    target.beginFrame(clear_);
    drawCommands(target);
    target.endFrame();
}

bool FrameRecorder::replayWithin(Renderer& target, const Rect& area) const {
    if (!target.beginFrameWithin(clear_, area)) return false;
    target.pushClip(area, false);
    drawCommands(target);
    target.popClip();
    target.endFrame();
    return true;
}

void FrameRecorder::drawCommands(Renderer& target) const {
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
}

}  // namespace engine
