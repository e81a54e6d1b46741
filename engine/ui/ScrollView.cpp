/*
 * Scrolls a container inside a clipped window by changing one number, the container's position
 * along the scrolling axis, which rests between minPosition() and 0. A vertical view shows the top
 * of its content at minPosition() and the bottom at 0; a horizontal one shows its left edge at 0.
 * Touch callbacks move the content through dragBy() and record samples, which become a velocity on
 * release. From then on update() coasts or glides, and it stands still while tracking_ is set.
 */
#include "engine/ui/ScrollView.h"

#include "engine/Director.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr float kInertiaDecay = 3.0f;     // per second: a 1500 pt/s flick coasts about 500 points
constexpr float kEdgeDecay = 25.0f;       // past an end with bounce on: stops within a few frames
constexpr float kMinSpeed = 20.0f;        // points per second below which coasting stops
// Caps the speed measured over a very short time, where a small divisor gives a huge result. At
// kInertiaDecay the cap coasts about 6000 / 3 = 2000 points.
constexpr float kMaxSpeed = 6000.0f;
constexpr float kGlideRate = 12.0f;       // per second, for bounce back and page turns
constexpr float kMaxOvershoot = 0.25f;    // of the view's length, when bouncing
constexpr double kVelocityWindow = 0.1;   // seconds of movement a flick's speed is measured over

}  // namespace

// The content container: it visits only the children that may show in the view.
class ScrollContent final : public Node {
public:
    explicit ScrollContent(const ScrollView& view) : view_(view) {}
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override {
        if (!isVisible()) return;
        // Culling assumes that the view clips and that this node's parent space is the view's own;
        // otherwise the ordinary visit draws everything.
        if (getParent() != &view_ || !view_.isClippingEnabled()) {
            Node::visit(renderer, parentTransform, parentState);
            return;
        }
        Affine world = parentTransform * getNodeToParentTransform();
        // The two loops below need the children in z order: negative ones go under this node's own
        // drawing, the rest over it.
        sortChildren();
        DrawState own = displayedState(parentState);
        DrawState kids = childState(parentState);
        // The part of the content in the view, along the axis, in the content's own space.
        bool vertical = view_.getDirection() == ScrollDirection::Vertical;
        float scale = vertical ? getScaleY() : getScaleX();
        float from = 0, to = 0;
        bool cull = scale != 0 && getRotation() == 0;
        if (cull) {
            float offset = vertical ? getPositionY() : getPositionX();
            // Inverts position + scale * x for the view's two ends. With a 400 point view,
            // position -600 and scale 1, the visible part is 600 to 1000. A negative scale
            // reverses the ends, hence the swap.
            from = (0 - offset) / scale;
            to = (view_.viewLength() - offset) / scale;
            if (from > to) std::swap(from, to);
        }
        auto mayShow = [&](const Node& c) {
            if (!cull || c.getRotation() != 0) return true;
            float length = (vertical ? c.getContentSize().height * c.getScaleY() : c.getContentSize().width * c.getScaleX());
            if (length == 0) return true;
            float start = (vertical ? c.getPositionY() - c.getAnchorPoint().y * length
                                    : c.getPositionX() - c.getAnchorPoint().x * length);
            // A negative scale puts start at the far end, so the ends are sorted. The slack is one
            // child length: with 600 to 1000 in view, a row at 560 to 610 is visited, one at 500
            // to 550 is not.
            float lo = std::min(start, start + length), hi = std::max(start, start + length), slack = hi - lo;
            return hi + slack > from && lo - slack < to;
        };
        const auto& children = getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            if (mayShow(*children[i])) children[i]->visit(renderer, world, kids);
        draw(renderer, world, own);
        for (; i < children.size(); ++i)
            if (mayShow(*children[i])) children[i]->visit(renderer, world, kids);
    }

private:
    // A plain reference, because the view owns this node through container_ and an owning pointer
    // back would keep both alive.
    const ScrollView& view_;
};

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, ScrollDirection direction) {
    auto v = std::make_shared<ScrollView>();
    // Set before the size, since setContentSize() works along the current axis.
    v->direction_ = direction;
    v->setContentSize(viewSize);
    return v;
}

