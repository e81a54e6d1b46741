// Clipping containers. A ClippingRectNode shows its children only inside its own
// content rectangle (scroll and list views sit on one); touches outside it do not
// reach its children either (childClipRect). An InvertedClippingNode is the opposite:
// its children draw everywhere except a cut-out rectangle, which makes a dark cover
// with a hole for the novice guide's highlighted control. Both clip to axis-aligned
// canvas rectangles: under rotation the bounds of the rotated rectangle are used.
#pragma once

#include "engine/Node.h"

#include <memory>

namespace engine {

class ClippingRectNode : public Node {
public:
    static std::shared_ptr<ClippingRectNode> create(Size size);
    const char* kindName() const override { return "ClippingRectNode"; }
    // Turns the clipping off and on (on by default).
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }
    // The canvas rectangle the children are clipped to.
    std::optional<Rect> childClipRect() const override;
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

private:
    bool enabled_ = true;
};

class InvertedClippingNode : public Node {
public:
    // `cutout` is in this node's own space.
    static std::shared_ptr<InvertedClippingNode> create(const Rect& cutout);
    const char* kindName() const override { return "InvertedClippingNode"; }
    void setCutout(const Rect& cutout) { cutout_ = cutout; }
    const Rect& getCutout() const { return cutout_; }
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

private:
    Rect cutout_;
};

using ClippingRectNodePtr = std::shared_ptr<ClippingRectNode>;
using InvertedClippingNodePtr = std::shared_ptr<InvertedClippingNode>;

}  // namespace engine
