// One-finger touch input in canvas points (the mouse on the desktop) and its
// dispatcher. Listeners have scene-graph priority (the node drawn on top first) or a
// fixed priority (negative runs before every scene-graph listener, positive after).
// A listener's began says separately whether it claims the touch (and so gets its
// moved, ended or cancelled) and whether it swallows it (later listeners get nothing).
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // canvas points
    Vec2 startLocation;  // where it began
    Vec2 previousLocation;
    Vec2 delta() const { return location - previousLocation; }
};

struct TouchBegan {
    bool claim = false;    // receive moved / ended / cancelled of this touch
    bool swallow = false;  // listeners after this one do not see the began
    static TouchBegan ignore() { return {}; }
    static TouchBegan claimAndSwallow() { return {true, true}; }
    static TouchBegan claimOnly() { return {true, false}; }
};

struct TouchListener {
    std::function<TouchBegan(Touch&)> onBegan;
    std::function<bool(Touch&)> onMoved;      // returns true to swallow
    std::function<bool(Touch&)> onEnded;      // returns true to swallow
    std::function<void(Touch&)> onCancelled;  // the touch was taken away or the node left
    bool enabled = true;

    // Set by the dispatcher.
    Node* node = nullptr;
    bool sceneGraph = true;
    int fixedPriority = 0;
    bool removed = false;
    uint64_t serial = 0;
};

using TouchListenerPtr = std::shared_ptr<TouchListener>;

class TouchDispatcher {
public:
    // Scene-graph priority: active while `node` runs; removed with the node.
    TouchListenerPtr addListener(TouchListenerPtr listener, Node* node);
    // Fixed priority; `node` (optional) ties its lifetime and activity to a node.
    TouchListenerPtr addFixedListener(TouchListenerPtr listener, int priority, Node* node = nullptr);
    void removeListener(const TouchListenerPtr& listener);
    void removeListenersFor(Node* node);
    size_t listenerCount() const;

    void began(Vec2 location);
    void moved(Vec2 location);
    void ended(Vec2 location);
    void cancelled();
    bool touching() const { return active_; }

    // Takes the current touch away from every claimant but `keep`: they get cancelled.
    // Scroll views call this when a press turns into a drag.
    void cancelOthers(const TouchListener* keep);

private:
    std::vector<TouchListenerPtr> ordered(Node* root);
    std::vector<TouchListenerPtr> listeners_;
    std::vector<TouchListenerPtr> claimed_;
    Touch touch_;
    bool active_ = false;
    uint64_t serial_ = 0;
    int nextId_ = 1;
};

}  // namespace engine