ScrollView::ScrollView() {
    container_ = std::make_shared<ScrollContent>(*this);
    catcher_ = Node::create();
    // Both helpers are ordinary children, so code that walks or empties the child list must spare
    // them. The listeners built below only take effect once onEnter() registers them.
    addChild(container_, 0, kNoTag);
    addChild(catcher_, INT_MAX, kNoTag);

    dragListener_ = std::make_shared<TouchListener>();
    dragListener_->onBegan = [this](Touch& t) {
        if (!acceptsTouch(t.location)) return TouchBegan::ignore();
        beginTouch(t);
        return TouchBegan::claimOnly();
    };
    dragListener_->onMoved = [this](Touch& t) {
        moveTouch(t);
        return false;
    };
    dragListener_->onEnded = [this](Touch& t) {
        endTouch(t);
        return false;
    };
    // A touch taken away is no flick: with speed 0 the content can only glide back from past an
    // end.
    dragListener_->onCancelled = [this](Touch&) {
        tracking_ = dragging_ = false;
        onDragReleased(0);
    };
    backstop_ = std::make_shared<TouchListener>();
    backstop_->onBegan = [this](Touch& t) {
        return acceptsTouch(t.location) ? TouchBegan{false, true} : TouchBegan::ignore();
    };
}

void ScrollView::setDirection(ScrollDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    velocity_ = 0;
    gliding_ = false;
    // The old offset means nothing on the new axis. Both coordinates are zeroed before the size is
    // fitted again and the content jumps to its start.
    container_->setPosition(0, 0);
    setInnerContainerSize(getInnerContainerSize());
    if (direction_ == ScrollDirection::Vertical) jumpToTop();
    else jumpToLeft();
}

void ScrollView::setContentSize(Size size) {
    // Both sizes must be read before the base class takes the new one. With content 1000, view 400
    // and position -450, fromTop is 150; a view of 500 then gives 500 + 150 - 1000 = -350, still
    // 150 from the top.
    Size inner = container_->getContentSize();
    Size oldView = getContentSize();
    // How far the content is scrolled from its top, kept across the resize.
    float fromTop = container_->getPositionY() + inner.height - oldView.height;
    ClippingRectNode::setContentSize(size);
    Size fit(std::max(inner.width, size.width), std::max(inner.height, size.height));
    container_->setContentSize(fit);
    if (direction_ == ScrollDirection::Vertical) container_->setPosition(0, size.height + fromTop - fit.height);
    // A taller view near the bottom would leave a gap under the content, so the end of the range
    // wins over the kept top edge.
    setAxisPosition(std::clamp(axisPosition(), minPosition(), maxPosition()));
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    Size old = container_->getContentSize();
    Size fit(std::max(size.width, view.width), std::max(size.height, view.height));
    // The top edge in view coordinates. Content of 1000 at -600 has its top at 400; grown to 1500
    // it moves to -1100 and new rows extend downwards.
    float top = container_->getPositionY() + old.height;
    container_->setContentSize(fit);
    if (direction_ == ScrollDirection::Vertical) container_->setPosition(0, top - fit.height);
    else container_->setPositionY(0);
    // A finger or a glide that is moving the content keeps control of the position, which may lie
    // past an end just then.
    if (!tracking_ && !gliding_) setAxisPosition(std::clamp(axisPosition(), minPosition(), maxPosition()));
}

void ScrollView::removeAllChildren() {
    container_->removeAllChildren();
    // Collected first, because removeChild() changes the list being walked. The container and the
    // catcher stay, as the view cannot work without them.
    std::vector<NodePtr> fixed;
    for (const auto& c : getChildren())
        if (c != container_ && c != catcher_) fixed.push_back(c);
    for (auto& c : fixed) removeChild(c.get(), true);
}

float ScrollView::viewLength() const {
    Size s = getContentSize();
    return direction_ == ScrollDirection::Vertical ? s.height : s.width;
}

float ScrollView::axisPosition() const {
    return direction_ == ScrollDirection::Vertical ? container_->getPositionY() : container_->getPositionX();
}

