/*
 * Serves one POST per connection on an Asio io_context: acceptNext() admits a socket, readMore()
 * and parse() gather the request, the handler gets its body, and answer() and flush() send the
 * reply before drop() closes. A Conn moves through Reading, Handling, Writing and Closed, and its
 * callbacks test that state before acting, because a cancelled read or wait still completes later.
 * One timer per connection bounds each phase in turn. start() does nothing until bind() has opened
 * the acceptor.
 */
#include "server/HttpFront.h"

#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace herogrid::server {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// may be.
std::string lower(std::string s) {
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

// Callbacks hold a shared_ptr to their Conn, so its buffers outlive its removal from conns_ until
// the last pending operation has completed.
struct HttpFront::Conn {
    explicit Conn(asio::ip::tcp::socket s) : socket(std::move(s)), timer(socket.get_executor()) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::array<char, 4096> chunk{};
    std::string in;
    size_t headerEnd = 0;  // past the blank line; 0 while the header is incomplete
    size_t bodyBytes = 0;
    bool continueSent = false;
    enum class State { Reading, Handling, Writing, Closed } state = State::Reading;
    // Lets drop() erase without a search; a std::list iterator stays valid while other connections
    // come and go.
    std::list<std::shared_ptr<Conn>>::iterator place;
    std::string out;  // queued for writing
    // One async_write runs at a time; text added to `out` meanwhile leaves when that write
    // finishes.
    bool writing = false;
};

HttpFront::HttpFront(asio::io_context& io, std::string path, Handler handler, Limits limits)
    : io_(io), acceptor_(io), path_(std::move(path)), handler_(std::move(handler)), limits_(limits) {}

HttpFront::~HttpFront() { stop(); }

bool HttpFront::bind(const std::string& host, uint16_t port) {
    std::error_code ec;
    asio::ip::tcp::endpoint at(asio::ip::make_address(host, ec), port);
    if (ec) return false;
    acceptor_.open(at.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor_.close(ec);
        return false;
    }
    // Read back from the socket, so asking for port 0 yields the port really given.
    port_ = acceptor_.local_endpoint().port();
    return true;
}

void HttpFront::start() {
    if (running_ || !acceptor_.is_open()) return;
    running_ = true;
    acceptNext();
}

void HttpFront::stop() {
    running_ = false;
    std::error_code ec;
    acceptor_.close(ec);
    // The list is moved out and each state set by hand: drop() would erase from the list being
    // walked. Once Closed, callbacks that fire later find nothing to do.
    auto all = std::move(conns_);
    conns_.clear();
    for (auto& c : all) {
        c->state = Conn::State::Closed;
        c->timer.cancel();
        c->socket.close(ec);
    }
}

bool HttpFront::isIdle() const {
    for (const auto& c : conns_) {
        if (c->state == Conn::State::Handling || c->state == Conn::State::Writing || c->writing) return false;
        std::error_code ec;
        // A half-sent request with no unread bytes counts as idle, so a silent peer does not hold
        // this at false.
        if (c->socket.available(ec) > 0) return false;
    }
    return true;
}

void HttpFront::acceptNext() {
    acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
        if (!running_) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors and the like: try again rather than stop serving.
            engine::logOnce("server-http-accept-" + path_, "server: accepting on " + path_ + " failed: " + ec.message());
            acceptNext();
            return;
        }
        if (conns_.size() >= limits_.maxConnections) {
            // The oldest connection still sending its request has had the longest
            // chance; it makes room. With none, the newcomer is turned away.
            auto oldest = std::find_if(conns_.begin(), conns_.end(),
                                       [](const auto& c) { return c->state == Conn::State::Reading; });
            if (oldest != conns_.end()) {
                drop(*oldest);
            } else {
                std::error_code ignored;
                socket.close(ignored);
                acceptNext();
                return;
            }
        }
        auto c = std::make_shared<Conn>(std::move(socket));
        // Appending keeps the list in order of arrival, which the search for the oldest relies on.
        c->place = conns_.insert(conns_.end(), c);
        // Reads never restart this timer, so it covers header and body together.
        c->timer.expires_after(limits_.requestDeadline);
        c->timer.async_wait([this, c](const std::error_code& e) {
            if (!e && c->state != Conn::State::Closed) drop(c);
        });
        readMore(c);
        acceptNext();
    });
}

void HttpFront::readMore(const std::shared_ptr<Conn>& c) {
    c->socket.async_read_some(asio::buffer(c->chunk), [this, c](const std::error_code& ec, size_t n) {
        if (c->state != Conn::State::Reading) return;
        if (ec) return drop(c);
        c->in.append(c->chunk.data(), n);
        parse(c);
        // parse() may have answered or called the handler; only a request still incomplete asks
        // for more bytes.
        if (c->state == Conn::State::Reading) readMore(c);
    });
}

