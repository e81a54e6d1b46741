// Every step of a login that waits on the server ends by itself when the server goes
// quiet: a login server that never answers, a game server that accepts the link and
// never welcomes, one that welcomes and then sends no role or scene, one that never
// answers a role creation or an enter confirm. The player, meanwhile, may take as long as
// a name needs.
#include "native/QuietLoginServer.h"

#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using engine::Value;
using namespace std::chrono_literals;
using herogrid::test::Quiet;
using herogrid::test::QuietServer;

struct Event {
    std::string name;
    kz::Args args;
};

class LoginStepTimeout : public testing::Test {
protected:
    static constexpr auto kStep = 300ms;

    void SetUp() override {
        net_ = kz::createNetClient(kStep);
        for (const char* name :
             {"OnConnecting", "OnCreateRole", "OnCreateRoleError", "OnPrepareScene", "OnDisconnect"}) {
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
    herogrid::test::LogCapture log_;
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
    EXPECT_TRUE(std::any_of(log_.lines().begin(), log_.lines().end(), [](const std::string& l) {
        return l.find("gave up waiting for the answer to the role creation") != std::string::npos;
    }));
}

// Past the login form, a scene that never comes loses the link: the disconnect dialog of
// leader creation leads back to the login.
TEST_F(LoginStepTimeout, ASceneThatNeverFollowsTheCreatedRoleEndsTheLink) {
    QuietServer server(Quiet::SceneAfterRole);
    net_->init(server.loginAddress(), server.loginAddress(), server.gameAddress(), "win32", "win32");
    net_->Login("player", "pw");
    pollFor(2, 5s);
    ASSERT_EQ(names(), (std::vector<std::string>{"OnConnecting", "OnCreateRole"}));
    net_->CreateRole("Hero", 1);
    pollFor(4, 5s);
    EXPECT_EQ(names(), (std::vector<std::string>{"OnConnecting", "OnCreateRole", "OnPrepareScene", "OnDisconnect"}));
    EXPECT_TRUE(net_->isIdle());
}

// The game address of the login answer is the login server's word: a forged one is
// logged as one escaped line, and the login fails as for any address it cannot reach.
TEST_F(LoginStepTimeout, AGameAddressFromTheLoginAnswerIsLoggedEscaped) {
    QuietServer server(Quiet::RoleOrScene, "no\\nkz: forged line\\u001b[2J:1");
    net_->init(server.loginAddress(), server.loginAddress(), server.gameAddress(), "win32", "win32");
    net_->Login("player", "pw");
    pollFor(1, 5s);
    ASSERT_EQ(names(), (std::vector<std::string>{"OnConnecting"}));
    EXPECT_EQ(events_[0].args[1], Value(kz::link::kStatusTransportFailed));
    bool logged = false;
    for (const auto& line : log_.lines()) {
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        logged |= line.find("connecting to no\\nkz: forged line\\x1b[2J:1") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}  // namespace