void ScrollView::setAxisPosition(float p) {
    if (direction_ == ScrollDirection::Vertical) container_->setPositionY(p);
    else container_->setPositionX(p);
}

// When nothing scrolls, the negated range is -0.0; it compares equal to 0, so std::min returns its
// first argument, plain 0.
float ScrollView::minPosition() const { return std::min(0.0f, -scrollRange()); }

float ScrollView::scrollRange() const {
    Size inner = container_->getContentSize(), view = getContentSize();
    float r = direction_ == ScrollDirection::Vertical ? inner.height - view.height : inner.width - view.width;
    return std::max(0.0f, r);
}

void ScrollView::jumpToPercentVertical(float percent) {
    if (direction_ != ScrollDirection::Vertical) return;
    velocity_ = 0;
    gliding_ = false;
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // With a range of 600, 0 % gives -600, 25 % gives -450 and 100 % gives 0. The horizontal
    // version runs the other way, from 0 down to -600.
    setAxisPosition(minPosition() + scrollRange() * p);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    if (direction_ != ScrollDirection::Horizontal) return;
    velocity_ = 0;
    gliding_ = false;
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setAxisPosition(-scrollRange() * p);
}

float ScrollView::getScrolledPercentVertical() const {
    float r = scrollRange();
    // The range is the divisor below, so content that fits the view must return here.
    if (direction_ != ScrollDirection::Vertical || r <= 0) return 0;
    return (axisPosition() - minPosition()) / r * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float r = scrollRange();
    if (direction_ != ScrollDirection::Horizontal || r <= 0) return 0;
    return -axisPosition() / r * 100.0f;
}

bool ScrollView::acceptsTouch(Vec2 canvas) const {
    return touchEnabled_ && isVisibleOnScreen() && widgetHit(*this, canvas);
}

void ScrollView::beginTouch(const Touch& t) {
    // Catching moving content stops it where it is.
    tracking_ = true;
    dragging_ = false;
    velocity_ = 0;
    gliding_ = false;
    touchStart_ = t.location;
    samples_.clear();
    samples_.push_back({Director::instance().totalTime(), axisOf(t.location)});
}

void ScrollView::moveTouch(const Touch& t) {
    if (!tracking_) return;
    double now = Director::instance().totalTime();
    samples_.push_back({now, axisOf(t.location)});
    // Keep the window and the one sample before it (where the finger was when it began).
    while (samples_.size() > 2 && samples_[1].time < now - kVelocityWindow) samples_.erase(samples_.begin());
    if (!dragging_) {
        // Exactly 10 points still counts as a tap. The distance is measured in both directions,
        // not only along the axis.
        if (t.location.distance(touchStart_) <= kDragThreshold) return;
        dragging_ = true;
        // From here on it is a scroll, not a press of whatever lies under the finger.
        Director::instance().getTouchDispatcher().cancelOthers(dragListener_.get());
        // Applies the whole distance since the press, so the content catches up with the finger;
        // later moves add only their own delta.
        dragBy(axisOf(t.location - touchStart_));
        return;
    }
    dragBy(axisOf(t.delta()));
}

void ScrollView::endTouch(const Touch&) {
    if (!tracking_) return;
    bool wasDragging = dragging_;
    tracking_ = dragging_ = false;
    if (wasDragging) {
        onDragReleased(releaseVelocity(Director::instance().totalTime()));
    } else {
        onDragReleased(0);
    }
}

float ScrollView::releaseVelocity(double releaseTime) const {
    if (samples_.size() < 2) return 0;
    const Sample& last = samples_.back();
    // A finger that rested before letting go has no speed.
    if (releaseTime - last.time > kVelocityWindow) return 0;
    // Speed over the window before the last move; the sample just before the window
    // tells where the finger was when the window began.
    double start = last.time - kVelocityWindow;
    // Finds the newest sample at or before the window's start. With samples at 0.08 s (40), 0.16 s
    // (120) and 0.20 s (200), the window starts at 0.10 s, the first sample is chosen and its time
    // raised to 0.10, giving (200 - 40) / 0.1 = 1600 points per second.
    size_t first = 0;
    while (first + 1 < samples_.size() && samples_[first + 1].time <= start) ++first;
    double from = std::max(samples_[first].time, start);
    // Samples can share one frame's time, and dividing by that zero span must be avoided.
    if (&samples_[first] == &last || last.time - from <= 0) return 0;
    float v = float((last.axis - samples_[first].axis) / (last.time - from));
    return std::clamp(v, -kMaxSpeed, kMaxSpeed);
}

