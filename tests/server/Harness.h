// The in-process stand-in server on ephemeral ports beside a real native network client,
// pumped together on the test's thread until both are idle. Every native event the
// client raises is recorded in order, and the log is captured so tests can look for
// what must never be written.
#pragma once

#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"
#include "server/DesignTables.h"
#include "server/Server.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace engine {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.toString(); }
}  // namespace engine

namespace herogrid::test {

using engine::Value;

struct Event {
    std::string name;
    kz::Args args;
    // OnProtocol's message id, 0 for other events.
    int messageId() const { return name == "OnProtocol" && args.size() > 1 ? int(args[1].asInt()) : 0; }
    // OnProtocol's values after the link id and message id.
    kz::Args values() const {
        return name == "OnProtocol" && args.size() > 2 ? kz::Args(args.begin() + 2, args.end()) : kz::Args{};
    }
};

inline const char* const kEvents[] = {"OnProtocol", "OnConnecting", "OnRegister", "OnCreateRole", "OnCreateRoleError",
                                      "OnPrepareScene", "OnEnterComplete", "OnDisconnect", "OnLogout"};

class Harness {
public:
    static server::ServerOptions ephemeral(int64_t* clock) {
        server::ServerOptions o;
        o.loginPort = o.registerPort = o.gamePort = o.centerPort = 0;
        o.fastHashing = true;
        o.clock = [clock] { return *clock; };
        return o;
    }

    explicit Harness(server::ServerOptions options) : server(std::move(options)) {
        if (!server.start()) ADD_FAILURE() << "the server did not start";
        net = makeClient();
    }
    Harness() : Harness(ephemeral(&clock)) {}

    // The client's shipped design tables, and one copy of them loaded for tests to read
    // their expectations from; empty (and `load` false) when a table is missing.
    static std::filesystem::path shippedDesignFolder() {
        return std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data";
    }
    static const server::DesignTables& shippedDesign() { return shipped().tables; }
    // Why the shipped tables did not load (the loader's own words), or empty. The tree
    // ships them, so a suite that reads them fails with this instead of passing unchecked.
    static const std::string& shippedDesignProblem() { return shipped().problem; }

    ~Harness() {
        net.reset();
        for (const char* e : kEvents) kz::setGlobal(e, nullptr);
        server.stop();
    }

    // A client pointed at this server, with every event recorded into `events`.
    std::unique_ptr<kz::NewNetManager> makeClient() {
        auto client = kz::createNetClient();
        client->init(server.loginAddress(), server.registerAddress(), server.gameAddress(), "win32", "win32");
        for (const char* e : kEvents) {
            std::string name = e;
            client->SetGlobalEvent(name, name);
            kz::setGlobal(name, [this, name](const kz::Args& a) { events.push_back({name, a}); });
        }
        return client;
    }

    // Pumps client and server until both are idle. Bounded, so a fault fails the test
    // rather than hanging it.
    void pump() {
        for (int i = 0; i < 20000; ++i) {
            bool any = net->poll();
            any |= server.poll();
            if (!any && net->isIdle() && server.isIdle()) return;
            if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ADD_FAILURE() << "client and server never became idle";
    }

    std::vector<Event> take() {
        std::vector<Event> out;
        out.swap(events);
        return out;
    }

    static std::vector<std::string> names(const std::vector<Event>& es) {
        std::vector<std::string> out;
        for (const auto& e : es) out.push_back(e.name == "OnProtocol" ? std::to_string(e.messageId()) : e.name);
        return out;
    }

    static const Event* find(const std::vector<Event>& es, int messageId) {
        for (const auto& e : es)
            if (e.messageId() == messageId) return &e;
        return nullptr;
    }

    bool logContains(const std::string& text) const { return logCapture.contains(text); }

    void registerAccount(const std::string& account, const std::string& password) {
        net->Register(account, password);
        pump();
    }

    // Registers, logs in, creates the role and enters; returns every event of the road.
    std::vector<Event> enterNewRole(const std::string& account, const std::string& password,
                                    const std::string& role = "勇者", int64_t hero = 1) {
        registerAccount(account, password);
        take();
        net->Login(account, password);
        pump();
        net->CreateRole(role, hero);
        pump();
        net->EnterConfirm();
        pump();
        return take();
    }

    // Sends a game message and returns what came back.
    std::vector<Event> request(int messageId, kz::Args values, bool center = false) {
        take();
        if (center) net->Send2Center(0, messageId, values);
        else net->Send(0, messageId, values);
        pump();
        return take();
    }

    // Value `index` (0-based, after the message id) of the first message `messageId` in
    // `es`; nil when there is none.
    static Value value(const std::vector<Event>& es, int messageId, size_t index) {
        auto v = replyOf(es, messageId);
        return index < v.size() ? v[index] : Value();
    }

    // The values of the reply (the event of `messageId`) in `es`, or empty.
    static kz::Args replyOf(const std::vector<Event>& es, int messageId) {
        const Event* e = find(es, messageId);
        return e ? e->values() : kz::Args{};
    }

    int64_t clock = 1717243200;  // 2024-06-01 12:00 UTC
    // The log from before the server starts until after it has stopped.
    herogrid::test::LogCapture logCapture;
    const std::vector<std::string>& log = logCapture.lines();
    std::vector<Event> events;
    server::Server server;
    std::unique_ptr<kz::NewNetManager> net;

private:
    struct Shipped {
        server::DesignTables tables;
        std::string problem;
    };
    static const Shipped& shipped() {
        static const Shipped s = [] {
            Shipped out;
            if (!out.tables.load(shippedDesignFolder(), &out.problem) && out.problem.empty())
                out.problem = "the design tables did not load";
            return out;
        }();
        return s;
    }
};

}  // namespace herogrid::test
