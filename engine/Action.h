// The base of timed actions and the manager that steps them. An action runs on one
// target node; the manager pauses a node's actions while the node is not running and
// drops them at its cleanup. Concrete actions (move, fade, sequence, ease, ...) live
// in Actions.h.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;
    virtual std::shared_ptr<Action> clone() const = 0;
    // Called once when the action starts on a node.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action is stopped or has finished.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Progress 0..1 applied to the target (interval actions).
    virtual void update(float) {}
    virtual bool isDone() const = 0;
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

using ActionPtr = std::shared_ptr<Action>;

class ActionManager {
public:
    void addAction(ActionPtr action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        ActionPtr action;
        Node* target = nullptr;
        bool paused = false;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
