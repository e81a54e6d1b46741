// Everything the stand-in server remembers: accounts with their password hashes, every
// account's progress, and the shared boards (arena ranks, guilds). It lives on the
// server's one game thread, over an SQLite database: one row per account, per player and
// per shared board. A start reads the accounts, the shared boards and a small summary of
// every player (what the ranking boards show); a player's whole progress is read when it
// is first reached, at its login or when another player's request needs it. Rows are
// reached for reading or for writing: only the rows reached for writing, or marked as
// changed, since the last commit are compared with what was last staged, and only the
// rows that differ are written, in one transaction. A file database is written and
// synced on a commit thread of the store's own, so the game thread goes on with the
// next turn while one commit syncs; the changes staged meanwhile wait and go in the
// next commit together. The one SQLite connection is handed between the two threads,
// never used by both at once. The server sends no answer before the commit that holds
// its turn's changes has ended, so what a peer has been told is on disk. The journal is
// copied back into the database (a checkpoint, which syncs the database file too) by
// the commit thread between commits, once a commit's answers are free to leave: when it
// has nothing else to write, or when the journal has grown to its bound. Before each
// commit the store makes sure the file at its name is still the one it has open: a
// database deleted or replaced under the server takes no more changes.
#pragma once

#include "server/Player.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace herogrid::server {

