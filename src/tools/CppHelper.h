// `CppHelper` of the registry: the queue through which the native side hands texts to the
// client. The global `cppToLua` appends a text; a per-frame entry takes at most one text
// off the queue each frame and acts on it, so a burst of texts is handled in order over
// as many frames. Today the only text acted on is the channel's login result, a JSON
// object with `TYPE` "login" and the channel token, which becomes a channel login. The
// texts carry tokens, so none of their content is ever written to the log.
#pragma once

#include <deque>
#include <memory>
#include <string>

class CppHelper : public std::enable_shared_from_this<CppHelper> {
public:
    // The channel a token from the channel's account service signs in on.
    static constexpr const char* kChannelName = "vyn";

    // Empties the queue, registers the global `cppToLua` and schedules `handle` on every
    // frame. Must be called on an object owned by a shared_ptr (the registry's).
    void init();
    // The global `cppToLua`: appends the text.
    void cppToLua(std::string text);
    // Takes the oldest text, if any, and acts on it. A text that is not a JSON object, or
    // a login without a text token, is logged (without its content) and dropped; other
    // `TYPE`s are dropped.
    void handle();
    // Empties the queue and cancels the per-frame entry.
    void destroy();

    size_t queued() const { return queue_.size(); }

private:
    std::deque<std::string> queue_;
};
