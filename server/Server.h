// The local stand-in for the game server and the center server, in one process and on
// loopback only: login and registration over HTTP and the game and center links, all on
// one asio io_context (password hashing alone runs on workers of its own). Tests run it in-process on ephemeral ports and pump
// it with poll() beside the client; the herogrid-server program runs it with run().
#pragma once

#include "server/World.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace herogrid::server {

struct ServerOptions {
    // 0 picks a free port; the ports actually bound are reported by Server.
    uint16_t loginPort = 18080;
    uint16_t registerPort = 12000;
    uint16_t gamePort = 10010;
    uint16_t centerPort = 10011;
    // The database of accounts and progress; empty keeps an in-memory database.
    std::filesystem::path dataFile;
    // The client's design tables (res/data); empty uses the rules' own figures.
    std::filesystem::path designFolder;
    // Cheapest password hashing: for tests, which create many accounts.
    bool fastHashing = false;
    // Seconds since the epoch; tests fix it. Default: the system clock.
    Clock clock;
    // What a link may leave unread before it is closed.
    size_t unsentOutputMaxBytes = 8u << 20;
    // How long one turn of the loop may take in and handle messages before it stages its
    // changes; a test that must see two links' messages in one turn widens it, since a
    // checked debug build handles a message slower than the default allows.
    std::chrono::milliseconds turnTime{4};
    // Channel logins this server accepts: token -> account name.
    std::map<std::string, std::string> channelTokens;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds every listener; false (with a log line) when one cannot be bound.
    bool start();
    void stop();

    // Runs what is due without blocking; true if anything happened.
    bool poll();
    // No HTTP request with bytes waiting or an answer pending, no link with work
    // pending, nothing unsaved.
    bool isIdle() const;
    // Serves until SIGINT or SIGTERM, or stop() from a handler.
    void run();

    uint16_t loginPort() const;
    uint16_t registerPort() const;
    uint16_t gamePort() const;
    uint16_t centerPort() const;
    std::string loginAddress() const;     // "http://127.0.0.1:<port>"
    std::string registerAddress() const;
    std::string gameAddress() const;      // "127.0.0.1:<port>"
    std::string centerAddress() const;

    World& world();
    Store& store();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default database of the program's accounts: <user data folder>/server.db.
std::filesystem::path defaultDataFile();

}  // namespace herogrid::server