// What the ranking boards show of a player, kept for every account whether or not its
// progress is in memory.
struct PlayerSummary {
    bool hasRole = false;
    std::string name;
    int64_t hero = 0, level = 1, power = 0;
    bool operator==(const PlayerSummary&) const = default;
};
PlayerSummary summaryOf(const Player& p);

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

    // A player reached for writing: read from the database when not in memory yet, and
    // put among the rows the next commit compares. Nothing for an account whose saved
    // player could not be read (or no account at all).
    Player* player(int64_t userId);
    // A player reached for reading only: read when not in memory yet, never compared.
    const Player* readPlayer(int64_t userId);
    // The player of a session whose handler marks what it changes (markChanged); the
    // row is compared at the next commit only when marked.
    Player* sessionPlayer(int64_t userId);
    void markChanged(int64_t userId);
    bool isMarked(int64_t userId) const { return touchedPlayers_.contains(userId); }
    // The players in memory: those reached since the start.
    const std::map<int64_t, Player>& players() const { return players_; }
    bool roleNameTaken(const std::string& name) const { return roleNames_.contains(name); }

    // Every account's summary; nothing for an unknown account or an unreadable row.
    const PlayerSummary* summary(int64_t userId) const;
    // The user ids of up to `count` roles of the highest combat power, highest first
    // (equal powers in user id order).
    std::vector<int64_t> strongest(size_t count) const;
    size_t accountCount() const { return accounts_.size(); }
    // Brings the summaries of the players changed since the last call up to date.
    void settle();

    // Shared documents (arena board, guilds); reaching one for writing puts it among the
    // rows the next commit compares. A shared document read only is nil when absent.
    Value& shared(const std::string& key);
    const Value& readShared(const std::string& key) const { return shared_[key]; }
    // Where `occupant` first stands in the shared list `key` (counted from 0), without
    // walking the list: the places are kept until the list is next reached for writing
    // (or put back after a failed commit), and made again at the next question.
    std::optional<size_t> placeIn(const std::string& key, int64_t occupant);

    // A shared row its owner keeps typed between messages (the guild list), instead of
    // reading it from its document for each one. The owner's `take` reads its copy from
    // the row's document: when the row is kept, and again at refreshKept() whenever the
    // document was put back after a failed commit or reached for writing through shared()
    // (which first writes the copy's changes into it). The owner marks the row when it
    // changes its copy (markKept); the next stage() writes `document()` into the row,
    // which is then compared and committed as any changed row. A failed commit puts the
    // row back from the disk with the rest of its changes, and the copy is read from it
    // again, so it is never left ahead of what the disk holds. An empty KeptRow lets the
    // row go back to its document alone, its copy's changes written into it first.
    struct KeptRow {
        std::function<void(const Value&)> take;
        std::function<Value()> document;
    };
    void keepTyped(const std::string& key, KeptRow row);
    void markKept(const std::string& key);
    bool isKeptMarked(const std::string& key) const { return keptMarked_.contains(key); }
    void refreshKept(const std::string& key);

    // Commits every marked row that changed, with everything staged before, and waits
    // until it is on disk. True when committed or when nothing changed; on failure
    // (logged) the rows go back to what was last committed, so memory never holds what
    // the disk does not. Fails, changing nothing on disk, once the database is no longer
    // the file at its name.
    bool saveIfDirty();
    bool isDirty() const { return !touchedPlayers_.empty() || !touchedShared_.empty() || committing(); }

    // Commits in the background, for the server's turns. stage() compares the marked
    // rows with what was last staged and puts those that differ into the next commit;
    // it returns the number of the commit that holds every change made so far, which is
    // what the answers of the turn wait for. pump() takes in the outcome of a commit
    // that has ended and hands the next one to the commit thread when that is free (an
    // in-memory database commits it there and then). settled() is the number of the last
    // commit whose outcome is in: every change staged up to it is on disk, or undone. A
    // commit that fails (or finds the database gone from its name) is logged, puts its
    // rows and every row changed after it back to what the disk holds, and calls the
    // failure hook: nothing told since that commit was staged may leave.
    uint64_t stage();
    void pump();
    uint64_t settled() const { return settled_; }
    // A commit staged and not yet handed over, or on its way to the disk.
    bool committing() const { return next_.has_value() || settled_ < staged_; }
    // Runs on the commit thread whenever a commit there ends (to wake the game thread).
    void setCommitEnded(std::function<void()> ended);
    // Runs on the game thread when a commit fails, inside pump(), stage() or saveIfDirty().
    void setCommitFailed(std::function<void()> failed) { onFailed_ = std::move(failed); }

    // False once the file at the database's name is not the database this store has
    // open (deleted, or another file put in its place); said once in the log, and from
    // then on nothing is committed. Checked again on each call while it holds.
    bool stillAtItsName();
    // What the store has done since it started: commits made and player rows serialised
    // to be compared (a row reached only for reading is never serialised).
    struct Counts {
        uint64_t commits = 0;
        uint64_t playersCompared = 0;
        uint64_t failedCommits = 0;
        // Journals copied back into the database file, as of the last commit taken in.
        uint64_t checkpoints = 0;
    };
    const Counts& counts() const { return counts_; }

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
    // The rows of one commit: what each row's text is to be, and its digest.
    struct Write {
        bool player = true;
        int64_t id = 0;
        std::string key, text, summary;
        Digest digest{};
    };
    struct Batch {
        uint64_t number = 0;
        std::vector<Write> writes;
        std::map<int64_t, size_t> players;      // user id -> its write
        std::map<std::string, size_t> shared;  // key -> its write
        // Puts `w` in, in place of what the batch held for its row.
        void put(Write w);
    };
    // A commit that has ended, with the rows it held when it failed.
    struct Outcome {
        uint64_t number = 0;
        bool ok = false;
        std::string error;
        std::set<int64_t> players;
        std::set<std::string> shared;
    };
    // Writes and commits a batch, on the thread that holds the database; the reason when
    // it fails (the game thread logs it).
    bool write(const Batch& batch, std::string* error);
    void commitLoop();
    // Starts the commit thread, once.
    void startCommitter();
    // Whether the journal is to be copied back now (under handMutex_): once it holds a
    // checkpoint's worth and nothing waits to be committed, or at its bound whatever waits.
    bool checkpointDue() const;
    // Copies the journal back into the database, on the thread that holds the connection;
    // false when it failed (logged once).
    bool checkpoint();
    // Wakes the commit thread for a checkpoint after a commit made on the game thread.
    void askCheckpoint();
    // Waits until the commit thread has nothing left to write (or has stopped at a
    // failure).
    void awaitCommits();
    // A commit failed (`failed`, taken in) or the database is gone: every row not known
    // to be on disk goes back to what the disk holds, and nothing staged is committed.
    void undoUnsettled(const Outcome* failed = nullptr);
    void restore(const std::set<int64_t>& players, const std::set<std::string>& shared);
    // Reads a player's row into memory; nullptr when it cannot be read (logged once).
    Player* load(int64_t userId);
    void setSummary(int64_t userId, const PlayerSummary& summary);
    bool writeSummaries(const std::map<int64_t, std::string>& summaries);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* putPlayer_ = nullptr;
    sqlite3_stmt* putShared_ = nullptr;
    sqlite3_stmt* putAccount_ = nullptr;
    sqlite3_stmt* putMeta_ = nullptr;
    sqlite3_stmt* getPlayer_ = nullptr;

    std::map<std::string, Account> accounts_;
    std::unordered_map<int64_t, std::string> accountNames_;  // user id -> account name
    std::map<int64_t, Player> players_;
    std::unordered_map<int64_t, PlayerSummary> summaries_;
    std::set<std::pair<int64_t, int64_t>> byPower_;  // (-power, user id) of every role
    std::unordered_set<std::string> roleNames_;
    std::set<int64_t> unsettled_;
    Value shared_;
    std::unordered_map<std::string, std::unordered_map<int64_t, size_t>> places_;
    // Shared rows kept typed by their owners; those whose copy changed since the last
    // stage, and those whose document is newer than the copy.
    std::map<std::string, KeptRow> kept_;
    std::set<std::string> keptMarked_, keptStale_;
    // Writes the copy of each kept row that changed into its document.
    void writeKept();
    int64_t nextUserId_ = 10001;

    // What each row held when last committed, as a digest of its text.
    std::map<int64_t, Digest> savedPlayers_;
    std::map<std::string, Digest> savedShared_;
    std::set<int64_t> touchedPlayers_;
    std::set<std::string> touchedShared_;
    // The commit being staged (game thread only), and under handMutex_ the one handed
    // over and not yet taken by the commit thread (a later one handed before it is taken
    // joins it), and the outcomes of those that ended. The commit thread takes the next
    // commit as soon as it is done with one, and takes none after a failure until the
    // game thread has taken that failure in.
    std::optional<Batch> next_;
    uint64_t staged_ = 0, settled_ = 0;
    uint64_t failedInARow_ = 0;
    std::thread committer_;
    std::mutex dbMutex_;  // held by whichever thread uses the connection
    std::mutex handMutex_;
    std::condition_variable handCv_;
    std::optional<Batch> queued_;   // under handMutex_
    std::vector<Outcome> outcomes_;  // under handMutex_
    bool busy_ = false, halted_ = false, quit_ = false;  // under handMutex_
    // Frames in the journal after the last commit, as SQLite tells after each commit.
    std::atomic<int> walFrames_{0};
    // A checkpoint that failed is tried again only after the next commit (under handMutex_).
    bool checkpointFailed_ = false;
    uint64_t checkpointsMade_ = 0;  // under handMutex_
    std::function<void()> onEnded_, onFailed_;
    // The database file as opened: its device and inode, and a descriptor of it that
    // shows whether it still has a name.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int identity_ = -1;
    dev_t walDevice_ = 0;
    ino_t walInode_ = 0;
    int walIdentity_ = -1;
    bool gone_ = false;
    Counts counts_;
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
