/*
 * Keeps the scene tree and carries transforms, draw state and lifecycle calls through it. A parent
 * owns its children by shared pointer, while each child points back with a raw pointer that is
 * cleared when the link ends. Adding or re-ordering only marks the list dirty, and sorting waits
 * until the order is needed. Timers, actions and touch listeners live in the Director's services,
 * keyed by node address, so entering, leaving, cleanup and destruction must all tell those
 * services.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Shared by all parents and raised on every successful add, so a node that is removed and added
// again sorts after siblings of equal z.
uint64_t gArrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

NodePtr Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A node can be destroyed without a cleanup (dropped while detached); the
    // Director's services must never keep a dangling target.
    auto& d = Director::instance();
    d.getScheduler().unscheduleAll(this);
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getTouchDispatcher().removeListenersFor(this);
    // Children held by someone else outlive this node, and their raw parent pointer would
    // otherwise dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

// A child is never moved from another parent: it has to be removed there first. Null and the node
// itself are ignored too. onEnter() comes last, so its handler already sees the parent, tag and z
// order.
void Node::addChild(const NodePtr& child, int z, int tag) {
    if (!child) return;
    if (child->parent_) {
        log("engine: addChild of a node that already has a parent (", child->kindName(), ") ignored");
        return;
    }
    if (child.get() == this) return;
    child->parent_ = this;
    child->localZ_ = z;
    child->tag_ = tag;
    child->arrival_ = ++gArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) child->onEnter();
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// Const because lookups need it, hence the mutable list and flag. Lower z comes first and equal z
// falls back to arrival: (0, arrival 9) precedes (1, arrival 2).
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// This is the live list, not a copy: adding or removing children while iterating over it can
// invalidate the iteration.
const std::vector<NodePtr>& Node::getChildren() const {
    sortChildren();
    return children_;
}

NodePtr Node::getChildByTag(int tag) const {
    sortChildren();
    for (const auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

NodePtr Node::getChildByName(std::string_view name) const {
    sortChildren();
    for (const auto& c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// The parent link stays in place through exit and cleanup, so those handlers can still reach the
// parent. The index is trusted only for the first lookup.
void Node::detachChild(size_t index, bool doCleanup) {
    // Keep the child alive through its exit and cleanup even if the list held the
    // last reference.
    NodePtr child = children_[index];
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    // The exit handlers may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

// If the parent's list held the last reference, this node is destroyed before the call returns, so
// the caller must not use it afterwards.
void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, doCleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (auto c = getChildByTag(tag)) removeChild(c.get(), doCleanup);
}

void Node::removeAllChildren() {
    auto old = children_;  // keeps every child alive until all have left
    for (auto& c : old) {
        if (c->running_) c->onExit();
        c->cleanup();
        c->parent_ = nullptr;
    }
    // Children added by the exit handlers stay.
    std::erase_if(children_, [&](const NodePtr& c) { return std::find(old.begin(), old.end(), c) != old.end(); });
}

// Returns the node itself when it has no parent.
Node* Node::getRootNode() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// For size 100 by 40, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor
// sits at (50, 20) and the translation becomes (100, 60). Applying that to (50, 20) gives (200,
// 100), so the anchor lands exactly on the position.
Affine Node::getNodeToParentTransform() const {
    // Translate to position, rotate (clockwise degrees), scale, then move the anchor to the origin.
    float r = -rotation_ * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies on the left, so a point passes through the nearest parent first and
    // the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

namespace {
// Axis-aligned bounds of a node's content rectangle under a transform.
Rect transformedBounds(const Affine& t, Size size) {
    // All four corners are needed, since under rotation or negative scale any of them can be the
    // extreme one.
    Vec2 pts[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({size.width, size.height}),
                   t.apply({0, size.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

Rect Node::getBoundingBox() const { return transformedBounds(getNodeToParentTransform(), contentSize_); }

Rect Node::getWorldBoundingBox() const { return transformedBounds(getNodeToWorldTransform(), contentSize_); }

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Starts at the parent, so a node's own clip rectangle does not count against it. Ancestors
// without a rectangle are skipped.
bool Node::isInsideClippingAncestors(Vec2 world) const {
    for (const Node* p = parent_; p; p = p->parent_) {
        if (auto clip = p->childClipRect(); clip && !clip->containsPoint(world)) return false;
    }
    return true;
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered at once
    // by addChild().
    running_ = true;
    auto& d = Director::instance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
    sortChildren();
    // Handlers may change the list, so the loop walks a copy that also keeps the children alive.
    // The test below skips children that have since left or already entered.
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Children leave before their parent, the reverse of onEnter(). Timers and actions are only paused
// here, so a later onEnter() can resume them.
void Node::onExit() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    running_ = false;
    auto& d = Director::instance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
}

// Covers the whole subtree whether or not it is running, and leaves the parent links intact.
void Node::cleanup() {
    auto& d = Director::instance();
    d.getScheduler().unscheduleAll(this);
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getTouchDispatcher().removeListenersFor(this);
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

void Node::schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::instance().getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}
void Node::unschedule(const std::string& key) { Director::instance().getScheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() { Director::instance().getScheduler().unscheduleAll(this); }
void Node::scheduleUpdate() { Director::instance().getScheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::instance().getScheduler().unscheduleUpdate(this); }

// The raw pointer is taken first because the move empties `action`. It does not own the action, so
// it must not be used once the action is gone. The last argument is true while the node is not
// running; onEnter() later resumes its actions.
Action* Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    Director::instance().getActionManager().addAction(std::move(action), this, !running_);
    return raw;
}
void Node::stopAction(Action* action) { Director::instance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::instance().getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::instance().getActionManager().removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { Director::instance().getActionManager().removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return Director::instance().getActionManager().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().numberOfRunningActions(this);
}

// With cascading off, children skip this node's own value but still get what came from above. For
// a parent opacity of 0.5 and an own opacity of 51, they inherit 0.1 when it is on and 0.5 when it
// is off.
DrawState Node::childState(const DrawState& parentState) const {
    DrawState displayed = displayedState(parentState);
    DrawState s;
    s.opacity = cascadeOpacity_ ? displayed.opacity : parentState.opacity;
    s.color = cascadeColor_ ? displayed.color : parentState.color;
    return s;
}

DrawState Node::displayedState(const DrawState& parentState) const {
    DrawState s;
    s.opacity = parentState.opacity * (opacity_ / 255.0f);
    // Integer product scaled back to 0..255 and rounded down: 200 with 128 gives 100. A factor of
    // 255 leaves the other value unchanged.
    s.color = {uint8_t(parentState.color.r * color_.r / 255), uint8_t(parentState.color.g * color_.g / 255),
               uint8_t(parentState.color.b * color_.b / 255)};
    return s;
}

void Node::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    // Hiding a node hides its whole subtree, as the children are reached only from here.
    if (!visible_) return;
    Affine world = parentTransform * getNodeToParentTransform();
    sortChildren();
    // Draw from a copy: a draw never changes the tree, but children must stay alive.
    DrawState own = displayedState(parentState);
    DrawState kids = childState(parentState);
    size_t i = 0;
    // Children with negative z are drawn behind this node. The loop stops at the first z of 0 or
    // more, which works only on a sorted list, and the second loop continues from the same index.
    // With z values -1, 0 and 3, the node draws between -1 and 0.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, world, kids);
    draw(renderer, world, own);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, kids);
}

}  // namespace engine
