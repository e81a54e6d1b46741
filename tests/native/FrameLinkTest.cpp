/*
 * Drives a client link over a real loopback connection and checks how it frames, refuses and
 * closes. Nothing happens in the background: sockets and handlers advance only while a test polls
 * the io_context, so each test writes or sends, pumps until a condition holds, and then reads what
 * the handlers recorded in the fixture. The peer end is a plain socket, which lets a test send
 * broken or partial frames. The last test needs no peer and builds its own link to a closed port.
 */
#include "native/FrameLink.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using engine::Value;

// A listener on an ephemeral loopback port, whose accepted socket the test drives with
// raw writes, and a client FrameLink connected to it; everything runs on one io_context
// that the test polls.
class FrameLinkTest : public testing::Test {
protected:
    void SetUp() override {
        acceptor_.open(asio::ip::tcp::v4());
        // Port 0 lets the system choose a free port, which is read back below for the connect.
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        // The accept is only started here; it completes during the pump at the end of SetUp.
        acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            if (!ec) peer_ = std::make_unique<asio::ip::tcp::socket>(std::move(s));
        });
        kz::FrameLink::Handlers h;
        h.connected = [this] { connected_ = true; };
        h.message = [this](kz::wire::Message m) { messages_.push_back(std::move(m)); };
        h.dropped = [this](const std::string&) { ++dropped_; };
        h.closed = [this](const std::string& why, bool oversized) {
            closedWhy_ = why;
            oversized_ = oversized;
            ++closed_;
        };
        link_ = kz::FrameLink::create(io_, "test link", std::move(h));
        link_->connect("127.0.0.1", std::to_string(acceptor_.local_endpoint().port()));
        // The two ends finish in no fixed order, and the tests need both the open link and the
        // accepted peer.
        pumpUntil([this] { return connected_ && peer_; });
    }

    // Polls until the condition holds, for at most 20000 rounds, so a fault fails instead of
    // hanging. The assertion leaves only this helper; the calling test goes on after a failure.
    template <typename Done>
    void pumpUntil(Done done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            if (io_.poll() == 0) std::this_thread::yield();
        }
        ASSERT_TRUE(done());
    }

    void peerWrite(const std::string& bytes) { asio::write(*peer_, asio::buffer(bytes)); }

    // Blocks until n bytes have arrived and does not poll the link, so the link must have written
    // them before this is called.
    std::string peerRead(size_t n) {
        std::string out(n, '\0');
        asio::read(*peer_, asio::buffer(out));
        return out;
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_};
    std::unique_ptr<asio::ip::tcp::socket> peer_;
    std::shared_ptr<kz::FrameLink> link_;
    std::vector<kz::wire::Message> messages_;
    bool connected_ = false;
    int dropped_ = 0;
    int closed_ = 0;
    bool oversized_ = false;
    std::string closedWhy_;
};

TEST_F(FrameLinkTest, DeliversFramesInOrderBothWays) {
    link_->send(1001, {Value(1)});
    link_->send(1002, {Value("two")});
    std::string expected = *kz::wire::encodeFrame(1001, {Value(1)}) + *kz::wire::encodeFrame(1002, {Value("two")});
    // Waits until the link has handed over all its output, since the blocking read below gives it
    // no further chance to run.
    pumpUntil([this] { return link_->isIdle(); });
    EXPECT_EQ(peerRead(expected.size()), expected);

    peerWrite(*kz::wire::encodeFrame(2001, {}) + *kz::wire::encodeFrame(2002, {Value(true)}));
    pumpUntil([this] { return messages_.size() == 2; });
    EXPECT_EQ(messages_[0].id, 2001);
    EXPECT_EQ(messages_[1].id, 2002);
    EXPECT_EQ(closed_, 0);
}

TEST_F(FrameLinkTest, DropsBadFramesAndStaysOpen) {
    std::string bad = "{{{";
    // The prefix is four bytes, highest first, here 0 0 0 3. The payload cannot be decoded, but
    // its length is right, so the link can skip it and find the next frame.
    peerWrite(std::string{0, 0, 0, char(bad.size())} + bad + *kz::wire::encodeFrame(2001, {}));
    pumpUntil([this] { return messages_.size() == 1; });
    EXPECT_EQ(dropped_, 1);
    EXPECT_EQ(closed_, 0);
    EXPECT_TRUE(link_->isOpen());
}

