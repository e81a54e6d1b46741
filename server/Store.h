// Everything the stand-in server remembers: accounts with their password hashes, every
// account's progress, and the shared boards (arena ranks, guilds). It lives on the
// server's one game thread, over an SQLite database: one row per account, per player and
// per shared board. Every row reached for writing since the last commit is compared with
// what was last committed, and only the rows that differ are written, in one transaction;
// the game thread commits before any answer to the change leaves, so what a peer has
// been told is on disk.
#pragma once

#include "server/Player.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace herogrid::server {

struct Account {
    std::string name;
    std::string passwordHash;  // crypto_pwhash_str form; never the password
    int64_t userId = 0;
};

class Store {
public:
    // An in-memory database: nothing outlives the process (tests, --memory).
    Store();
    // The database `file`, created owner-only, in WAL mode. A server.json beside it (the
    // older form of the store) is imported into a database without accounts, then kept
    // aside under a new name. A file SQLite cannot open as a database is kept aside under
    // a new name and a fresh database started. A symbolic link is never followed: the
    // store is then unusable, as it is when the file is busy or cannot be created.
    explicit Store(std::filesystem::path file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // False when there is no database to work on (the reason was logged); the server
    // does not start then.
    bool usable() const { return db_ != nullptr; }
    // Rows found at start that could not be read; they are left exactly as they are.
    int skippedRows() const { return skipped_; }

    const Account* findAccount(const std::string& name) const;
    const Account* findAccountById(int64_t userId) const;
    // Whether an account holds `name`, also one whose row could not be read.
    bool accountNameTaken(const std::string& name) const;
    // A new account and its empty player, committed before this returns; nothing when
    // the name is taken (also by a row that could not be read) or the commit failed.
    std::optional<int64_t> createAccount(const std::string& name, const std::string& passwordHash);

    // Reaching a player for writing puts it among the rows the next commit compares.
    // Nothing for an account whose saved player could not be read.
    Player* player(int64_t userId);
    const std::map<int64_t, Player>& players() const { return players_; }
    bool roleNameTaken(const std::string& name) const;

    // Shared documents (arena board, guilds); reaching one puts it among the rows the
    // next commit compares.
    Value& shared(const std::string& key);

    // Callers flag their changes; the commit compares every row reached anyway.
    void markDirty() { flagged_ = true; }
    // Commits every reached row that changed, in one transaction. True when committed or
    // when nothing changed; on failure (logged) the reached rows go back to what was last
    // committed, so memory never holds what the disk does not.
    bool saveIfDirty();
    bool isDirty() const { return flagged_ || !touchedPlayers_.empty() || !touchedShared_.empty(); }

    // What a row held when last committed: a digest of its text.
    using Digest = std::array<unsigned char, 16>;

private:
    bool open(const std::filesystem::path& file);
    bool prepare();
    // 1 loaded, 0 the database could not be read (kept aside by the caller), -1 failed.
    int load();
    void importJson(const std::filesystem::path& json);
    void close();
    bool exec(const char* sql);
    void restore();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* putPlayer_ = nullptr;
    sqlite3_stmt* putShared_ = nullptr;
    sqlite3_stmt* putAccount_ = nullptr;
    sqlite3_stmt* putMeta_ = nullptr;

    std::map<std::string, Account> accounts_;
    std::map<int64_t, Player> players_;
    Value shared_;
    int64_t nextUserId_ = 10001;

    // What each row held when last committed, as a digest of its text.
    std::map<int64_t, Digest> savedPlayers_;
    std::map<std::string, Digest> savedShared_;
    std::set<int64_t> touchedPlayers_;
    std::set<std::string> touchedShared_;
    bool flagged_ = false;
    // Rows that could not be read: never written over.
    std::set<int64_t> unreadablePlayers_;
    std::set<std::string> unreadableShared_;
    std::set<std::string> reservedNames_;
    int skipped_ = 0;
    bool importedBefore_ = false;  // a server.json was imported into this database once
};

// Moves `file` to a name beside it that no file has yet: "<file>.<why>-<time>", with a
// counter when that is taken. Never replaces a file. The new path, or nothing (logged).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, const std::string& why);

}  // namespace herogrid::server
