// The scene-graph node: a transform, draw state and ordered children, plus the timers,
// actions and touch listeners it owns. Nodes are reference counted (std::shared_ptr);
// whatever may outlive one (server replies, named events, delayed calls) keeps a
// std::weak_ptr and checks it. Children draw and are found in (local z, arrival) order.
// A node runs while it is in the running scene: its timers and actions pause when it
// leaves (or its scene is covered by a pushed one) and stop at cleanup.
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Label;
class Renderer;
class Node;
using NodePtr = std::shared_ptr<Node>;
using WeakNode = std::weak_ptr<Node>;

constexpr int kNoTag = -1;
constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

// The cascaded state a node's parent hands down while drawing.
struct DrawState {
    float opacity = 1.0f;            // 0..1, the product of every ancestor's opacity
    Color3B color = Color3B::white();  // product of ancestor colours (where cascading)
};

class Node : public std::enable_shared_from_this<Node> {
public:
    static NodePtr create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A short name of the node's kind for logs and tests ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }

    // The weak handle a callback that may outlive this node keeps: a reply, an event, a
    // delayed call. T is the node's own class (or a base of it); the node must already be
    // owned by a shared pointer.
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // --- tree -------------------------------------------------------------------
    void addChild(const NodePtr& child) { addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : kNoTag); }
    void addChild(const NodePtr& child, int z) { addChild(child, z, child ? child->tag_ : kNoTag); }
    virtual void addChild(const NodePtr& child, int z, int tag);
    // The first child with this tag in (z, arrival) order.
    NodePtr getChildByTag(int tag) const;
    NodePtr getChildByName(std::string_view name) const;
    // Children in (z, arrival) order.
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Removes this node from its parent and cleans it up (timers, actions, listeners).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    // The scene at the root of this node's tree, or null.
    Node* getRootNode();

    // --- properties -------------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);

    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = Vec2(x, y); }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, clockwise (as 2D engines of this kind do).
    float getRotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B getColor() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }
    // Whether this node's colour multiplies into its children (opacity always does).
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }

    // --- transforms ---------------------------------------------------------------
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
    // The node's rectangle (0,0 .. content size) in its parent's space.
    Rect getBoundingBox() const;
    // The node's rectangle in canvas space (axis-aligned bounds of the transformed box).
    Rect getWorldBoundingBox() const;
    // True when every ancestor (and this node) is visible.
    bool isVisibleOnScreen() const;
    // True when the canvas point is inside every clipping ancestor's rectangle.
    bool isInsideClippingAncestors(Vec2 world) const;
    // For clipping nodes: the canvas rectangle their children are clipped to (not
    // for inverted clips, which hide only a cut-out).
    virtual std::optional<Rect> childClipRect() const { return std::nullopt; }

    // --- lifecycle ------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Called when the node joins a running scene (and on its scene's return after a pop).
    virtual void onEnter();
    // Called when it leaves, or its scene is covered by a pushed scene.
    virtual void onExit();
    // Removed for good: stops its timers, actions and touch listeners (and children's).
    virtual void cleanup();

    // --- timers (on the Director's scheduler, bound to this node) --------------------
    using TimerFn = std::function<void(float)>;
    // Fires every `interval` seconds (0: every frame), `repeat` more times after the
    // first (kRepeatForever), the first time after `delay`. Same key replaces.
    void schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key);
    void schedule(TimerFn fn, float interval, const std::string& key) {
        schedule(std::move(fn), interval, kRepeatForever, 0, key);
    }
    void scheduleOnce(TimerFn fn, float delay, const std::string& key) { schedule(std::move(fn), 0, 0, delay, key); }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}

    // --- actions ------------------------------------------------------------------------
    Action* runAction(std::shared_ptr<Action> action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing --------------------------------------------------------------------------
    // Draws the node and its children; called by the Director on the running scene.
    virtual void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
    // Draws this node alone; `world` maps its local space to the canvas and `state` is
    // its displayed opacity and colour (its own times what cascades from above).
    virtual void draw(Renderer&, const Affine& /*world*/, const DrawState& /*state*/) {}
    // The text a reader sees on this node (labels, button titles, text fields), if any.
    virtual std::optional<std::string> readableText() const { return std::nullopt; }
    // The label a widget draws as a part of its own (not a child), placed in the widget's
    // space; for readers of what is on screen.
    virtual const Label* drawnTextPart() const { return nullptr; }

    // Sorts children by (z, arrival) if needed; cheap when nothing changed.
    void sortChildren() const;

protected:
    // What this node draws with: the parent's cascaded state times its own opacity and colour.
    DrawState displayedState(const DrawState& parentState) const;
    // What its children inherit (the displayed state where cascading is on).
    DrawState childState(const DrawState& parentState) const;

private:
    friend class Director;
    void detachChild(size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    uint64_t arrival_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    int localZ_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeColor_ = true;
    bool cascadeOpacity_ = true;
    bool running_ = false;
};

template <typename T, typename... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace engine