// Runs after each read. The header is examined once, when its blank line has arrived; a non-zero
// headerEnd then sends later calls straight to the body check.
void HttpFront::parse(const std::shared_ptr<Conn>& c) {
    if (c->headerEnd == 0) {
        size_t end = c->in.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (c->in.size() > limits_.maxHeaderBytes) answer(c, 431, "");
            return;
        }
        // The blank line can arrive in the same chunk that passes the limit, so a complete header
        // is measured as well.
        if (end > limits_.maxHeaderBytes) return answer(c, 431, "");
        c->headerEnd = end + 4;
        std::string head = c->in.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // The target lies between the first and last space: "POST /a HTTP/1.1" gives s1 = 4, s2 =
        // 7 and "/a". A line with a single space has s1 == s2 and is refused.
        size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
        if (s1 == std::string::npos || s2 == s1 || requestLine.compare(s2 + 1, 7, "HTTP/1.") != 0)
            return answer(c, 400, "");
        std::string method = requestLine.substr(0, s1);
        std::string target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        target = target.substr(0, target.find('?'));
        std::optional<size_t> length;
        bool expectContinue = false;
        // `at` stands on the CRLF that ends the previous line, so the next one starts at at + 2.
        // With no header lines lineEnd is npos and the loop is skipped.
        for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
            size_t next = head.find("\r\n", at + 2);
            std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            at = next;
            size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) return answer(c, 400, "");
            std::string name = lower(line.substr(0, colon)), value = trimmed(line.substr(colon + 1));
            if (name == "content-length") {
                // Nine digits at most keep the value under 1,000,000,000, so std::stoul cannot
                // overflow. A repeated header passes only if it gives the same number.
                if (value.empty() || value.size() > 9 ||
                    !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                    return answer(c, 400, "");
                size_t n = std::stoul(value);
                if (length && *length != n) return answer(c, 400, "");
                length = n;
            } else if (name == "transfer-encoding") {
                // The body is measured by Content-Length alone, so no transfer coding can be read.
                return answer(c, 501, "");
            } else if (name == "expect") {
                expectContinue = lower(value) == "100-continue";
            }
        }
        if (target != path_) return answer(c, 404, "");
        if (method != "POST") return answer(c, 405, "");
        if (!length) return answer(c, 411, "");
        if (*length > limits_.maxBodyBytes) return answer(c, 413, "");
        c->bodyBytes = *length;
        // The interim reply is sent only while no body byte has arrived; the state stays Reading,
        // so flush() leaves the connection open afterwards.
        if (expectContinue && c->in.size() == c->headerEnd && !c->continueSent) {
            c->continueSent = true;
            c->out += "HTTP/1.1 100 Continue\r\n\r\n";
            flush(c);
        }
    }
    // Bytes beyond the stated length are ignored.
    if (c->in.size() < c->headerEnd + c->bodyBytes) return;
    std::string body = c->in.substr(c->headerEnd, c->bodyBytes);
    c->in.clear();
    // Set before the handler runs, since it may answer at once and the callback accepts an answer
    // only in this state. A second call finds Writing and is ignored.
    c->state = Conn::State::Handling;
    c->timer.cancel();
    c->timer.expires_after(limits_.answerDeadline);
    c->timer.async_wait([this, c](const std::error_code& e) {
        if (!e && c->state != Conn::State::Closed) drop(c);
    });
    std::weak_ptr<Conn> weak = c;
    handler_(body, [this, weak](int status, const std::string& json) {
        auto conn = weak.lock();
        if (!conn || conn->state != Conn::State::Handling) return;
        answer(conn, status, json);
    });
}

// Queues the answer; the connection closes once it is written.
void HttpFront::answer(const std::shared_ptr<Conn>& c, int httpStatus, const std::string& body) {
    if (c->state == Conn::State::Closed || c->state == Conn::State::Writing) return;
    // Appended, so a 100 Continue still queued goes out first.
    c->out += "HTTP/1.1 " + std::to_string(httpStatus) + " " + reason(httpStatus) +
              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\nConnection: close\r\n\r\n" + body;
    c->state = Conn::State::Writing;
    // The answer has as long to leave as the request had to arrive.
    c->timer.cancel();
    c->timer.expires_after(limits_.requestDeadline);
    c->timer.async_wait([this, c](const std::error_code& e) {
        if (!e && c->state != Conn::State::Closed) drop(c);
    });
    flush(c);
}

void HttpFront::flush(const std::shared_ptr<Conn>& c) {
    if (c->writing || c->state == Conn::State::Closed) return;
    if (c->out.empty()) {
        if (c->state == Conn::State::Writing) {
            std::error_code ignored;
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            drop(c);
        }
        return;
    }
    c->writing = true;
    // The text moves to a string the callback owns, because the buffer must stay unchanged during
    // the write while `out` may grow.
    auto text = std::make_shared<std::string>(std::move(c->out));
    c->out.clear();
    asio::async_write(c->socket, asio::buffer(*text), [this, c, text](const std::error_code& e, size_t) {
        c->writing = false;
        if (c->state == Conn::State::Closed) return;
        if (e) return drop(c);
        flush(c);
    });
}

void HttpFront::drop(const std::shared_ptr<Conn>& c) {
    if (c->state == Conn::State::Closed) return;
    c->state = Conn::State::Closed;
    std::error_code ec;
    c->timer.cancel();
    c->socket.close(ec);
    // Comes last: acceptNext() passes the list's own element as `c`, and erasing it destroys what
    // the reference names.
    conns_.erase(c->place);
}

}  // namespace herogrid::server
