// Every step of a login that waits on the server ends by itself when the server goes
// quiet: a login server that never answers, a game server that accepts the link and
// never welcomes, one that welcomes and then sends no role or scene, one that never
// answers a role creation or an enter confirm. The player, meanwhile, may take as long as
// a name needs. The quiet server runs on its own thread and loopback ports.
#include "engine/Log.h"
#include "native/FrameLink.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using engine::Value;
using namespace std::chrono_literals;

// How far a quiet server goes before it stops answering.
enum class Quiet { HttpAnswer, Welcome, RoleOrScene, RoleCreation, SceneEntry };

class QuietServer {
public:
    explicit QuietServer(Quiet quiet) : quiet_(quiet) {
        for (auto* a : {&http_, &game_}) {
            a->open(asio::ip::tcp::v4());
            a->bind({asio::ip::make_address("127.0.0.1"), 0});
            a->listen();
        }
        acceptHttp();
        acceptGame();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~QuietServer() {
        work_.reset();
        io_.stop();
        thread_.join();
    }
    std::string loginAddress() const { return "http://127.0.0.1:" + std::to_string(http_.local_endpoint().port()); }
    std::string gameAddress() const { return "127.0.0.1:" + std::to_string(game_.local_endpoint().port()); }

private:
    void acceptHttp() {
        http_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            if (ec) return;
            auto socket = std::make_shared<asio::ip::tcp::socket>(std::move(s));
            sockets_.push_back(socket);
            auto buffer = std::make_shared<std::string>();
            asio::async_read_until(*socket, asio::dynamic_buffer(*buffer), "\r\n\r\n",
                                   [this, socket, buffer](const std::error_code& e, size_t) {
                                       if (e || quiet_ == Quiet::HttpAnswer) return;
                                       std::string body = R"({"status": 1, "ticket": "t-1", "game": ")" +
                                                          gameAddress() + "\"}";
                                       auto reply = std::make_shared<std::string>(
                                           "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                                       asio::async_write(*socket, asio::buffer(*reply),
                                                         [reply, socket](const std::error_code&, size_t) {});
                                   });
            acceptHttp();
        });
    }
    void acceptGame() {
        game_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            if (ec) return;
            auto link = std::make_shared<std::weak_ptr<kz::FrameLink>>();
            kz::FrameLink::Handlers h;
            h.message = [this, link](kz::wire::Message m) {
                if (auto l = link->lock()) answer(*l, m.id);
            };
            auto l = kz::FrameLink::adopt(std::move(s), "quiet game", std::move(h));
            *link = l;
            links_.push_back(l);
            l->start();
            acceptGame();
        });
    }
    void answer(kz::FrameLink& l, int id) {
        namespace lk = kz::link;
        if (id == lk::kHello && quiet_ != Quiet::Welcome) {
            l.send(lk::kWelcome, {Value(lk::kStatusOk), Value(7)});
            if (quiet_ == Quiet::RoleCreation) l.send(lk::kNeedRole, {Value(7)});
            if (quiet_ == Quiet::SceneEntry) l.send(lk::kPrepareScene, {Value("town"), Value("res")});
        }
    }

    Quiet quiet_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
    asio::ip::tcp::acceptor http_{io_}, game_{io_};
    std::vector<std::shared_ptr<kz::FrameLink>> links_;
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
    std::thread thread_;
};

struct Event {
    std::string name;
    kz::Args args;
};

class LoginStepTimeout : public testing::Test {
protected:
    static constexpr auto kStep = 300ms;

    void SetUp() override {
        engine::setConsoleLogging(false);
        previousSink_ = engine::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
        net_ = kz::createNetClient(kStep);
        for (const char* name : {"OnConnecting", "OnCreateRole", "OnCreateRoleError", "OnPrepareScene"}) {
            net_->SetGlobalEvent(name, name);
            kz::setGlobal(name, [this, name](const kz::Args& a) {
                events_.push_back({name, a});
                // The client answers the scene as the game does.
                if (std::string(name) == "OnPrepareScene") net_->EnterConfirm();
            });
        }
    }
    void TearDown() override {
        net_.reset();
        kz::clearGlobals();
        engine::setLogSink(previousSink_);
        engine::setConsoleLogging(true);
    }
    // Polls until `count` events have come or `limit` has passed; a fault fails the test
    // instead of hanging it.
    void pollFor(size_t count, std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (events_.size() < count && std::chrono::steady_clock::now() < until) {
            if (!net_->poll()) std::this_thread::sleep_for(2ms);
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& e : events_) all.push_back(e.name);
        return all;
    }

    std::unique_ptr<kz::NewNetManager> net_;
    std::vector<Event> events_;
    std::vector<std::string> log_;
    engine::LogSink previousSink_;
};

TEST_F(LoginStepTimeout, EachQuietStepEndsTheLoginInAFailure) {
    namespace lk = kz::link;
    struct Case {
        const char* what;
        Quiet quiet;
        std::vector<std::string> events;  // in order; the last one is the failure
        int failedLink;
    };
    const Case cases[] = {
        {"the login server never answers", Quiet::HttpAnswer, {"OnConnecting"}, lk::kNoLink},
        {"the game link is accepted and never welcomed", Quiet::Welcome, {"OnConnecting"}, lk::kGameLink},
        {"welcomed, then no role or scene", Quiet::RoleOrScene, {"OnConnecting", "OnConnecting"}, lk::kGameLink},
        {"the enter confirm is never answered", Quiet::SceneEntry, {"OnConnecting", "OnPrepareScene", "OnConnecting"},
         lk::kGameLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events_.clear();
        QuietServer server(c.quiet);
        net_->init(server.loginAddress(), server.loginAddress(), server.gameAddress(), "win32", "win32");
        net_->Login("player", "pw");
        pollFor(c.events.size(), 5s);
        ASSERT_EQ(names(), c.events);
        const Event& last = events_.back();
        EXPECT_EQ(last.args[0], Value(c.failedLink));
        EXPECT_EQ(last.args[1], Value(lk::kStatusTransportFailed));
        if (c.events.size() > 1) {
            EXPECT_EQ(events_.front().args[1], Value(lk::kStatusOk));
        }
        // The login is over: nothing more follows, and the links are closed.
        pollFor(c.events.size() + 1, kStep * 2);
        EXPECT_EQ(events_.size(), c.events.size());
        EXPECT_TRUE(net_->isIdle());
    }
}

TEST_F(LoginStepTimeout, ThePlayerMayTakeTimeOverANameButTheCreationIsAnsweredInTime) {
    QuietServer server(Quiet::RoleCreation);
    net_->init(server.loginAddress(), server.loginAddress(), server.gameAddress(), "win32", "win32");
    net_->Login("player", "pw");
    pollFor(2, 5s);
    ASSERT_EQ(names(), (std::vector<std::string>{"OnConnecting", "OnCreateRole"}));
    // Longer than a step while the player chooses: nothing happens.
    pollFor(3, kStep * 3);
    ASSERT_EQ(events_.size(), 2u);

    net_->CreateRole("Hero", 1);
    pollFor(3, 5s);
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[2].name, "OnCreateRoleError");
    EXPECT_EQ(events_[2].args[1], Value(kz::link::kRoleTimedOut));
    EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
        return l.find("gave up waiting for the answer to the role creation") != std::string::npos;
    }));
}

}  // namespace