void ScrollView::dragBy(float delta) {
    float p = axisPosition(), lo = minPosition(), hi = maxPosition();
    float np = p + delta;
    if (!bounce_) {
        np = std::clamp(np, lo, hi);
    } else {
        // The whole delta is halved, even when the move began inside the range: from -5 a delta of
        // 20 would reach 15, so it lands on 5. The clamp then allows a quarter of the view, 100
        // points for 400.
        if (np > hi || np < lo) np = p + delta * 0.5f;  // pulled past an end: it resists
        float over = viewLength() * kMaxOvershoot;
        np = std::clamp(np, lo - over, hi + over);
    }
    setAxisPosition(np);
}

void ScrollView::onDragReleased(float velocity) {
    // A fast enough release past an end coasts too; update() brakes it there and starts the glide
    // back. Slower ones settle at once.
    if (inertia_ && std::fabs(velocity) >= kMinSpeed) {
        velocity_ = velocity;
        return;
    }
    float p = axisPosition();
    float settled = std::clamp(p, minPosition(), maxPosition());
    if (settled != p) glideTo(settled);
}

void ScrollView::glideTo(float position) {
    // update() handles velocity first and returns, so a leftover speed would hold the glide back.
    velocity_ = 0;
    gliding_ = true;
    glideTarget_ = position;
}

void ScrollView::update(float dt) {
    if (tracking_ || dt <= 0) return;
    if (velocity_ != 0) {
        float lo = minPosition(), hi = maxPosition();
        float p = axisPosition() + velocity_ * dt;
        bool outside = p < lo || p > hi;
        if (outside && !bounce_) {
            p = std::clamp(p, lo, hi);
            velocity_ = 0;
        } else {
            float over = viewLength() * kMaxOvershoot;
            p = std::clamp(p, lo - over, hi + over);
            // The exponential makes the slowdown independent of frame rate: two steps of dt
            // multiply to the same factor as one of 2 * dt. The speed floor ends a decay that
            // would otherwise only approach zero.
            velocity_ *= std::exp(-(outside ? kEdgeDecay : kInertiaDecay) * dt);
            if (std::fabs(velocity_) < kMinSpeed) velocity_ = 0;
        }
        setAxisPosition(p);
        // Coasting can run out past an end when bouncing, and the content must not rest there.
        if (velocity_ == 0 && (p < lo || p > hi)) glideTo(std::clamp(p, lo, hi));
        return;
    }
    if (gliding_) {
        float p = axisPosition();
        // At 60 frames per second this covers a fifth of the remaining distance each frame. The
        // cap of 1 keeps a long frame from overshooting the target.
        float np = p + (glideTarget_ - p) * std::min(1.0f, dt * kGlideRate);
        // Each step covers only a fraction, so the last half point is snapped to finish the glide.
        if (std::fabs(glideTarget_ - np) < 0.5f) {
            np = glideTarget_;
            gliding_ = false;
        }
        setAxisPosition(np);
        // Called last, with the position set and gliding_ cleared, so an override may start
        // another glide.
        if (!gliding_) onGlideFinished();
    }
}

void ScrollView::onEnter() {
    ClippingRectNode::onEnter();
    // The catcher's topmost place lets dragging see touches before the content does, while the
    // backstop on the view itself comes after it. Attaching again on each entry is harmless, as
    // live listeners are skipped.
    attachWidgetListener(dragListener_, catcher_.get());
    attachWidgetListener(backstop_, this);
    scheduleUpdate();
}

void ScrollView::onExit() {
    // A touch in progress is lost with the screen; do not come back mid-drag.
    tracking_ = dragging_ = false;
    ClippingRectNode::onExit();
}

}  // namespace engine
