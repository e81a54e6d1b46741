// Everything the stand-in server remembers: accounts with their password hashes, every
// account's progress, and the shared boards (arena ranks, guilds). It lives on the
// server's one game thread. With a file it loads at start and is saved atomically
// whenever a change has been marked, so progress survives a restart; without one it is
// memory only (tests).
#pragma once

#include "server/Player.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace herogrid::server {

struct Account {
    std::string name;
    std::string passwordHash;  // crypto_pwhash_str form; never the password
    int64_t userId = 0;
};

class Store {
public:
    // Memory only.
    Store() = default;
    // Backed by `file`: loads it now (a missing file starts empty; an unreadable one is
    // kept aside and the store starts empty, with a log line).
    explicit Store(std::filesystem::path file);

    const Account* findAccount(const std::string& name) const;
    const Account* findAccountById(int64_t userId) const;
    // A new account and its empty player; nothing when the name is taken.
    std::optional<int64_t> createAccount(const std::string& name, const std::string& passwordHash);

    Player* player(int64_t userId);
    const std::map<int64_t, Player>& players() const { return players_; }
    bool roleNameTaken(const std::string& name) const;

    // Shared documents (arena board, guilds), saved with the rest.
    Value& shared(const std::string& key) { return at(shared_, key); }

    void markDirty() { dirty_ = true; }
    // Writes the file if something changed since the last save; true unless a write failed.
    bool saveIfDirty();
    bool isDirty() const { return dirty_ && !file_.empty(); }

private:
    void load();

    std::filesystem::path file_;
    std::map<std::string, Account> accounts_;
    std::map<int64_t, Player> players_;
    Value shared_;
    int64_t nextUserId_ = 10001;
    bool dirty_ = false;
};

}  // namespace herogrid::server
