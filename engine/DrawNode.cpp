/*
 * Each shape call only appends coloured vertices in node space, and the indices that join them
 * into triangles, to two shared arrays. draw() later writes a placed and tinted copy of the
 * vertices and sends it with those indices in one call, so later shapes lie over earlier ones.
 * Drawing leaves the stored shapes as they were, so they show every frame until clear().
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

std::shared_ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

// Corners must follow each other round the outline, since the quad is cut along a-c. Indices count
// from the vertices already stored: a second quad gets 4, 5, 6, 4, 6, 7.
void DrawNode::addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color) {
    int base = int(vertices_.size());
    for (Vec2 p : {a, b, c, d}) vertices_.push_back({p, color, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
    float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    addQuad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, color);
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color4B color, float lineWidth) {
    float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    float w = std::max(lineWidth, 0.0f);
    // Bands that would meet or cross become one solid rectangle: at 10 by 4 with width 2, 4 >= 4
    // fills it.
    if (w * 2 >= x1 - x0 || w * 2 >= y1 - y0) {
        drawSolidRect({x0, y0}, {x1, y1}, color);
        return;
    }
    // Four bands inside the rectangle, not overlapping, so a translucent colour stays even.
    drawSolidRect({x0, y0}, {x1, y0 + w}, color);
    drawSolidRect({x0, y1 - w}, {x1, y1}, color);
    drawSolidRect({x0, y0 + w}, {x0 + w, y1 - w}, color);
    drawSolidRect({x1 - w, y0 + w}, {x1, y1 - w}, color);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float lineWidth) {
    Vec2 d = to - from;
    float len = d.length();
    if (len <= 0 || lineWidth <= 0) return;
    // Half the width, at right angles to the line: (0,0) to (10,0) with width 2 gives n = (0,1),
    // so the quad spans y -1 to 1 and stops flush at both ends.
    Vec2 n(-d.y / len * lineWidth / 2, d.x / len * lineWidth / 2);
    addQuad(from - n, to - n, to + n, from + n, color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, Color4B color, int segments) {
    if (radius <= 0) return;
    segments = std::clamp(segments, 3, 720);
    int base = int(vertices_.size());
    vertices_.push_back({center, color, {0, 0}});
    for (int i = 0; i < segments; ++i) {
        float a = kTwoPi * float(i) / float(segments);
        vertices_.push_back({center + Vec2(std::cos(a), std::sin(a)) * radius, color, {0, 0}});
    }
    for (int i = 0; i < segments; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        // The modulo closes the fan: with 32 segments the last triangle joins the centre, base +
        // 32 and base + 1.
        indices_.push_back(base + 1 + (i + 1) % segments);
    }
}

void DrawNode::drawCircle(Vec2 center, float radius, Color4B color, float lineWidth, int segments) {
    if (radius <= 0 || lineWidth <= 0) return;
    segments = std::clamp(segments, 3, 720);
    // The stroke straddles the radius: radius 10 and width 4 cover 8 to 12. Once the width reaches
    // twice the radius, inner is 0 and the ring is a full disc.
    float inner = std::max(0.0f, radius - lineWidth / 2), outer = radius + lineWidth / 2;
    for (int i = 0; i < segments; ++i) {
        float a0 = kTwoPi * float(i) / float(segments), a1 = kTwoPi * float(i + 1) / float(segments);
        Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        addQuad(center + d0 * inner, center + d0 * outer, center + d1 * outer, center + d1 * inner, color);
    }
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (indices_.empty() || state.opacity <= 0) return;
    scratch_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        // Channels multiply as fractions of 255, rounded down: 200 tinted by 128 gives 100.
        Color4B c(uint8_t(v.color.r * state.color.r / 255), uint8_t(v.color.g * state.color.g / 255),
                  uint8_t(v.color.b * state.color.b / 255), uint8_t(std::lround(v.color.a * state.opacity)));
        scratch_[i] = {world.apply(v.pos), c, {0, 0}};
    }
    renderer.drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), indices_.data(), int(indices_.size()));
}

}  // namespace engine
