/*
 * Wraps a node's ordinary drawing in a renderer clip: the rectangle is carried into canvas space
 * and pushed, Node::visit draws the subtree, then the clip is popped. The early returns for hidden
 * or switched-off nodes stand before the push, so pushes and pops stay paired.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace engine {
namespace {

// The axis-aligned canvas bounds of a local rectangle.
Rect canvasBounds(const Affine& world, const Rect& local) {
    // All four corners are needed, since rotation can make any of them the extreme. A 10 x 20
    // rectangle at the origin turned a quarter counterclockwise spans x -20..0 and y 0..10.
    Vec2 p[4] = {world.apply({local.minX(), local.minY()}), world.apply({local.maxX(), local.minY()}),
                 world.apply({local.maxX(), local.maxY()}), world.apply({local.minX(), local.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

std::shared_ptr<ClippingRectNode> ClippingRectNode::create(Size size) {
    auto n = std::make_shared<ClippingRectNode>();
    n->setContentSize(size);
    return n;
}

std::optional<Rect> ClippingRectNode::childClipRect() const {
    // No rectangle while switched off, matching visit, which then draws unclipped.
    if (!enabled_) return std::nullopt;
    Size s = getContentSize();
    return canvasBounds(getNodeToWorldTransform(), Rect(0, 0, s.width, s.height));
}

void ClippingRectNode::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentTransform, parentState);
        return;
    }
    Size s = getContentSize();
    // Uses the transform handed down by this visit; false keeps the inside, true the outside.
    renderer.pushClip(canvasBounds(parentTransform * getNodeToParentTransform(), Rect(0, 0, s.width, s.height)), false);
    Node::visit(renderer, parentTransform, parentState);
    renderer.popClip();
}

std::shared_ptr<InvertedClippingNode> InvertedClippingNode::create(const Rect& cutout) {
    auto n = std::make_shared<InvertedClippingNode>();
    n->setCutout(cutout);
    return n;
}

void InvertedClippingNode::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    renderer.pushClip(canvasBounds(parentTransform * getNodeToParentTransform(), cutout_), true);
    Node::visit(renderer, parentTransform, parentState);
    renderer.popClip();
}

}  // namespace engine
