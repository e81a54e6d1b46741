// The native client against a rogue server that the test drives byte by byte: a login
// endpoint that always hands out a ticket, and a game listener whose accepted socket the
// test writes to directly. This is how the faults of a broken or hostile server are
// produced: refused welcomes, resets, oversized length prefixes, bad JSON, bad shapes.

#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "native/WireCodec.h"
#include "native/kz.h"
#include "support/LogCapture.h"

#include <asio.hpp>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

using engine::Value;
namespace link = kz::link;

class RogueServer : public testing::Test {
protected:
    void SetUp() override {
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        acceptor_.non_blocking(true);
        std::string game = "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
        http_.Post("/login", [game](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":1,"ticket":"rogue-ticket","userId":7,"game":")" + game + "\"}",
                            "application/json");
        });
        httpPort_ = http_.bind_to_any_port("127.0.0.1");
        httpThread_ = std::thread([this] { http_.listen_after_bind(); });
        net_ = kz::createNetClient();
        std::string login = "http://127.0.0.1:" + std::to_string(httpPort_);
        net_->init(login, login, "127.0.0.1:1", "win32", "win32");
        for (const char* e : {"OnProtocol", "OnConnecting", "OnDisconnect", "OnPrepareScene", "OnLogout"}) {
            std::string name = e;
            net_->SetGlobalEvent(name, name);
            kz::setGlobal(name, [this, name](const kz::Args& a) { events_.push_back(name); args_.push_back(a); });
        }
    }

    void TearDown() override {
        net_.reset();
        kz::clearGlobals();
        http_.stop();
        httpThread_.join();
    }

    // Logs in and accepts the game link; returns with the client's hello read.
    void acceptGameLink() {
        net_->Login("rogue", "pw");
        for (int i = 0; i < 10000 && !peer_; ++i) {
            net_->poll();
            std::error_code ec;
            asio::ip::tcp::socket s(io_);
            acceptor_.accept(s, ec);
            if (!ec) peer_ = std::make_unique<asio::ip::tcp::socket>(std::move(s));
            else std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(peer_);
        peer_->non_blocking(false);
        kz::wire::FrameDecoder d;
        kz::wire::Message hello;
        for (int i = 0; i < 10000; ++i) {
            net_->poll();
            if (peer_->available() == 0) continue;
            char buf[512];
            d.feed(buf, peer_->read_some(asio::buffer(buf)));
            if (d.next(hello) == kz::wire::FrameDecoder::Status::Message) break;
        }
        ASSERT_EQ(hello.id, link::kHello);
        EXPECT_EQ(hello.values, (std::vector<Value>{Value("rogue-ticket"), Value("game")}));
    }

    void write(const std::string& bytes) { asio::write(*peer_, asio::buffer(bytes)); }
    void writeFrame(int id, std::vector<Value> values) { write(*kz::wire::encodeFrame(id, values)); }

    void pump() {
        for (int i = 0; i < 10000; ++i) {
            bool any = net_->poll();
            if (!any && net_->isIdle()) return;
            if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ADD_FAILURE() << "the client never became idle";
    }

    bool logHas(const std::string& text) const { return log_.contains(text); }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_};
    std::unique_ptr<asio::ip::tcp::socket> peer_;
    httplib::Server http_;
    int httpPort_ = 0;
    std::thread httpThread_;
    std::unique_ptr<kz::NewNetManager> net_;
    std::vector<std::string> events_;
    std::vector<kz::Args> args_;
    herogrid::test::LogCapture log_;
};

TEST_F(RogueServer, ARefusedTicketFailsTheLogin) {
    acceptGameLink();
    writeFrame(link::kWelcome, {Value(link::kStatusTicketRefused), Value(0)});
    pump();
    ASSERT_EQ(events_, (std::vector<std::string>{"OnConnecting"}));
    EXPECT_EQ(args_[0][1], Value(link::kStatusTicketRefused));
}

TEST_F(RogueServer, AResetBeforeTheWelcomeFailsTheLogin) {
    acceptGameLink();
    peer_->close();
    pump();
    ASSERT_EQ(events_, (std::vector<std::string>{"OnConnecting"}));
    EXPECT_EQ(args_[0][1], Value(link::kStatusTransportFailed));
}

TEST_F(RogueServer, AResetAfterLoginRaisesOnDisconnect) {
    acceptGameLink();
    writeFrame(link::kWelcome, {Value(1), Value(7)});
    writeFrame(1120, {Value(40)});
    pump();
    peer_->close();
    pump();
    EXPECT_EQ(events_, (std::vector<std::string>{"OnConnecting", "OnProtocol", "OnDisconnect"}));
    EXPECT_EQ(args_[2], (kz::Args{Value(link::kGameLink)}));
}

TEST_F(RogueServer, AnOversizedLengthPrefixClosesTheLinkAndRaisesOnDisconnect) {
    acceptGameLink();
    writeFrame(link::kWelcome, {Value(1), Value(7)});
    write(std::string{char(0xff), char(0xff), char(0xff), char(0xff)} + std::string(64, 'x'));
    pump();
    EXPECT_EQ(events_, (std::vector<std::string>{"OnConnecting", "OnDisconnect"}));
    EXPECT_TRUE(logHas("oversized"));
    // The client closed its end: the rogue reads the end of the stream (or a reset, since
    // the client never read the bytes behind the prefix).
    char b;
    std::error_code ec;
    peer_->read_some(asio::buffer(&b, 1), ec);
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
}

TEST_F(RogueServer, BadFramesAreDroppedWithoutTheirContentAndTheLinkStays) {
    acceptGameLink();
    writeFrame(link::kWelcome, {Value(1), Value(7)});
    std::string secret = R"({"id":1111,"v":[secret-token-123)";
    uint32_t n = uint32_t(secret.size());
    write(std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + secret);
    writeFrame(link::kPrepareScene, {Value(5)});      // control message of the wrong shape
    writeFrame(link::kEnterComplete, {Value(1)});     // too few values
    writeFrame(1112, {Value("mGold"), Value(10)});    // and a good one after them
    pump();
    EXPECT_EQ(events_, (std::vector<std::string>{"OnConnecting", "OnProtocol"}));
    EXPECT_EQ(args_[1], (kz::Args{Value(link::kGameLink), Value(1112), Value("mGold"), Value(10)}));
    EXPECT_TRUE(logHas("dropped a frame"));
    EXPECT_TRUE(logHas("bad shape"));
    for (const auto& l : log_.lines()) EXPECT_EQ(l.find("secret-token"), std::string::npos) << l;
}

TEST_F(RogueServer, MessagesBeforeTheWelcomeAreNotDelivered) {
    acceptGameLink();
    writeFrame(1112, {Value("mGold"), Value(10)});
    writeFrame(link::kWelcome, {Value(1), Value(7)});
    writeFrame(link::kPrepareScene, {Value("main"), Value("main")});
    pump();
    EXPECT_EQ(events_, (std::vector<std::string>{"OnConnecting", "OnPrepareScene"}));
}

TEST_F(RogueServer, ANewLoginDropsWhatTheOldSessionStillHad) {
    acceptGameLink();
    writeFrame(link::kWelcome, {Value(1), Value(7)});
    writeFrame(1112, {Value("mGold"), Value(10)});
    // The frames are on their way; a new login must not let them through, nor report the
    // old link's end as a disconnection.
    net_->Login("rogue", "pw");
    net_->poll();
    peer_->close();
    pump();
    for (const auto& e : events_) {
        EXPECT_NE(e, "OnDisconnect");
        EXPECT_NE(e, "OnProtocol");
    }
}

}  // namespace
