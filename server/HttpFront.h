// The login and registration endpoints' HTTP/1.1 front: one listener on the game
// thread's io_context that reads a single small POST per connection, hands it to its
// handler and closes the connection after the answer. It is built to stay usable under
// peers that are slow or greedy on purpose:
// - a request must arrive whole within a short deadline, however slowly it trickles;
// - a connection never outlives its answer (no keep-alive), and stop() closes every
//   connection at once;
// - past the connection cap, the oldest connection still sending its request makes
//   room for the newcomer, so idle floods cannot lock others out;
// - handlers answer later when they must (a password hash on a worker), so nothing
//   slow runs on the accepting thread.
#pragma once

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace herogrid::server {

class HttpFront {
public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{3000};  // accept to last body byte; the answer's write
        std::chrono::milliseconds answerDeadline{8000};   // a handler's time to answer
        size_t maxConnections = 128;
        size_t maxHeaderBytes = 8 * 1024;
        size_t maxBodyBytes = 16 * 1024;
    };
    // Answers the request; call exactly once, now or later, on the io_context's thread.
    // A call after the connection has gone (deadline, stop) does nothing.
    using Respond = std::function<void(int httpStatus, const std::string& jsonBody)>;
    using Handler = std::function<void(const std::string& body, Respond respond)>;

    // `path` is the one path served with POST; other paths answer 404, other methods 405.
    HttpFront(asio::io_context& io, std::string path, Handler handler, Limits limits);
    HttpFront(asio::io_context& io, std::string path, Handler handler)
        : HttpFront(io, std::move(path), std::move(handler), Limits{}) {}
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and listens on host:port (0 picks a free port); false when it cannot.
    bool bind(const std::string& host, uint16_t port);
    uint16_t port() const { return port_; }
    void start();
    // Stops accepting and closes every connection, answered or not.
    void stop();

    // No request being read with bytes waiting, none with its answer pending or being
    // written.
    bool isIdle() const;
    size_t connections() const { return conns_.size(); }

private:
    struct Conn;
    void acceptNext();
    void readMore(const std::shared_ptr<Conn>& c);
    void parse(const std::shared_ptr<Conn>& c);
    void answer(const std::shared_ptr<Conn>& c, int httpStatus, const std::string& body);
    void flush(const std::shared_ptr<Conn>& c);
    void drop(const std::shared_ptr<Conn>& c);

    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    std::string path_;
    Handler handler_;
    Limits limits_;
    uint16_t port_ = 0;
    bool running_ = false;
    // Oldest first: the front is the first to make room when the cap is reached.
    std::list<std::shared_ptr<Conn>> conns_;
};

}  // namespace herogrid::server
