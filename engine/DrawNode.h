// Simple vector shapes in the node's own space: filled and outlined rectangles, lines
// of a given width, filled and outlined circles. The shapes are kept as triangles and
// drawn in one batch; the node's colour and opacity tint them all. Used for debug
// frames, masks and plain bars, not for anything that needs anti-aliasing.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static std::shared_ptr<DrawNode> create();
    const char* kindName() const override { return "DrawNode"; }

    // Corners `origin` and `destination` (any two opposite corners).
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
    void drawRect(Vec2 origin, Vec2 destination, Color4B color, float lineWidth = 1);
    void drawLine(Vec2 from, Vec2 to, Color4B color, float lineWidth = 1);
    void drawSolidCircle(Vec2 center, float radius, Color4B color, int segments = 32);
    void drawCircle(Vec2 center, float radius, Color4B color, float lineWidth = 1, int segments = 32);
    // Forgets every shape.
    void clear();
    bool isEmpty() const { return indices_.empty(); }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color);

    std::vector<Vertex> vertices_;  // node space
    std::vector<int> indices_;
    std::vector<Vertex> scratch_;
};

using DrawNodePtr = std::shared_ptr<DrawNode>;

}  // namespace engine
