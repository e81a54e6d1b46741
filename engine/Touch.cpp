/*
 * Carries one touch at a time from its began to its ended or cancelled. The began sorts the
 * eligible listeners, offers them the touch in that order and collects those that claim it; later
 * events go to these claimants alone, in the same order. Handlers may add or remove listeners, or
 * drop nodes, while a loop runs, so each loop walks a copy, checks the removed flag again and
 * holds the listener's node by shared pointer during the call.
 */
#include "engine/Touch.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {
// Numbers the nodes as they are drawn: a node with children at z -1 and 0 gives the first child 0,
// itself 1 and the second child 2. The children must already be sorted by z, since the first loop
// stops at the first one that is not negative.
void drawOrder(Node* node, std::unordered_map<const Node*, size_t>& order, size_t& counter) {
    // Same walk as drawing: negative z children, the node itself, the rest.
    const auto& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawOrder(kids[i].get(), order, counter);
    order[node] = counter++;
    for (; i < kids.size(); ++i) drawOrder(kids[i].get(), order, counter);
}
}  // namespace

TouchListenerPtr TouchDispatcher::addListener(TouchListenerPtr listener, Node* node) {
    listener->node = node;
    listener->sceneGraph = true;
    listener->removed = false;
    // The serial settles ties in ordered(). Adding a listener again gives it a new serial, so it
    // counts as the newest.
    listener->serial = ++serial_;
    listeners_.push_back(listener);
    return listener;
}

TouchListenerPtr TouchDispatcher::addFixedListener(TouchListenerPtr listener, int priority, Node* node) {
    listener->node = node;
    listener->sceneGraph = false;
    listener->fixedPriority = priority;
    listener->removed = false;
    listener->serial = ++serial_;
    listeners_.push_back(listener);
    return listener;
}

void TouchDispatcher::removeListener(const TouchListenerPtr& listener) {
    if (!listener) return;
    // A dispatch under way walks its own copy of the list, which the erase does not reach; the
    // flag is what stops it from calling this listener.
    listener->removed = true;
    std::erase(listeners_, listener);
}

void TouchDispatcher::removeListenersFor(Node* node) {
    for (auto& l : listeners_)
        if (l->node == node) l->removed = true;
    std::erase_if(listeners_, [&](const auto& l) { return l->node == node; });
    for (auto& l : claimed_)
        if (l->node == node) l->removed = true;
}

size_t TouchDispatcher::listenerCount() const { return listeners_.size(); }

std::vector<TouchListenerPtr> TouchDispatcher::ordered(Node* root) {
    std::unordered_map<const Node*, size_t> order;
    size_t counter = 0;
    if (root) drawOrder(root, order, counter);
    std::vector<TouchListenerPtr> negative, graph, positive;
    for (auto& l : listeners_) {
        if (l->removed || !l->enabled) continue;
        if (l->node && !l->node->isRunning()) continue;
        if (l->sceneGraph) {
            // A scene-graph listener needs a place in the drawing order, so one whose node is not
            // reached from `root` is left out, and with no root all of them are.
            if (!l->node || !order.count(l->node)) continue;
            graph.push_back(l);
        } else if (l->fixedPriority < 0) {
            negative.push_back(l);
        } else {
            // Zero lands here too: a fixed priority of 0 runs after the scene graph.
            positive.push_back(l);
        }
    }
    auto byPriority = [](const TouchListenerPtr& a, const TouchListenerPtr& b) {
        if (a->fixedPriority != b->fixedPriority) return a->fixedPriority < b->fixedPriority;
        // At equal priority the older listener goes first, the reverse of the rule for listeners
        // of one node below.
        return a->serial < b->serial;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    // The node drawn last (on top) gets the touch first; among listeners of one node,
    // the one added last first.
    std::stable_sort(graph.begin(), graph.end(), [&](const TouchListenerPtr& a, const TouchListenerPtr& b) {
        size_t oa = order[a->node], ob = order[b->node];
        if (oa != ob) return oa > ob;
        return a->serial > b->serial;
    });
    std::vector<TouchListenerPtr> all;
    all.reserve(negative.size() + graph.size() + positive.size());
    all.insert(all.end(), negative.begin(), negative.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), positive.begin(), positive.end());
    return all;
}

