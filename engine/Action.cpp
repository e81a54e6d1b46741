/*
 * Steps timed actions frame by frame and holds the list of those in flight. An action enters the
 * list and starts in one call; removal calls, and finishing, only flag its entry, and update()
 * erases flagged entries after its walk. Because of that an action's own step may add or remove
 * actions, itself included, without breaking the loop that is running it.
 */
#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::addAction(ActionPtr action, Node* target, bool paused) {
    if (!action || !target) return;
    auto e = std::make_shared<Entry>();
    e->action = action;
    e->target = target;
    e->paused = paused;
    entries_.push_back(e);
    // Listed before it starts, so code run by the start can already find or remove it.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (!e->removed && e->action.get() == action) {
            // Flagged before stop(), so a removal made from inside stop() skips this entry.
            e->removed = true;
            e->action->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (!e->removed && e->target == target && e->action->getTag() == tag) {
            e->removed = true;
            e->action->stop();
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (!e->removed && e->target == target && e->action->getTag() == tag) {
            e->removed = true;
            e->action->stop();
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_) {
        if (!e->removed && e->target == target) {
            e->removed = true;
            e->action->stop();
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e->removed && e->target == target && e->action->getTag() == tag) return e->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const auto& e) { return !e->removed && e->target == target; }));
}

// Reaches only entries already listed; an action added later follows its own paused argument.
void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = false;
}

void ActionManager::update(float dt) {
    // A copy of the shared pointers: an action added during a step waits for the next update.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->removed || e->paused) continue;
        // The target stays alive while its action runs, even if a call inside removes it.
        NodePtr guard = e->target->weak_from_this().lock();
        if (!guard) {
            e->removed = true;
            continue;
        }
        ActionPtr keep = e->action;
        keep->step(dt);
        // If the step got the entry removed, stop() has already run.
        if (!e->removed && keep->isDone()) {
            e->removed = true;
            keep->stop();
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

}  // namespace engine
