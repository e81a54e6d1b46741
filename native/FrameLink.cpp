/*
 * Runs one TCP connection as two chains of asio operations: readMore() feeds received bytes to a
 * decoder and hands finished messages to the owner, and writeMore() empties a queue of encoded
 * frames one at a time. connect(), or start() for a ready socket, sets both going, and each
 * completion starts the next operation. Errors meet in fail(), which closes first and then
 * reports. Completions check closed_ before going on, since close() cancels operations but their
 * handlers still arrive. A pending read or write holds a shared_ptr, so dropping the owner's
 * pointer alone does not end a link that is reading.
 */
#include "native/FrameLink.h"

namespace kz {

std::shared_ptr<FrameLink> FrameLink::create(asio::io_context& io, std::string name, Handlers handlers) {
    return std::shared_ptr<FrameLink>(new FrameLink(io, std::move(name), std::move(handlers)));
}

std::shared_ptr<FrameLink> FrameLink::adopt(asio::ip::tcp::socket socket, std::string name, Handlers handlers) {
    return std::shared_ptr<FrameLink>(new FrameLink(std::move(socket), std::move(name), std::move(handlers)));
}

FrameLink::FrameLink(asio::io_context& io, std::string name, Handlers handlers)
    : socket_(io), resolver_(io), connectTimer_(io), name_(std::move(name)), handlers_(std::move(handlers)) {}

// Connected from the outset, so connect() does nothing on such a link and send() starts writing
// even before start().
FrameLink::FrameLink(asio::ip::tcp::socket socket, std::string name, Handlers handlers)
    : socket_(std::move(socket)),
      resolver_(socket_.get_executor()),
      connectTimer_(socket_.get_executor()),
      name_(std::move(name)),
      handlers_(std::move(handlers)),
      connected_(true) {}

FrameLink::~FrameLink() {
    std::error_code ec;
    socket_.close(ec);
}

void FrameLink::connect(const std::string& host, const std::string& port, std::chrono::milliseconds timeout) {
    if (closed_ || connecting_ || connected_) return;
    connecting_ = true;
    auto self = shared_from_this();
    connectTimer_.expires_after(timeout);
    connectTimer_.async_wait([self](const std::error_code& ec) {
        // A timer that has already fired can't be cancelled: its handler still runs without an
        // error. connecting_ tells that case from a real time-out.
        if (ec || self->closed_ || !self->connecting_) return;
        self->fail("connect timed out");
    });
    resolver_.async_resolve(host, port, [self](const std::error_code& ec, asio::ip::tcp::resolver::results_type results) {
        if (self->closed_) return;
        if (ec) {
            self->fail("address not resolved: " + ec.message());
            return;
        }
        asio::async_connect(self->socket_, results, [self](const std::error_code& ec2, const asio::ip::tcp::endpoint&) {
            if (self->closed_) return;
            self->connecting_ = false;
            self->connectTimer_.cancel();
            if (ec2) {
                self->fail("connect failed: " + ec2.message());
                return;
            }
            std::error_code ignored;
            self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
            self->connected_ = true;
            if (self->handlers_.connected) self->handlers_.connected();
            // The handler just called may have closed the link.
            if (self->closed_) return;
            self->readMore();
            self->writeMore();
        });
    });
}

void FrameLink::start() {
    if (closed_) return;
    std::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    readMore();
    writeMore();
}

bool FrameLink::send(int id, const std::vector<engine::Value>& values) {
    if (closed_) return false;
    auto frame = wire::encodeFrame(id, values);
    if (!frame) return false;
    // The frame being written still counts in outboxBytes_. With a limit of 1000 and 900 unsent, a
    // 100-byte frame fits exactly; a 101-byte one ends the link.
    if (outboxLimit_ > 0 && outboxBytes_ + frame->size() > outboxLimit_) {
        // A peer that does not read what it asked for. The owner hears of it from the
        // io_context, never from inside its own send().
        std::string why = "unsent output over " + std::to_string(outboxLimit_) + " bytes";
        close();
        // close() has just silenced the link, so that is undone to let the posted report through.
        // If the owner calls close() before the report runs, it is silenced again and nothing is
        // reported.
        silenced_ = false;
        auto self = shared_from_this();
        asio::post(socket_.get_executor(), [self, why] {
            if (!self->silenced_ && self->handlers_.closed) self->handlers_.closed(why, false);
        });
        return false;
    }
    outboxBytes_ += frame->size();
    outbox_.push_back(std::move(*frame));
    if (connected_) writeMore();
    return true;
}

void FrameLink::close() {
    // Set before the closed_ test, so that closing an already closed link still stops a report
    // that send() has posted.
    silenced_ = true;
    if (closed_) return;
    closed_ = true;
    connecting_ = false;
    outbox_.clear();
    outboxBytes_ = 0;
    std::error_code ec;
    connectTimer_.cancel();
    resolver_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

void FrameLink::setDeadline(std::chrono::milliseconds after, std::function<void()> expired) {
    if (closed_) return;
    connectTimer_.expires_after(after);
    // Weak, so that a waiting deadline does not keep alive a link nobody else holds.
    std::weak_ptr<FrameLink> weak = shared_from_this();
    connectTimer_.async_wait([weak, expired = std::move(expired)](const std::error_code& ec) {
        auto self = weak.lock();
        if (ec || !self || self->closed_) return;
        expired();
    });
}

void FrameLink::cancelDeadline() { connectTimer_.cancel(); }

void FrameLink::closeAfterSending() {
    if (closed_) return;
    // Frames still queued are left to the write completion in writeMore(), which closes once the
    // queue is empty. send() still accepts frames until then, and they delay the close.
    closeWhenSent_ = true;
    if (outbox_.empty() && !writing_) close();
}

bool FrameLink::isIdle() const {
    if (closed_) return true;
    if (connecting_ || writing_ || !outbox_.empty() || decoder_.buffered() > 0) return false;
    // Bytes the peer has sent that no read has taken yet are work still to do.
    std::error_code ec;
    return !connected_ || socket_.available(ec) == 0;
}

void FrameLink::setReading(bool on) {
    readPaused_ = !on;
    // With a read still on its way nothing is started here; its completion calls readMore() and
    // finds the pause lifted.
    if (on && !reading_ && !closed_ && connected_) readMore();
}

void FrameLink::readMore() {
    // One read at a time, because they share readBuffer_.
    if (readPaused_ || reading_) return;
    reading_ = true;
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuffer_), [self](const std::error_code& ec, size_t n) {
        self->reading_ = false;
        if (self->closed_) return;
        if (ec) {
            self->fail(ec == asio::error::eof ? "closed by the peer" : "read failed: " + ec.message());
            return;
        }
        self->decoder_.feed(self->readBuffer_.data(), n);
        // One read may bring several frames and the start of another; the loop delivers the whole
        // ones, and the rest stays in the decoder for the next read.
        for (;;) {
            wire::Message m;
            std::string why;
            auto status = self->decoder_.next(m, &why);
            if (status == wire::FrameDecoder::Status::NeedMore) break;
            if (status == wire::FrameDecoder::Status::Oversized) {
                self->fail(why, true);
                return;
            }
            if (status == wire::FrameDecoder::Status::Dropped) {
                if (self->handlers_.dropped) self->handlers_.dropped(why);
            } else if (self->handlers_.message) {
                self->handlers_.message(std::move(m));
            }
            if (self->closed_) return;
        }
        self->readMore();
    });
}

void FrameLink::writeMore() {
    if (writing_ || outbox_.empty() || closed_ || !connected_) return;
    writing_ = true;
    auto self = shared_from_this();
    // The buffer points into the front string, so the frame is popped only after the write. send()
    // may append meanwhile: push_back on a deque leaves references to its elements valid.
    asio::async_write(socket_, asio::buffer(outbox_.front()), [self](const std::error_code& ec, size_t) {
        self->writing_ = false;
        // close() has emptied the outbox, so front() below must not be reached.
        if (self->closed_) return;
        if (ec) {
            self->fail("write failed: " + ec.message());
            return;
        }
        self->outboxBytes_ -= self->outbox_.front().size();
        self->outbox_.pop_front();
        if (self->outbox_.empty() && self->closeWhenSent_) {
            self->close();
            return;
        }
        self->writeMore();
    });
}

void FrameLink::fail(const std::string& why, bool oversized) {
    if (closed_) return;
    // Closed before the handler runs, so the owner sees a closed link there and a second failure
    // reports nothing.
    close();
    if (handlers_.closed) handlers_.closed(why, oversized);
}

}  // namespace kz
