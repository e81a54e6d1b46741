// The server under peers that are slow, silent or greedy on purpose, driven byte by byte
// from raw sockets beside the in-process server: HTTP requests that trickle or never
// come, links that never say hello or send garbage, and names made to forge log lines.
// Every bound here is generous; what is checked is that the server closes or answers at
// all while the hostile peers are still there.

#include "Harness.h"

#include "arenaprotocol.h"
#include "native/HttpPoster.h"
#include "native/WireCodec.h"
#include "server/PeerText.h"
#include "server/Rules.h"

#include <asio.hpp>
#include <poll.h>

namespace {

using engine::Value;
using herogrid::test::Harness;
namespace link = kz::link;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One raw TCP connection to a loopback port, written to and read from by the test.
class Raw {
public:
    Raw(asio::io_context& io, uint16_t port) : socket_(io) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    void sendFrame(int id, const std::vector<Value>& values) { send(*kz::wire::encodeFrame(id, values)); }
    // Writes what of `pending` the socket takes now, without waiting, and drops that from
    // it: a server that reads no more from a busy link cannot stall the test's one
    // thread. False once the link is closed.
    bool sendSome(std::string& pending) {
        socket_.non_blocking(true);
        std::error_code ec;
        size_t n = socket_.write_some(asio::buffer(pending), ec);
        socket_.non_blocking(false);
        if (ec && ec != asio::error::would_block) return false;
        pending.erase(0, n);
        return true;
    }
    // Reads what is there without waiting; true once the server has closed its end.
    bool closed() {
        if (eof_) return true;
        pollfd p{socket_.native_handle(), POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            std::error_code ec;
            size_t n = socket_.read_some(asio::buffer(buf), ec);
            if (ec || n == 0) return eof_ = true;
            received_.append(buf, n);
            decoder_.feed(buf, n);
        }
        return false;
    }
    // The next whole frame the server sent, if one has come.
    std::optional<kz::wire::Message> frame() {
        closed();
        kz::wire::Message m;
        if (decoder_.next(m) == kz::wire::FrameDecoder::Status::Message) return m;
        return std::nullopt;
    }
    const std::string& received() const { return received_; }

private:
    asio::ip::tcp::socket socket_;
    kz::wire::FrameDecoder decoder_;
    std::string received_;
    bool eof_ = false;
};

// Pumps the server (and `also`) until `done` holds or `bound` passes; true if it held.
template <typename Done, typename Also>
bool pumpUntil(Harness& h, std::chrono::milliseconds bound, Done done, Also also) {
    auto end = Clock::now() + bound;
    while (Clock::now() < end) {
        h.server.poll();
        also();
        if (done()) return true;
        std::this_thread::sleep_for(200us);
    }
    return false;
}
template <typename Done>
bool pumpUntil(Harness& h, std::chrono::milliseconds bound, Done done) {
    return pumpUntil(h, bound, done, [] {});
}

std::string loginBody(const std::string& account, const std::string& password) {
    Value b;
    b.set("account", Value(account));
    b.set("password", Value(password));
    return b.toJson();
}

struct Crowd {
    const char* name;
    size_t idle;  // connections that send nothing
};

class HttpCrowd : public testing::TestWithParam<Crowd> {};

// Two peers that trickle a request one byte at a time and a crowd that sends nothing
// (more than the connection cap in one case) do not stop a login: it is answered while
// the trickling peers are still connected, well inside a client time-out of 3 s.
TEST_P(HttpCrowd, ALoginIsAnsweredWhileSlowAndIdlePeersHoldConnections) {
    Harness h;
    h.registerAccount("alice", "pw-alice");
    asio::io_context io;
    std::vector<std::unique_ptr<Raw>> idle, slow;
    for (size_t i = 0; i < GetParam().idle; ++i) idle.push_back(std::make_unique<Raw>(io, h.server.loginPort()));
    for (int i = 0; i < 2; ++i) slow.push_back(std::make_unique<Raw>(io, h.server.loginPort()));
    const std::string request = "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n";
    size_t trickled = 0;
    auto lastByte = Clock::now() - 1s;
    auto trickle = [&] {
        if (Clock::now() - lastByte < 100ms || trickled >= request.size()) return;
        for (auto& s : slow) s->send(request.substr(trickled, 1));
        ++trickled;
        lastByte = Clock::now();
    };
    pumpUntil(h, 300ms, [] { return false; }, trickle);  // the crowd is accepted and waiting

    kz::HttpPoster poster;
    std::optional<kz::HttpPoster::Result> result;
    poster.post(h.server.loginAddress() + link::kLoginPath, loginBody("alice", "pw-alice"),
                [&](const kz::HttpPoster::Result& r) { result = r; }, 3000);
    pumpUntil(h, 5s, [&] { return result.has_value(); }, [&] {
        poster.poll();
        trickle();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "");
    EXPECT_EQ(result->httpStatus, 200);
    auto body = Value::fromJson(result->body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["status"], Value(link::kStatusOk));
    for (auto& s : slow) EXPECT_FALSE(s->closed()) << "the trickling peers were still sending";
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpCrowd, testing::Values(Crowd{"FiftyIdle", 50}, Crowd{"MoreIdleThanTheCap", 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpDeadlines, ARequestThatTricklesOrNeverComesIsCutOff) {
    Harness h;
    asio::io_context io;
    Raw silent(io, h.server.loginPort()), slow(io, h.server.loginPort());
    const std::string request = "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n";
    size_t trickled = 0;
    auto last = Clock::now();
    EXPECT_TRUE(pumpUntil(h, 10s, [&] { return silent.closed() && slow.closed(); }, [&] {
        if (Clock::now() - last < 200ms || slow.closed()) return;
        slow.send(request.substr(trickled++ % request.size(), 1));
        last = Clock::now();
    }));
    EXPECT_EQ(slow.received(), "") << "a request that never finished has no answer";
}

// The answer ends the connection, whatever the client asked for: nothing idles on a
// kept-alive connection until the server stops.
TEST(HttpDeadlines, TheAnswerClosesTheConnectionAndStopClosesTheRest) {
    Harness h;
    asio::io_context io;
    Raw client(io, h.server.loginPort()), halfway(io, h.server.loginPort());
    std::string body = loginBody("nobody", "pw");
    client.send("POST /login HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nContent-Type: application/json\r\n"
                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    halfway.send("POST /login HTTP/1.1\r\n");
    EXPECT_TRUE(pumpUntil(h, 2s, [&] { return client.closed(); }));
    EXPECT_NE(client.received().find("\"status\":2"), std::string::npos) << client.received();
    EXPECT_FALSE(halfway.closed());
    h.server.stop();
    EXPECT_TRUE(pumpUntil(h, 1s, [&] { return halfway.closed(); }));
}

// The client ends its login connection with the answer even when the server would keep
// it open.
TEST(HttpPosterConnection, IsClosedAfterTheAnswer) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    kz::HttpPoster poster;
    bool answered = false;
    poster.post("http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/login", "{}",
                [&](const kz::HttpPoster::Result&) { answered = true; }, 3000);
    acceptor.non_blocking(true);
    asio::ip::tcp::socket peer(io);
    auto end = Clock::now() + 5s;
    std::error_code ec;
    while (Clock::now() < end) {
        poster.poll();
        acceptor.accept(peer, ec);
        if (!ec) break;
        std::this_thread::sleep_for(200us);
    }
    ASSERT_FALSE(ec);
    std::string in;
    while (Clock::now() < end && in.find("\r\n\r\n{}") == std::string::npos) {
        poster.poll();
        char buf[1024];
        if (peer.available() > 0) in.append(buf, peer.read_some(asio::buffer(buf)));
    }
    asio::write(peer, asio::buffer(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\n{}")));
    bool closed = false;
    while (Clock::now() < end && !closed) {
        poster.poll();
        pollfd p{peer.native_handle(), POLLIN, 0};
        closed = answered && ::poll(&p, 1, 0) > 0 && peer.available() == 0;
        std::this_thread::sleep_for(200us);
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(closed) << "the client kept its connection";
}

// Links that have not said hello: one hello-sized frame, soon, or they are closed.
struct Stranger {
    const char* name;
    std::string sent;
};

class BeforeHello : public testing::TestWithParam<Stranger> {};

TEST_P(BeforeHello, ALinkThatDoesNotSayHelloIsClosedWithOneLine) {
    Harness h;
    asio::io_context io;
    Raw stranger(io, h.server.gamePort());
    if (!GetParam().sent.empty()) stranger.send(GetParam().sent);
    EXPECT_TRUE(pumpUntil(h, 10s, [&] { return stranger.closed(); }));
    size_t lines = 0;
    for (const auto& l : h.log) lines += l.find("before its hello") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

std::string frameOf(const std::string& payload) {
    uint32_t n = uint32_t(payload.size());
    std::string f{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return f + payload;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeforeHello,
    testing::Values(Stranger{"Silence", ""},
                    // The first bytes of a frame far larger than a hello, the rest never sent.
                    Stranger{"ALargeFirstFrame", frameOf(std::string(100000, ' ')).substr(0, 1000)},
                    Stranger{"AMalformedFirstFrame", frameOf("{not json")},
                    Stranger{"AnotherMessageFirst", frameOf(R"({"id":5001,"v":[]})")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeforeHelloCap, TheOldestWaitingLinksMakeRoomAndALoginStillGetsIn) {
    Harness h;
    h.registerAccount("carol", "pw-carol");
    asio::io_context io;
    std::vector<std::unique_ptr<Raw>> strangers;
    const size_t over = 6;
    for (size_t i = 0; i < herogrid::server::rules::kMaxWaitingLinks + over; ++i) {
        strangers.push_back(std::make_unique<Raw>(io, h.server.gamePort()));
        h.server.poll();
    }
    pumpUntil(h, 500ms, [] { return false; });
    for (size_t i = 0; i < strangers.size(); ++i) EXPECT_EQ(strangers[i]->closed(), i < over) << i;
    h.take();
    h.net->Login("carol", "pw-carol");
    h.pump();
    EXPECT_NE(Harness::names(h.take()), std::vector<std::string>{}) << "the login went nowhere";
    EXPECT_TRUE(h.server.world().isOnline(h.server.store().findAccount("carol")->userId));
}

// A raw game link with a ticket of its own: the welcome, then whatever the test sends.
// Its server closes a link at 256 KiB unread, so that a test reaches the cap soon.
class RawSession : public testing::Test {
protected:
    static herogrid::server::ServerOptions options(int64_t* clock) {
        auto o = Harness::ephemeral(clock);
        o.unsentOutputMaxBytes = 256 * 1024;
        return o;
    }

    void SetUp() override {
        h_.registerAccount("dave", "pw-dave");
        userId_ = h_.server.store().findAccount("dave")->userId;
        ticket_ = h_.server.world().issueTicket(userId_);
    }
    // Opens a link of `kind` with the ticket; the status of its welcome.
    int64_t hello(std::unique_ptr<Raw>& l, const char* kind) {
        l = std::make_unique<Raw>(io_, std::string(kind) == link::kGameKind ? h_.server.gamePort() : h_.server.centerPort());
        l->sendFrame(link::kHello, {Value(ticket_), Value(kind)});
        std::optional<kz::wire::Message> m;
        pumpUntil(h_, 3s, [&] { return (m = l->frame()).has_value(); });
        return m && m->id == link::kWelcome ? m->values.at(0).asInt() : -1;
    }
    int64_t clock_ = 1717243200;
    Harness h_{options(&clock_)};
    asio::io_context io_;
    int64_t userId_ = 0;
    std::string ticket_;
};

TEST_F(RawSession, TheTicketLastsSixtySecondsFromItsIssueForBothLinks) {
    std::unique_ptr<Raw> game, center;
    clock_ += 30;
    EXPECT_EQ(hello(game, link::kGameKind), link::kStatusOk);
    clock_ += 31;
    EXPECT_EQ(hello(center, link::kCenterKind), link::kStatusTicketRefused);
}

TEST_F(RawSession, ALinkThatKeepsSendingMalformedFramesIsClosedAndLoggedBriefly) {
    std::unique_ptr<Raw> game;
    ASSERT_EQ(hello(game, link::kGameKind), link::kStatusOk);
    std::string garbage;
    for (int i = 0; i < 1000; ++i) garbage += frameOf("{not json");
    try {
        game->send(garbage);
    } catch (const std::exception&) {
        // The server may close before it has read everything.
    }
    EXPECT_TRUE(pumpUntil(h_, 5s, [&] { return game->closed(); }));
    size_t lines = 0;
    for (const auto& l : h_.log) lines += l.find("dropped a frame") != std::string::npos;
    EXPECT_LE(lines, size_t(herogrid::server::rules::kDroppedFrameLogLines));
    EXPECT_TRUE(h_.logContains("unusable frames"));
    EXPECT_LT(h_.log.size(), 100u);
}

TEST_F(RawSession, MessagesOutOfPlaceAreLoggedAFewTimesThenCounted) {
    std::unique_ptr<Raw> game;
    ASSERT_EQ(hello(game, link::kGameKind), link::kStatusOk);  // no role yet
    std::string asks;
    for (int i = 0; i < 1000; ++i) asks += *kz::wire::encodeFrame(link::kEnterConfirm, {});
    for (int i = 0; i < 1000; ++i) asks += *kz::wire::encodeFrame(900000 + i, {});  // no such messages
    game->send(asks);
    pumpUntil(h_, 2s, [&] { return h_.server.isIdle() && h_.log.size() > 3; });
    game.reset();
    ASSERT_TRUE(pumpUntil(h_, 3s, [&] { return h_.logContains("more messages ignored"); }));
    size_t lines = 0;
    for (const auto& l : h_.log) lines += l.find("ignored") != std::string::npos;
    EXPECT_LE(lines, size_t(herogrid::server::rules::kIgnoredLogLines) + 1);
    EXPECT_TRUE(h_.logContains(std::to_string(2000 - herogrid::server::rules::kIgnoredLogLines) + " more messages ignored"));
}

// A peer that asks and never reads: its replies pile up to the cap, then its link is
// closed with one line and its session ends.
TEST_F(RawSession, APeerThatNeverReadsIsClosedAtTheOutputCap) {
    std::unique_ptr<Raw> game, center;
    ASSERT_EQ(hello(game, link::kGameKind), link::kStatusOk);
    game->sendFrame(link::kCreateRole, {Value("读者"), Value(1)});
    pumpUntil(h_, 3s, [&] { return h_.logContains("created the role"); });
    game->sendFrame(link::kEnterConfirm, {});
    ASSERT_TRUE(pumpUntil(h_, 3s, [&] { return h_.logContains("entered the game"); }));
    ASSERT_EQ(hello(center, link::kCenterKind), link::kStatusOk);
    // Each answer is a few kilobytes, each request a few dozen bytes; the test reads
    // nothing more from here on.
    std::string asks;
    for (int i = 0; i < 100; ++i) asks += *kz::wire::encodeFrame(MSG_ID::protoLoadRankingList, {Value(2)});
    auto over = [&] { return h_.logContains("unsent output"); };
    std::string pending;
    for (int round = 0; round < 400 && !over(); ++round) {
        if (pending.size() < asks.size()) pending += asks;
        if (!center->sendSome(pending)) break;  // closed meanwhile
        pumpUntil(h_, 5ms, over);
    }
    // The server takes one request of the link a turn: on a busy machine what it has
    // been sent still waits to be answered here, and those answers reach the cap.
    EXPECT_TRUE(pumpUntil(h_, 60s, over));
    size_t lines = 0;
    for (const auto& l : h_.log) lines += l.find("unsent output") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_FALSE(h_.server.world().isOnline(userId_));
}

// Names reach the log escaped and cut short, on the server's side and the client's:
// nothing typed or sent can start a line of its own.
TEST(PeerLog, AnAccountNameCannotForgeALine) {
    Harness h;
    h.registerAccount("evil\nserver: player 1 left\r", "pw");
    h.net->Login("evil\nserver: player 1 left\r", "pw");
    h.pump();
    for (const auto& l : h.log) {
        EXPECT_EQ(l.find('\n'), std::string::npos) << l;
        EXPECT_EQ(l.find('\r'), std::string::npos) << l;
    }
    EXPECT_TRUE(h.logContains("registration of \"evil\\nserver: player 1 left\\r\" accepted"));
}

TEST(ServerPeerText, QuotesWhatTheLogEscapes) {
    using herogrid::server::peerText;
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    } cases[] = {
        {"frank", 48, "\"frank\""},
        {"a\"b", 48, "\"a\\\"b\""},                              // a quote cannot end the quote
        {"a\xe2\x80\xae" "b", 48, "\"a\\u202eb\""},             // right-to-left override
        {"a\xe2\x80\xa8" "b", 48, "\"a\\u2028b\""},             // a line separator starts no line
        {"\xc2\xad\xef\xbf\xb9", 48, "\"\\u00ad\\ufff9\""},      // format characters show as codes
        {"abcdefgh", 4, "\"abcd\"... (8 bytes)"},
        {"勇者勇者", 7, "\"勇者\"... (12 bytes)"},                  // cut at a character boundary
    };
    for (const auto& c : cases) EXPECT_EQ(peerText(c.in, c.max), c.out) << c.in;
}

}  // namespace