TEST_F(FrameLinkTest, ClosesOnAnOversizedLengthPrefix) {
    // The prefix alone announces 0x7f000000, about 2.1 billion bytes. The link must close on the
    // number, without waiting for a payload.
    peerWrite(std::string{char(0x7f), 0, 0, 0});
    pumpUntil([this] { return closed_ == 1; });
    EXPECT_TRUE(oversized_);
    EXPECT_FALSE(link_->isOpen());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FrameLinkTest, ReportsAPeerThatGoesAway) {
    std::string frame = *kz::wire::encodeFrame(2001, {Value(5)});
    peerWrite(frame.substr(0, frame.size() / 2));  // a truncated frame, then the end of the stream
    // A half-read frame makes the link not idle, so this wait ensures that the bytes arrived
    // before the stream ends.
    pumpUntil([this] { return !link_->isIdle(); });
    peer_->close();
    pumpUntil([this] { return closed_ == 1; });
    EXPECT_FALSE(oversized_);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FrameLinkTest, SaysNothingAfterItsOwnerClosesIt) {
    peerWrite(*kz::wire::encodeFrame(2001, {}));
    // Closes before any poll, so the frame already written must not reach the handlers. The closed
    // handler stays silent too when the owner closes.
    link_->close();
    // There is no event to wait for, so a fixed number of polls gives a wrong callback the chance
    // to appear.
    for (int i = 0; i < 100; ++i) io_.poll();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(closed_, 0);
    EXPECT_FALSE(link_->send(1001, {}));
}

// A peer that never reads: the unsent output stops at the cap and the link closes,
// reported from the io_context and not from inside the send that went over.
TEST_F(FrameLinkTest, ClosesWhenUnsentOutputPassesItsCap) {
    link_->setOutboxLimit(256 * 1024);
    std::vector<Value> values{Value(std::string(4096, 'x'))};
    int sent = 0;
    // Each message adds over 4096 bytes. Polling lets the system's socket buffers fill first;
    // after that the output piles up in the link until a send would pass 262144 bytes and returns
    // false.
    while (sent < 100000 && link_->send(3001, values)) {
        ++sent;
        io_.poll();
    }
    EXPECT_LT(sent, 100000) << "the output grew without bound";
    EXPECT_LE(link_->unsentBytes(), 256u * 1024);
    // The loop ends on the refused send without another poll, so a count above 0 here would mean
    // that the handler ran inside send.
    EXPECT_EQ(closed_, 0);
    pumpUntil([this] { return closed_ == 1; });
    EXPECT_NE(closedWhy_.find("unsent output"), std::string::npos) << closedWhy_;
    EXPECT_FALSE(link_->isOpen());
}

// A smaller frame limit applies to the next length prefix read.
TEST_F(FrameLinkTest, ALoweredFrameLimitClosesOnTheNextLargerFrame) {
    link_->setMaxPayload(64);
    // Both frames arrive in one write. The first fits into 64 bytes and is delivered; the second
    // holds 100 letters and is refused at its prefix.
    peerWrite(*kz::wire::encodeFrame(2001, {Value(1)}) + *kz::wire::encodeFrame(2002, {Value(std::string(100, 'y'))}));
    pumpUntil([this] { return closed_ == 1; });
    EXPECT_TRUE(oversized_);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].id, 2001);
}

TEST(FrameLinkConnect, ReportsARefusedConnection) {
    asio::io_context io;
    // A port that was just free: bind, read it, close.
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    auto port = std::to_string(probe.local_endpoint().port());
    probe.close();
    int closed = 0;
    kz::FrameLink::Handlers h;
    h.closed = [&](const std::string&, bool) { ++closed; };
    auto l = kz::FrameLink::create(io, "refused", std::move(h));
    // Sending before the connect is allowed and only queues. After the refusal the link must be
    // idle, so the queued message may not linger.
    l->send(1, {Value("queued")});
    l->connect("127.0.0.1", port);
    for (int i = 0; i < 20000 && closed == 0; ++i)
        if (io.poll() == 0) std::this_thread::yield();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(l->isIdle());
}

}  // namespace
