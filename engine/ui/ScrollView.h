// A scroll view: a clipped window onto an inner container that the player drags,
// vertically or horizontally, with inertia after a flick and, when asked, a bounce past
// either end; code can jump to a percentage (0 % is the top, or the left edge). Put
// content in getInnerContainer(); nodes added to the view itself stay fixed over it.
//
// Touches: the view listens through a node drawn above its content, so it sees a touch
// before the buttons inside. It claims without swallowing, so they still get the
// touch; once the touch moves more than 10 points it becomes a drag and the view takes
// it from them (they see Cancelled). Content outside the view's rectangle takes no
// touch (it is a clipping ancestor), and the view swallows touches on its rectangle
// that nothing inside took, so they do not reach what lies beneath.
//
// Drawing: while the view clips, a child of the content that lies wholly outside the
// view, by more than its own length along the scrolling axis, is not visited at all (a
// long list costs its rows in sight, not all of them). A child without a size, or
// turned, is always visited: where it draws is not known from its box.
#pragma once

#include "engine/ClippingNode.h"
#include "engine/Touch.h"

#include <memory>
#include <vector>

namespace engine {

enum class ScrollDirection { Vertical, Horizontal };

class ScrollView : public ClippingRectNode {
public:
    static constexpr float kDragThreshold = 10;  // points a press may move and stay a tap

    static std::shared_ptr<ScrollView> create(Size viewSize, ScrollDirection direction = ScrollDirection::Vertical);
    ScrollView();
    const char* kindName() const override { return "ScrollView"; }

    virtual void setDirection(ScrollDirection direction);
    ScrollDirection getDirection() const { return direction_; }
    // The view's rectangle; the content keeps its top (or left) edge in place.
    void setContentSize(Size size) override;

    // --- content ----------------------------------------------------------------------------
    Node* getInnerContainer() const { return container_.get(); }
    // Never smaller than the view; the top (or left) edge of what is shown stays put.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return container_->getContentSize(); }
    // Empties the inner container and drops every fixed child the caller added.
    void removeAllChildren() override;

    // --- behaviour ---------------------------------------------------------------------------
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }

    // --- position (no animation) ---------------------------------------------------------------
    // 0 shows the top of the content, 100 its bottom; clamped to 0..100.
    void jumpToPercentVertical(float percent);
    // 0 shows the left edge, 100 the right edge.
    void jumpToPercentHorizontal(float percent);
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToLeft() { jumpToPercentHorizontal(0); }
    void jumpToRight() { jumpToPercentHorizontal(100); }
    // Where it stands, 0..100 in the same sense (0 when nothing scrolls).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    // The distance the content can move along the scrolling axis.
    float scrollRange() const;

    bool isDragging() const { return dragging_; }
    // Moving on its own (inertia, bounce back, a page turn).
    bool isAutoScrolling() const { return velocity_ != 0 || gliding_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    // The container's position along the axis, and the range it may rest in.
    float axisPosition() const;
    void setAxisPosition(float p);
    float minPosition() const;
    float maxPosition() const { return 0; }
    // Glides (eases) the content to an axis position.
    void glideTo(float position);
    // Stops coasting and gliding where the content is.
    void stopAutoScroll() {
        velocity_ = 0;
        gliding_ = false;
    }
    // A drag was let go with this velocity along the axis (points per second).
    virtual void onDragReleased(float velocity);
    // A glide reached its target.
    virtual void onGlideFinished() {}
    float viewLength() const;

private:
    friend class ScrollContent;
    bool acceptsTouch(Vec2 canvas) const;
    void beginTouch(const Touch& t);
    void moveTouch(const Touch& t);
    void endTouch(const Touch& t);
    void dragBy(float delta);
    float axisOf(Vec2 v) const { return direction_ == ScrollDirection::Vertical ? v.y : v.x; }
    float releaseVelocity(double releaseTime) const;

    NodePtr container_;
    NodePtr catcher_;  // drawn above the content: its listener runs before theirs
    TouchListenerPtr dragListener_;
    TouchListenerPtr backstop_;  // on the view itself: after the content, swallows the rest
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 touchStart_;
    float velocity_ = 0;
    bool gliding_ = false;
    float glideTarget_ = 0;
    struct Sample {
        double time;
        float axis;
    };
    std::vector<Sample> samples_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace engine
