/*
 * Checks the native module as client code meets it: named global handlers, a replaceable net
 * manager, and the host calls. An event raised by a manager goes through the mapping set with
 * SetGlobalEvent to a global, where the fixture records it. Some tests install a scripted manager,
 * others create the real client and poll it, because its events come out of poll. Globals and
 * installed instances outlive a single test, so the fixture clears them after each one.
 */
#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"
#include "support/LogCapture.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace {

using engine::Value;

// One call of a recorded global: the name it was registered under and the arguments it got.
struct Recorded {
    std::string global;
    kz::Args args;
};

class KzModuleTest : public testing::Test {
protected:
    // The recorded handlers hold a pointer to this fixture, so they must be gone before it is
    // destroyed. Setting null instances drops a manager that a test installed.
    void TearDown() override {
        kz::clearGlobals();
        kz::NewNetManager::setInstance(nullptr);
        kz::ExTool::setInstance(nullptr);
    }
    // Installs a handler that appends to events_. A handler already registered under that name is
    // replaced.
    void record(const std::string& name) {
        kz::setGlobal(name, [this, name](const kz::Args& a) { events_.push_back({name, a}); });
    }
    bool logHas(const std::string& text) const { return log_.contains(text); }
    // Polls until the manager is idle; bounded so that a fault fails the test instead
    // of hanging it.
    void pump(kz::NewNetManager& net) {
        for (int i = 0; i < 10000; ++i) {
            bool any = net.poll();
            // Being idle is not enough: the poll must also have handled nothing, so that events
            // just delivered are followed by one more round.
            if (!any && net.isIdle()) return;
            // Sleeps only when nothing happened, which gives the network time and stretches 10000
            // idle rounds to at least ten seconds.
            if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the manager never became idle";
    }

    std::vector<Recorded> events_;
    herogrid::test::LogCapture log_;
};

TEST_F(KzModuleTest, GlobalsAreReplacedAndRemovedByName) {
    int first = 0, second = 0;
    kz::setGlobal("OnProtocol", [&](const kz::Args&) { ++first; });
    kz::setGlobal("OnProtocol", [&](const kz::Args&) { ++second; });
    EXPECT_TRUE(kz::callGlobal("OnProtocol", {}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A null function removes the name. Calling it afterwards returns false and leaves a log line.
    kz::setGlobal("OnProtocol", nullptr);
    EXPECT_FALSE(kz::hasGlobal("OnProtocol"));
    EXPECT_FALSE(kz::callGlobal("OnProtocol", {}));
    EXPECT_TRUE(logHas("no global OnProtocol"));
}

// A scripted stand-in, as a client test would write one: it raises events through the
// same mapping the real module uses.
class ScriptedNet : public kz::NewNetManager {
public:
    void init(const std::string&, const std::string&, const std::string&, const std::string&,
              const std::string&) override {}
    // Raises the event inside the call, so a test sees it without polling.
    void Login(const std::string&, const std::string&) override { raise("OnConnecting", {Value(0), Value(1)}); }
    void Register(const std::string&, const std::string&) override {}
    void SdkLogin(const std::string&, const std::string& token) override { raiseCppToLua(token); }
    void CreateRole(const std::string&, int64_t) override {}
    void EnterConfirm() override {}
    void Send(int64_t, int id, const kz::Args&) override { sent.push_back(id); }
    // Stores center messages with a negative id, so one list tells both routes apart: 25001
    // becomes -25001.
    void Send2Center(int64_t, int id, const kz::Args&) override { sent.push_back(-id); }
    bool poll() override { return false; }
    bool isIdle() const override { return true; }
    std::vector<int> sent;
};

TEST_F(KzModuleTest, AnInstalledFakeIsWhatGetInstanceReturns) {
    auto fake = std::make_unique<ScriptedNet>();
    // The manager takes ownership of the fake, so this plain pointer is kept for the calls below.
    // It stays valid until the instance is replaced in TearDown.
    ScriptedNet* raw = fake.get();
    kz::NewNetManager::setInstance(std::move(fake));
    ASSERT_EQ(kz::NewNetManager::getInstance(), raw);
    record("OnConnectingGlobal");
    record("cppToLua");
    // The event and its global have different names here, so the recorded name shows that the
    // mapping was used. The cppToLua call further down arrives without any mapping.
    raw->SetGlobalEvent("OnConnecting", "OnConnectingGlobal");
    raw->Login("a", "b");
    raw->SdkLogin("vyn", R"({"TYPE":"login","token":"t"})");
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].global, "OnConnectingGlobal");
    EXPECT_EQ(events_[0].args, (kz::Args{Value(0), Value(1)}));
    EXPECT_EQ(events_[1].global, "cppToLua");
    raw->Send(0, 1111, {});
    raw->Send2Center(0, 25001, {});
    EXPECT_EQ(raw->sent, (std::vector<int>{1111, -25001}));
}

TEST_F(KzModuleTest, AnEventWithoutAMappingIsDropped) {
    auto fake = std::make_unique<ScriptedNet>();
    ScriptedNet* raw = fake.get();
    kz::NewNetManager::setInstance(std::move(fake));
    // A global of the same name exists, yet the event must not fall back to it; only a mapping
    // connects the two.
    record("OnConnecting");
    raw->Login("a", "b");  // OnConnecting was never mapped with SetGlobalEvent
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(logHas("OnConnecting has no global"));
}

TEST_F(KzModuleTest, HostCallsAreLoggedOnTheDesktop) {
    // The host calls have no visible effect in this test but the log, where the text argument
    // appears in quotes.
    kz::ExTool::getInstance()->luaCallCpp(1, "lxlga");
    kz::ExTool::getInstance()->callJava("org/host/Auth", "bStartLevel", "2_7");
    EXPECT_TRUE(logHas("luaCallCpp 1 \"lxlga\""));
    EXPECT_TRUE(logHas("bStartLevel \"2_7\""));
}

TEST_F(KzModuleTest, ALoginThatReachesNoServerFailsWithATransportStatus) {
    asio::io_context io;
    // Takes a free port from the system and releases it, so that the login below meets a port
    // where nothing listens.
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    std::string address = "http://127.0.0.1:" + std::to_string(probe.local_endpoint().port());
    probe.close();
    auto net = kz::createNetClient();
    net->init(address, address, "127.0.0.1:1", "win32", "win32");
    net->SetGlobalEvent("OnConnecting", "OnConnecting");
    net->SetGlobalEvent("OnRegister", "OnRegister");
    record("OnConnecting");
    record("OnRegister");
    net->Login("player", "secret-password");
    net->Register("player", "secret-password");
    pump(*net);
    // Each call must end in one event. Nothing is said about their order, so the loop checks the
    // status, the second argument, in both.
    ASSERT_EQ(events_.size(), 2u);
    for (const auto& e : events_) EXPECT_EQ(e.args[1], Value(kz::link::kStatusTransportFailed)) << e.global;
    // Scans every captured line, since a failed request is logged along a path where the form
    // could slip in.
    for (const auto& l : log_.lines()) EXPECT_EQ(l.find("secret-password"), std::string::npos) << l;
}

TEST_F(KzModuleTest, EmptyOrOverlongFormsAreRefusedWithoutARequest) {
    auto net = kz::createNetClient();
    net->SetGlobalEvent("OnConnecting", "OnConnecting");
    net->SetGlobalEvent("OnRegister", "OnRegister");
    record("OnConnecting");
    record("OnRegister");
    net->Login("", "pw");
    // One byte over the limit. Neither call needs an init first, because the form is refused
    // before a server address matters.
    net->Register("name", std::string(kz::link::kMaxPasswordBytes + 1, 'p'));
    EXPECT_TRUE(events_.empty());  // events come from poll, never from inside the call
    // A single poll delivers both refusals, in the order of the calls.
    net->poll();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].args[1], Value(kz::link::kStatusBadRequest));
    EXPECT_EQ(events_[1].args[1], Value(kz::link::kStatusBadRequest));
    EXPECT_TRUE(net->isIdle());
}

TEST_F(KzModuleTest, SendingWithoutALoginIsLoggedAndDropped) {
    auto net = kz::createNetClient();
    net->Send(0, 35001, {});
    net->Send2Center(0, 25001, {});
    // The hello id belongs to the link's own handshake, so it is refused for its number, with a
    // message different from that of a closed link.
    net->Send(0, kz::link::kHello, {Value("forged")});
    EXPECT_TRUE(logHas("game link is not open; message 35001 dropped"));
    EXPECT_TRUE(logHas("center link is not open; message 25001 dropped"));
    EXPECT_TRUE(logHas("message id 1 is reserved"));
    // The messages are dropped and not kept for a later login, so the client is idle and the poll
    // finds nothing to do.
    EXPECT_TRUE(net->isIdle());
    EXPECT_FALSE(net->poll());
}

}  // namespace
