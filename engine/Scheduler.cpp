/*
 * Keeps one list of shared timers and runs it once per update call. Scheduling appends to the
 * list, while removal and replacement only set a flag, so both work from inside a running
 * callback. Each update walks a copy of the list, skips flagged or paused timers, holds the target
 * node alive during its callback, and erases flagged timers at the end. Node updates get the
 * frame's time step; interval timers collect time until a fire is due.
 */
#include "engine/Scheduler.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Scheduler::Timer> Scheduler::find(const Node* target, const std::string& key, bool isUpdate) const {
    for (const auto& t : timers_)
        if (!t->removed && t->target == target && t->isUpdate == isUpdate && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, Fn fn, float interval, unsigned repeat, float delay) {
    // The old timer is flagged, not erased: it may be the one running now, and the snapshot in
    // update keeps its function alive until it returns.
    if (auto old = find(target, key, false)) old->removed = true;
    auto t = std::make_shared<Timer>();
    t->target = target;
    // Each empty key gets a fresh name such as "#anon1", so unnamed timers never replace one
    // another.
    t->key = key.empty() ? "#anon" + std::to_string(++anonymous_) : key;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->paused = target && !target->isRunning();
    t->serial = ++serial_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (auto t = find(target, key, false)) t->removed = true;
}

void Scheduler::unscheduleAll(Node* target) {
    // Matches the per-frame update timer as well as keyed ones; a null target matches every global
    // timer.
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key, false) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
    // A null target is refused because update calls the node directly for this kind of timer.
    if (!target || find(target, "#update", true)) return;
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = "#update";
    t->isUpdate = true;
    t->repeat = kRepeatForever;
    t->paused = !target->isRunning();
    t->serial = ++serial_;
    timers_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (auto t = find(target, "#update", true)) t->removed = true;
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
}

void Scheduler::performLater(Fn fn, float delay, const std::string& key) {
    schedule(nullptr, key, std::move(fn), 0, 0, delay);
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

bool Scheduler::consumeFire(Timer& t) {
    // A repeat of 2 means three fires: 2 becomes 1, 1 becomes 0, and the third marks the timer
    // removed.
    bool last = t.repeat == 0;
    if (last) t.removed = true;
    else if (t.repeat != kRepeatForever) --t.repeat;
    return last;
}

void Scheduler::update(float dt) {
    // Timers added while this frame runs wait for the next one.
    auto snapshot = timers_;
    for (auto& t : snapshot) {
        if (t->removed || t->paused) continue;
        // Keep the target alive while its callback runs, even if it removes itself.
        NodePtr guard;
        if (t->target) {
            // The raw pointer is read here, so a node's timers must be unscheduled before its
            // memory goes. The lock fails for a node no shared_ptr owns, and its timer is skipped.
            guard = t->target->weak_from_this().lock();
            if (!guard) continue;
        }
        if (t->isUpdate) {
            guard->update(dt);
            continue;
        }
        t->elapsed += dt;
        if (!t->started && t->delay > 0) {
            // A delayed timer fires first when its delay has passed, then every interval.
            if (t->elapsed < t->delay) continue;
            t->started = true;
            float passed = t->elapsed;
            // Time beyond the delay counts towards the interval. With delay 1, interval 0.5 and
            // 1.6 elapsed, the first fire receives 1.6, 0.6 stays, and the loop below fires once
            // more, leaving 0.1.
            t->elapsed -= t->delay;
            if (consumeFire(*t)) {
                t->fn(passed);
                continue;
            }
            t->fn(passed);
            if (t->interval <= 0) { t->elapsed = 0; continue; }
        }
        t->started = true;
        if (t->interval <= 0) {
            // Every frame (or a one-shot without delay: the first frame its node runs).
            t->elapsed = 0;
            consumeFire(*t);
            t->fn(dt);
            continue;
        }
        int fires = 0;
        while (!t->removed && !t->paused && t->elapsed >= t->interval && fires < kMaxFiresPerFrame) {
            t->elapsed -= t->interval;
            ++fires;
            // Counted before the call, so during its last fire the timer already reads as
            // unscheduled and the callback can schedule the same key afresh.
            consumeFire(*t);
            t->fn(t->interval);
        }
        // A very long frame does not leave a backlog that fires for many frames after.
        if (t->elapsed >= t->interval) t->elapsed = std::fmod(t->elapsed, t->interval);
    }
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
}

}  // namespace engine
