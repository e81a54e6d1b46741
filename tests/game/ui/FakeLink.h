// A server link for a screen built over a context of its own: it records every message
// the screen sends and keeps each reply callback until the test answers it, so a screen
// test needs neither the native module nor a server, and no start-up of the game.
#pragma once

#include <map>
#include <vector>

#include "net/ServerLink.h"

namespace screentest {

class FakeLink : public ServerLink {
public:
    struct Sent {
        bool center = false;
        int messageId = 0;
        Values values;
    };

    void send(Callback callback, int messageId, Values values = {}) override { keep(false, std::move(callback), messageId, std::move(values)); }
    void send2Center(Callback callback, int messageId, Values values = {}) override {
        keep(true, std::move(callback), messageId, std::move(values));
    }

    bool hasPendingCallback(int messageId) const override { return waiting_.count(messageId) != 0; }

    // Runs the callback waiting for `messageId` with `values`, as a reply would; false
    // when nothing waits for it.
    bool answer(int messageId, const Values& values) {
        auto it = waiting_.find(messageId);
        if (it == waiting_.end()) return false;
        Callback callback = std::move(it->second);
        waiting_.erase(it);
        callback(messageId, values);
        return true;
    }

    std::vector<Sent> sent;

private:
    void keep(bool center, Callback callback, int messageId, Values values) {
        sent.push_back({center, messageId, std::move(values)});
        if (callback) waiting_[messageId] = std::move(callback);
    }
    std::map<int, Callback> waiting_;
};

}  // namespace screentest
