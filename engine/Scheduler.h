// Timers of the frame thread: per-frame updates, interval timers with repeat counts and
// one-shot delayed calls, bound to a node (paused while it is not running, removed at
// its cleanup) or global. Adding or removing timers from inside a timer is safe; a
// long frame fires an interval timer once per whole interval elapsed, up to a cap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Fn = std::function<void(float)>;
    static constexpr int kMaxFiresPerFrame = 10;

    // `target` may be null for a global timer. A timer bound to a node that is not
    // running starts paused. The same (target, key) replaces the earlier timer.
    void schedule(Node* target, const std::string& key, Fn fn, float interval, unsigned repeat, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Global one-shot after `delay` seconds (0: next frame).
    void performLater(Fn fn, float delay, const std::string& key = "");

    void update(float dt);
    size_t timerCount() const;

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        Fn fn;
        float interval = 0;
        unsigned repeat = 0;  // fires left after the next one (kRepeatForever: endless)
        float delay = 0;
        float elapsed = 0;
        bool started = false;  // the delay has passed
        bool paused = false;
        bool removed = false;
        bool isUpdate = false;
        uint64_t serial = 0;
    };
    // Counts one fire; true when it was the last.
    static bool consumeFire(Timer& t);
    std::shared_ptr<Timer> find(const Node* target, const std::string& key, bool isUpdate) const;
    std::vector<std::shared_ptr<Timer>> timers_;
    uint64_t serial_ = 0;
    int anonymous_ = 0;
};

}  // namespace engine
