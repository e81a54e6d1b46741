// One TCP connection that carries wire frames, on an asio io_context that its owner
// polls. The client's native module opens these to the game and center servers; the
// local server wraps every accepted socket in one. All callbacks run inside the owner's
// poll of the io_context; none runs after close() returns, so an owner may close the
// link from inside any of them.
#pragma once

#include "native/WireCodec.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace kz {

class FrameLink : public std::enable_shared_from_this<FrameLink> {
public:
    struct Handlers {
        std::function<void()> connected;
        std::function<void(wire::Message)> message;
        // A whole frame that could not be used (bad JSON or shape); the link stays open.
        std::function<void(const std::string& why)> dropped;
        // The link ended by itself: a reset, an end of stream, a failed connect or
        // write, or an oversized length prefix. Not called after close().
        std::function<void(const std::string& why, bool oversized)> closed;
    };

    // A link that will connect out (client side).
    static std::shared_ptr<FrameLink> create(asio::io_context& io, std::string name, Handlers handlers);
    // A link over a socket that is already connected (server side). Call start().
    static std::shared_ptr<FrameLink> adopt(asio::ip::tcp::socket socket, std::string name, Handlers handlers);

    ~FrameLink();

    // Starts connecting; frames sent meanwhile wait and go out in order once connected.
    void connect(const std::string& host, const std::string& port,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Starts reading an adopted socket.
    void start();
    // Queues one message; false (and nothing queued) when it is over the frame limit or
    // the link is closed.
    bool send(int id, const std::vector<engine::Value>& values);
    // Off: no more is read once the frames already read have been delivered (the
    // owner's queue of them is full); on again: reading goes on. A link starts on.
    void setReading(bool on);
    // Closes at once, dropping unsent frames; no callback follows.
    void close();
    // Closes once every queued frame has been written (a refusal that must reach the
    // peer before the link goes); no callback follows.
    void closeAfterSending();

    // The largest frame payload the link reads from now on; a longer length prefix ends
    // the link (the oversized close). A server keeps this small until the peer has said
    // who it is.
    void setMaxPayload(size_t bytes) { decoder_.setMaxPayload(bytes); }
    // Unsent output above this many bytes ends the link ("closed" with the reason),
    // reported from the io_context rather than from inside send(). 0: no cap.
    void setOutboxLimit(size_t bytes) { outboxLimit_ = bytes; }
    size_t unsentBytes() const { return outboxBytes_; }
    // Runs `expired` once after `after` unless cancelDeadline() or close() comes first.
    // Only for an adopted link (the connect time-out uses the same timer).
    void setDeadline(std::chrono::milliseconds after, std::function<void()> expired);
    void cancelDeadline();

    bool isOpen() const { return !closed_; }
    bool isConnected() const { return connected_ && !closed_; }
    // Nothing in flight: not connecting, no frame waiting to be written, no partial
    // frame buffered.
    bool isIdle() const;
    const std::string& name() const { return name_; }

private:
    FrameLink(asio::io_context& io, std::string name, Handlers handlers);
    FrameLink(asio::ip::tcp::socket socket, std::string name, Handlers handlers);

    void readMore();
    void writeMore();
    void fail(const std::string& why, bool oversized = false);

    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer connectTimer_;
    std::string name_;
    Handlers handlers_;
    wire::FrameDecoder decoder_;
    std::deque<std::string> outbox_;
    size_t outboxBytes_ = 0;
    size_t outboxLimit_ = 0;
    std::array<char, 16384> readBuffer_{};
    bool connecting_ = false;
    bool connected_ = false;
    bool writing_ = false;
    bool reading_ = false;  // a read is on its way
    bool readPaused_ = false;
    bool closed_ = false;
    bool closeWhenSent_ = false;
    bool silenced_ = false;  // close() by the owner: no callback from now on
};

}  // namespace kz