void TouchDispatcher::began(Vec2 location) {
    // The claimants of an unfinished touch must hear that it is over before the new touch
    // overwrites touch_ and claimed_.
    if (active_) cancelled();
    active_ = true;
    touch_ = Touch{};
    touch_.id = nextId_++;
    touch_.location = touch_.startLocation = touch_.previousLocation = location;
    claimed_.clear();
    // A listener added during this dispatch is not in the snapshot, so it does not
    // receive this touch.
    auto list = ordered(Director::instance().getRunningScene());
    for (auto& l : list) {
        // An earlier handler may have removed or disabled this listener since the snapshot. The
        // removed flag is tested before the raw node pointer is used, because the node may have
        // gone with it.
        if (l->removed || !l->enabled || !l->onBegan) continue;
        if (l->node && !l->node->isRunning()) continue;
        // Keep the listener's node alive through its handler.
        NodePtr guard = l->node ? l->node->weak_from_this().lock() : nullptr;
        TouchBegan r = l->onBegan(touch_);
        // Claiming without swallowing lets the loop go on, so several listeners can hold the same
        // touch.
        if (r.claim) claimed_.push_back(l);
        if (r.swallow) break;
    }
}

void TouchDispatcher::moved(Vec2 location) {
    if (!active_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    auto list = claimed_;
    for (auto& l : list) {
        if (l->removed || !l->onMoved) continue;
        // An earlier handler may have taken the touch from it (cancelOthers): it is out.
        if (std::find(claimed_.begin(), claimed_.end(), l) == claimed_.end()) continue;
        if (l->node && !l->node->isRunning()) continue;
        NodePtr guard = l->node ? l->node->weak_from_this().lock() : nullptr;
        // Swallowing a move only hides this one move from the later claimants; they keep their
        // claim and can get the next.
        if (l->onMoved(touch_)) break;
    }
}

void TouchDispatcher::ended(Vec2 location) {
    if (!active_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    auto list = claimed_;
    claimed_.clear();
    // The touch is closed before the handlers run, so one that calls cancelled() or cancelOthers()
    // finds nothing left to cancel.
    active_ = false;
    for (auto& l : list) {
        if (l->removed || !l->onEnded) continue;
        if (l->node && !l->node->isRunning()) continue;
        NodePtr guard = l->node ? l->node->weak_from_this().lock() : nullptr;
        if (l->onEnded(touch_)) break;
    }
}

void TouchDispatcher::cancelled() {
    if (!active_) return;
    auto list = claimed_;
    claimed_.clear();
    active_ = false;
    for (auto& l : list) {
        // Unlike the other events, this one is not withheld when the node has stopped running: its
        // claimant still has to hear that the touch is over.
        if (l->removed || !l->onCancelled) continue;
        NodePtr guard = l->node ? l->node->weak_from_this().lock() : nullptr;
        l->onCancelled(touch_);
    }
}

void TouchDispatcher::cancelOthers(const TouchListener* keep) {
    if (!active_) return;
    std::vector<TouchListenerPtr> others;
    for (auto& l : claimed_)
        if (l.get() != keep) others.push_back(l);
    // The claims go before the callbacks run, which is also what lets the loop in moved() skip
    // these listeners. If `keep` is null or no claimant, the touch stays active with nobody
    // holding it.
    std::erase_if(claimed_, [&](const auto& l) { return l.get() != keep; });
    for (auto& l : others) {
        if (l->removed || !l->onCancelled) continue;
        NodePtr guard = l->node ? l->node->weak_from_this().lock() : nullptr;
        l->onCancelled(touch_);
    }
}

}  // namespace engine
