/*
 * Keeps the game's accounts, players and shared documents in memory and saves changed rows to
 * SQLite in batches. Callers mark what they change; stage() encodes the marked rows, drops those
 * whose digest is unchanged and numbers a batch; pump() hands the batch to the commit thread and
 * collects the results of earlier ones. When a commit fails, the rows it and later changes touched
 * are read back from the database, so memory returns to what was last saved. The handover between
 * the two threads is guarded by handMutex_ and the connection by dbMutex_; handMutex_ may be taken
 * while dbMutex_ is held, but not the other way round.
 */
#include "server/Store.h"

#include "engine/Log.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace herogrid::server {
namespace {

// The meta value column has no declared type because it holds both an integer (nextUserId) and a
// text (imported); readers check the stored type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);"
    "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY, user_id INTEGER UNIQUE, hash TEXT);"
    "CREATE TABLE IF NOT EXISTS players(user_id INTEGER PRIMARY KEY, doc TEXT, summary TEXT);"
    "CREATE TABLE IF NOT EXISTS shared(key TEXT PRIMARY KEY, doc TEXT);";

// A player's summary names the digest of the document it was made from, so every write
// of a document by this server changes its summary too. A document written without its
// summary (by an older server, or by hand) loses it, and the next start reads that
// document whole again.
constexpr const char* kSummaryColumn = "ALTER TABLE players ADD COLUMN summary TEXT;";
// IS, unlike =, treats two NULLs as equal, so the condition is also defined for rows without a
// summary. The trigger's own update sets summary and not doc, so it does not set itself off again.
constexpr const char* kSummaryTrigger =
    "CREATE TRIGGER IF NOT EXISTS players_summary_stale AFTER UPDATE OF doc ON players "
    "WHEN NEW.summary IS OLD.summary BEGIN UPDATE players SET summary = NULL WHERE user_id = NEW.user_id; END;";

// The journal is copied back into the database once it holds this many frames (pages)
// and the commit thread has nothing else to write; SQLite's own automatic checkpoint,
// which would do it inside the commit that crossed the mark, before that commit's
// answers could leave, is off. At the bound it is copied back between two commits even
// with changes waiting, so the journal never grows past it by more than one commit.
constexpr int kCheckpointFrames = 1000;
constexpr int kMostFrames = 4000;

// The database's companions, which travel with it when it is kept aside.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Appends to the file name itself: "a.db" with "-wal" gives "a.db-wal". The / operator would give
// a path inside a directory called a.db.
std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
    auto q = p;
    q += suffix;
    return q;
}

// A result that says the file is not a database this server can read, as opposed to
// one that is busy, read-only or out of space.
bool unreadableResult(int rc) {
    // Extended result codes keep the primary code in their low byte, so SQLITE_CORRUPT_VTAB (267)
    // becomes 267 & 255 = 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    // SQLITE_ERROR counts as unreadable because it is what a valid database with unsuitable tables
    // gives, for example when a statement names a column that is not there.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_MISMATCH;
}

// The length is asked after the text, since fetching the text may convert the value and change its
// size. Using the length keeps embedded zero bytes; a NULL column gives an empty string, so
// callers to whom the difference matters check the column type first.
std::string columnText(sqlite3_stmt* s, int col) {
    const auto* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, col))) : std::string();
}

// Reads a file without following a symbolic link at its name.
std::optional<std::string> readNoFollow(const std::filesystem::path& file, int* error) {
    // With O_NOFOLLOW a symbolic link fails with ELOOP, which importJson() reports in its own
    // words.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return std::nullopt;
    }
    std::string text;
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        // A signal can interrupt the read before any byte arrives; continue goes back to the loop
        // condition, which reads again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = errno;
            ::close(fd);
            return std::nullopt;
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return text;
}

// Hard-links `from` to `to`, which fails rather than replace a file at `to`; then drops
// the old name.
int moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A plain rename would silently replace an existing target, while link reports EEXIST. If the
    // unlink fails, the file stays under both names and the error is returned.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
    return errno;
}

}  // namespace

// Moves a file and its journal companions to a name made of the reason and the UTC time, and
// returns the new path, or nothing if the file itself could not be moved. The companions keep
// their suffixes after the new name, so SQLite still finds them beside the database.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, const std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    for (int n = 1; n < 10000; ++n) {
        // The first try has no number; later ones within the same second end in "-2", "-3" and so
        // on.
        auto target = withSuffix(file, "." + why + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : ""));
        // The companions must not land on files either.
        bool free = true;
        for (const char* c : kCompanions) {
            struct stat st;
            // lstat also sees a dangling symbolic link, so such a name counts as taken. One
            // existing companion is enough to clear the flag.
            free &= ::lstat(withSuffix(target, c).c_str(), &st) != 0;
        }
        if (!free) continue;
        int err = moveNoReplace(file, target);
        // The target name itself is tested by the link and not beforehand, so a file that appears
        // in between is not overwritten; the next number is tried.
        if (err == EEXIST) continue;
        if (err != 0) {
            engine::log("server: ", file.string(), " could not be kept aside: ", std::strerror(err));
            return std::nullopt;
        }
        for (const char* c : kCompanions) {
            struct stat st;
            if (::lstat(withSuffix(file, c).c_str(), &st) != 0) continue;
            // By now the main file has moved, so a companion that fails is logged and the move
            // still counts as done.
            if (int e = moveNoReplace(withSuffix(file, c), withSuffix(target, c)))
                engine::log("server: ", withSuffix(file, c).string(), " could not be kept aside: ", std::strerror(e));
        }
        return target;
    }
    engine::log("server: ", file.string(), " could not be kept aside: no free name");
    return std::nullopt;
}

namespace {

// An unkeyed BLAKE2b hash of the exact text. The store remembers this instead of a copy of each
// saved document, and stage() compares against it to skip rows that did not change.
Store::Digest digestOf(const std::string& text) {
    Store::Digest d{};
    crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    return d;
}

// The digest goes in as hex so that two documents with equal name, hero, level and power still
// give different summaries; without it the trigger would clear a summary written together with its
// document.
std::string summaryText(const PlayerSummary& s, const Store::Digest& doc) {
    // Two hex digits for each digest byte, and one place for the closing zero that sodium_bin2hex
    // writes.
    char hex[sizeof(Store::Digest) * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, doc.data(), doc.size());
    Value v;
    at(v, "role") = s.hasRole;
    at(v, "name") = s.name;
    at(v, "hero") = s.hero;
    at(v, "level") = s.level;
    at(v, "power") = s.power;
    at(v, "doc") = std::string(hex);
    return v.toJson();
}

// Any missing or mistyped field gives nothing, and load() then makes the summary again from the
// whole document. The stored digest is not read here; it does its work through the trigger.
std::optional<PlayerSummary> parseSummary(const std::string& text) {
    auto v = Value::fromJson(text, nullptr, false, 4);
    if (!v || !v->isMap() || !(*v)["role"].isBool() || !(*v)["name"].isText()) return std::nullopt;
    auto hero = (*v)["hero"].toInt(), level = (*v)["level"].toInt(), power = (*v)["power"].toInt();
    if (!hero || !level || !power) return std::nullopt;
    return PlayerSummary{(*v)["role"].asBool(), (*v)["name"].asText(), *hero, *level, *power};
}

}  // namespace

// An in-memory store leaves file_ empty, and that is the mark by which the other methods skip the
// journal, the identity check and the commit thread.
Store::Store() {
    if (sodium_init() < 0) engine::log("server: libsodium failed to start");
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        load() != 1) {
        engine::log("server: the in-memory database could not be made");
        close();
    }
}

// After construction db_ is null if the database could not be used. Each early return comes after
// close(), so a failed store holds no accounts and refuses new ones.
Store::Store(std::filesystem::path file) : file_(std::move(file)) {
    if (sodium_init() < 0) engine::log("server: libsodium failed to start");
    // A file that is not a database is kept aside once and a fresh one made in its place.
    for (int attempt = 0; attempt < 2 && !db_; ++attempt) {
        if (!open(file_)) {
            close();
            return;
        }
        int loaded = load();
        if (loaded == 1) break;
        close();
        // A negative result means trouble such as a busy or read-only database, so the file stays
        // where it is. A second unreadable result also ends here, which keeps one start from
        // setting aside file after file.
        if (loaded < 0 || attempt == 1) return;
        auto aside = keepAside(file_, "unreadable");
        if (!aside) return;
        engine::log("server: ", file_.string(), " is not a database this server can read; kept aside as ",
                    aside->filename().string(), " and a new one started");
    }
    auto json = file_.parent_path() / "server.json";
    struct stat st;
    // A database that was given the older file's name is no file to import.
    if (json != file_ && ::lstat(json.c_str(), &st) == 0) {
        // Skipped rows count as well as readable accounts: a database whose accounts could not be
        // read is not an empty one, and importing over it could clash with the names and ids it
        // still holds.
        if (!accounts_.empty() || skipped_ > 0 || importedBefore_)
            engine::log("server: ", json.string(), " is left as it is: the database holds accounts already");
        else
            importJson(json);
    }
    engine::log("server: ", file_.string(), ": ", accounts_.size(), " accounts, ", players_.size(), " players; ", skipped_,
                " unreadable rows skipped and left as they are");
    // What the start wrote (summaries made) is copied back before anyone is served.
    if (db_ && walFrames_ >= kCheckpointFrames) checkpoint();
}

// The order matters: saving needs the commit thread alive, the thread must be joined before the
// connection it uses is closed, and close() comes last.
Store::~Store() {
    saveIfDirty();
    {
        std::lock_guard lock(handMutex_);
        // Set under the mutex, so the thread cannot miss it between testing its wait condition and
        // going to sleep.
        quit_ = true;
        handCv_.notify_all();
    }
    if (committer_.joinable()) committer_.join();
    close();
}

// Brings the store back to the state before open(), so that the constructor and importJson() can
// open and load again. It does not take dbMutex_, so it must run when the commit thread is not
// using the connection.
void Store::close() {
    // Statements are finalized before the connection; sqlite3_close_v2 would otherwise keep the
    // connection alive, with its locks, until the last of them is gone.
    for (auto* s : {&putPlayer_, &putShared_, &putAccount_, &putMeta_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_finalize(getPlayer_);
    getPlayer_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    // Only after SQLite has let go of the file: closing a descriptor of it drops the
    // process's locks on it.
    for (int* fd : {&identity_, &walIdentity_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    device_ = walDevice_ = 0;
    inode_ = walInode_ = 0;
    gone_ = false;
    accounts_.clear();
    accountNames_.clear();
    players_.clear();
    summaries_.clear();
    byPower_.clear();
    roleNames_.clear();
    unsettled_.clear();
    shared_ = Value();
    places_.clear();
    savedPlayers_.clear();
    savedShared_.clear();
    touchedPlayers_.clear();
    touchedShared_.clear();
    unreadablePlayers_.clear();
    unreadableShared_.clear();
    reservedNames_.clear();
    skipped_ = 0;
    importedBefore_ = false;
    // The first id for a new database. load() raises it and does not lower it.
    nextUserId_ = 10001;
}

bool Store::exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        engine::log("server: the database refused \"", sql, "\": ", error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Checks the file and its companions before SQLite sees them, then opens the connection and notes
// which file it is. On false the caller must call close(), because SQLite may hand back a handle
// even when opening fails.
bool Store::open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Created owner-only, here, so that SQLite never makes it with the umask's mode; a
    // symbolic link at the name is refused rather than followed.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        int err = errno;
        engine::log("server: the database ", file.string(), " cannot be opened: ",
                    err == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(err));
        return false;
    }
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Any permission bit for group or others leads to a reset: mode 0644 & 077 leaves 044, so the
    // file is set to 0600.
    if (regular && (st.st_mode & 077)) ::fchmod(fd, 0600);
    ::close(fd);
    if (!regular) {
        engine::log("server: the database ", file.string(), " is not a regular file");
        return false;
    }
    for (const char* c : kCompanions) {
        auto companion = withSuffix(file, c);
        // A missing companion is normal: after a clean shutdown SQLite removes them.
        if (::lstat(companion.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            engine::log("server: ", companion.string(), " is not a regular file; the database is not opened");
            return false;
        }
        if (st.st_mode & 077) ::chmod(companion.c_str(), 0600);
    }
    // SQLite gives the journal files the database's mode, so they are owner-only too.
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // The create flag is not passed, since the file was made above. SQLite takes an empty file as
    // a new database.
    if (rc != SQLITE_OK) {
        engine::log("server: the database ", file.string(), " cannot be opened: ", sqlite3_errstr(rc));
        return false;
    }
    // Gives finer codes for the log; code that tests a result from here on has to mask it with
    // 0xff, as unreadableResult() does.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
    // This descriptor stays open for as long as the database does. While it is held the system
    // cannot give the inode number to another file, so comparing device and inode is reliable, and
    // its link count shows a deletion.
    identity_ = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (identity_ < 0 || ::fstat(identity_, &st) != 0) {
        engine::log("server: the database ", file.string(), " cannot be opened: ", std::strerror(errno));
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

// Tells whether changes written now would still be found at the next start. Once the answer is no
// it stays no, even if a file comes back to the name, because gone_ is cleared only by close().
bool Store::stillAtItsName() {
    if (file_.empty() || !db_) return true;
    if (gone_) return false;
    // Two things must hold: the name leads to the noted device and inode, and the file held open
    // still has at least one name.
    auto same = [](const std::filesystem::path& name, int fd, dev_t device, ino_t inode) {
        struct stat atName, held;
        return ::stat(name.c_str(), &atName) == 0 && atName.st_dev == device && atName.st_ino == inode &&
               ::fstat(fd, &held) == 0 && held.st_nlink > 0;
    };
    // The journal is part of the database: what is committed lives in it until it is
    // copied back. It appears with the first write, and stays while the database is open.
    auto wal = withSuffix(file_, "-wal");
    // The journal's identity is taken the first time the file is seen here. Until then its check
    // below is skipped, so a database that has not written yet is not reported as gone.
    if (walIdentity_ < 0) {
        struct stat st;
        int fd = ::open(wal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            walIdentity_ = fd;
            walDevice_ = st.st_dev;
            walInode_ = st.st_ino;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    bool here = same(file_, identity_, device_, inode_) &&
                (walIdentity_ < 0 || same(wal, walIdentity_, walDevice_, walInode_));
    if (here) return true;
    gone_ = true;
    engine::log("server: the database ", file_.string(),
                " is no longer the file at its name (deleted, moved or replaced while the server ran); "
                "no change is taken or answered from now on");
    return false;
}

// Returns 1 when the store is ready, 0 when the file is not a readable database (the caller may
// keep it aside) and -1 for other trouble, where the file must be left alone. Accounts are read
// before players because a player row is accepted only if its account was. Single bad rows are
// skipped and do not fail the load.
int Store::load() {
    auto fail = [this](int rc, const char* what) {
        if (unreadableResult(rc)) return 0;
        engine::log("server: the database ", file_.string(), " cannot be used (", what, "): ", sqlite3_errstr(rc),
                    (rc & 0xff) == SQLITE_BUSY ? "; is another server running on it?" : "");
        return -1;
    };
    // One server per database: the lock is held from the first transaction to the end.
    int rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "locking");
    if (!file_.empty()) {
        sqlite3_stmt* wal = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &wal, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(wal);
        std::string mode = rc == SQLITE_ROW ? columnText(wal, 0) : "";
        sqlite3_finalize(wal);
        if (rc != SQLITE_ROW) return fail(rc, "journal mode");
        if (mode != "wal") engine::log("server: the database runs in journal mode ", mode, ", not WAL");
        // An acknowledged change survives a power cut too, not only a killed process.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "synchronous");
        // Tells the size of the journal after every commit; this takes the place of
        // SQLite's automatic checkpoint, which the store makes itself between commits.
        sqlite3_wal_hook(
            db_,
            [](void* store, sqlite3*, const char*, int frames) {
                // Called by SQLite on whichever thread made the commit, with the number of pages
                // now in the journal. Returning anything but SQLITE_OK would make that commit
                // report an error.
                static_cast<Store*>(store)->walFrames_ = frames;
                return SQLITE_OK;
            },
            this);
    }
    // IMMEDIATE takes the write lock at once, so a second server on the same file fails here as
    // busy and gets -1, before it has read or changed anything.
    rc = sqlite3_exec(db_, (std::string("BEGIN IMMEDIATE;") + kSchema).c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // A database of an older server has no summaries yet.
        sqlite3_stmt* probe = nullptr;
        // Preparing is enough to learn whether the column exists; the statement is not run.
        bool hasSummary = sqlite3_prepare_v2(db_, "SELECT summary FROM players LIMIT 0", -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (!hasSummary) rc = sqlite3_exec(db_, kSummaryColumn, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSummaryTrigger, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Without this a failure halfway would leave the transaction open. Its own result is of no
        // use, as there may be no transaction to undo.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, "tables");
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&putPlayer_, "INSERT INTO players(user_id, doc, summary) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(user_id) DO UPDATE SET doc = ?2, summary = ?3"},
        {&getPlayer_, "SELECT doc FROM players WHERE user_id = ?1"},
        {&putShared_, "INSERT INTO shared(key, doc) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET doc = ?2"},
        {&putAccount_, "INSERT INTO accounts(name, user_id, hash) VALUES(?1, ?2, ?3)"},
        {&putMeta_, "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
    };
    for (const auto& [stmt, sql] : statements) {
        rc = sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "statements");
    }

    // Runs a query and calls row for each result. It returns SQLITE_OK when the rows ran out
    // normally, otherwise the error that stopped it.
    auto each = [this](const char* sql, auto&& row) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            row(s);
            // Set back from SQLITE_ROW so that the loop condition lets the next step run.
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    auto skip = [this](const std::string& what) {
        ++skipped_;
        engine::log("server: ", what, " could not be read; it is left as it is");
    };
    rc = each("SELECT key, value FROM meta", [this](sqlite3_stmt* s) {
        std::string key = columnText(s, 0);
        if (key == "imported") importedBefore_ = true;
        // The stored value can only raise the counter: with 10001 in memory and 10050 stored it
        // becomes 10050, while a stored 5 changes nothing.
        if (key == "nextUserId" && sqlite3_column_type(s, 1) == SQLITE_INTEGER)
            nextUserId_ = std::max<int64_t>(nextUserId_, sqlite3_column_int64(s, 1));
    });
    if (rc != SQLITE_OK) return fail(rc, "meta");
    rc = each("SELECT rowid, name, user_id, hash FROM accounts", [&](sqlite3_stmt* s) {
        bool ok = sqlite3_column_type(s, 1) == SQLITE_TEXT && sqlite3_column_type(s, 2) == SQLITE_INTEGER &&
                  sqlite3_column_type(s, 3) == SQLITE_TEXT && sqlite3_column_int64(s, 2) > 0 &&
                  sqlite3_column_bytes(s, 1) > 0 && sqlite3_column_bytes(s, 3) > 0;
        // Done before the row is judged, so that even a skipped row's id is not handed out again:
        // a row with id 10007 makes the next id at least 10008.
        if (sqlite3_column_type(s, 2) == SQLITE_INTEGER)
            nextUserId_ = std::max<int64_t>(nextUserId_, sqlite3_column_int64(s, 2) + 1);
        // Each text name is reserved first, and the names of the accounts that did load are taken
        // out after the query. What remains are the names of skipped rows, which createAccount()
        // refuses.
        if (sqlite3_column_type(s, 1) == SQLITE_TEXT) reservedNames_.insert(columnText(s, 1));
        if (!ok) return skip("account row " + std::to_string(sqlite3_column_int64(s, 0)));
        Account a{columnText(s, 1), columnText(s, 3), sqlite3_column_int64(s, 2)};
        accounts_[a.name] = a;
    });
    if (rc != SQLITE_OK) return fail(rc, "accounts");
    for (const auto& [name, a] : accounts_) reservedNames_.erase(name);
    std::set<int64_t> accountIds;
    for (const auto& [name, a] : accounts_) accountIds.insert(a.userId);
    // A start reads each player's summary; the whole document only where the summary is
    // missing, and those summaries are written once made.
    std::vector<int64_t> unsummarised;
    rc = each("SELECT user_id, summary FROM players", [&](sqlite3_stmt* s) {
        int64_t id = sqlite3_column_int64(s, 0);
        nextUserId_ = std::max<int64_t>(nextUserId_, id + 1);
        // A player without a readable account stays in the database untouched. Listing the id as
        // unreadable keeps it from being loaded, and it is counted among the skipped rows.
        if (!accountIds.count(id)) {
            unreadablePlayers_.insert(id);
            return skip("the player row " + std::to_string(id));
        }
        std::optional<PlayerSummary> summary;
        if (sqlite3_column_type(s, 1) == SQLITE_TEXT) summary = parseSummary(columnText(s, 1));
        if (summary) setSummary(id, *summary);
        else unsummarised.push_back(id);
    });
    if (rc != SQLITE_OK) return fail(rc, "players");
    std::map<int64_t, std::string> made;
    for (int64_t id : unsummarised) {
        sqlite3_bind_int64(getPlayer_, 1, id);
        rc = sqlite3_step(getPlayer_);
        std::optional<Player> p;
        std::string text;
        if (rc == SQLITE_ROW && sqlite3_column_type(getPlayer_, 0) == SQLITE_TEXT) {
            text = columnText(getPlayer_, 0);
            if (auto doc = Value::fromJson(text, nullptr, true)) p = Player::fromDocument(*doc);
        }
        // The text was copied out above, so the statement can be reset before any of the ways out
        // of this step; it is used again for the next id and later by load(int64_t).
        sqlite3_reset(getPlayer_);
        if (rc != SQLITE_ROW) return fail(rc, "players");
        // The id inside the document must match its row, otherwise a later save would store this
        // player's data under the wrong key.
        if (!p || p->userId != id) {
            unreadablePlayers_.insert(id);
            skip("the player row " + std::to_string(id));
            continue;
        }
        // Taken from the text as stored, not from a new encoding. If the server now encodes this
        // player differently, the row is written once when the player is next touched.
        Digest d = digestOf(text);
        savedPlayers_[id] = d;
        PlayerSummary summary = summaryOf(*p);
        setSummary(id, summary);
        made[id] = summaryText(summary, d);
        players_.emplace(id, std::move(*p));
    }
    rc = SQLITE_OK;
    // Losing this write costs time and no data: the rows keep a null summary and are read whole
    // again.
    if (!made.empty() && !writeSummaries(made))
        engine::log("server: the players' summaries could not be saved; the next start makes them again");
    if (rc != SQLITE_OK) return fail(rc, "players");
    shared_ = Value(Value::Map{});
    rc = each("SELECT key, doc FROM shared", [&](sqlite3_stmt* s) {
        std::string key = columnText(s, 0);
        std::optional<Value> doc;
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT && sqlite3_column_type(s, 1) == SQLITE_TEXT)
            doc = Value::fromJson(columnText(s, 1), nullptr, true);
        if (!doc) {
            // stage() checks this set, so a document built in memory under the same key does not
            // overwrite the stored row.
            unreadableShared_.insert(key);
            return skip("the shared row \"" + key + "\"");
        }
        std::string text;
        // Unlike a player's, this digest is taken over the text as the server would write it,
        // since that is what stage() compares. A row stored with other spacing is therefore not
        // rewritten just for that.
        appendJson(text, *doc);
        savedShared_[key] = digestOf(text);
        at(shared_, key) = std::move(*doc);
    });
    if (rc != SQLITE_OK) return fail(rc, "shared");
    // An account whose player row is missing starts without a role; one whose row could
    // not be read stays without a player, so nothing is ever written over that row.
    for (const auto& [name, a] : accounts_) {
        accountNames_[a.userId] = name;
        if (!summaries_.count(a.userId) && !unreadablePlayers_.count(a.userId)) setSummary(a.userId, PlayerSummary{});
    }
    return 1;
}

// Writes the summaries in one transaction and returns whether it was committed. The doc column is
// not named, so the trigger that watches it stays quiet.
bool Store::writeSummaries(const std::map<int64_t, std::string>& summaries) {
    sqlite3_stmt* s = nullptr;
    bool ok = exec("BEGIN IMMEDIATE") &&
              sqlite3_prepare_v2(db_, "UPDATE players SET summary = ?2 WHERE user_id = ?1", -1, &s, nullptr) == SQLITE_OK;
    for (auto it = summaries.begin(); ok && it != summaries.end(); ++it) {
        sqlite3_bind_int64(s, 1, it->first);
        // SQLITE_STATIC makes no copy; the strings live in the caller's map, which outlasts each
        // step.
        sqlite3_bind_text(s, 2, it->second.c_str(), int(it->second.size()), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    if (ok && exec("COMMIT")) return true;
    exec("ROLLBACK");
    return false;
}

// A player without a role gets the empty summary, which setSummary() keeps out of the ranking and
// the role names.
PlayerSummary summaryOf(const Player& p) {
    if (!p.hasRole) return PlayerSummary{};
    return PlayerSummary{true, p.roleName(), p.leaderHero(), p.level(), combatPower(p)};
}

// Keeps summaries_, byPower_ and roleNames_ in step. The old entries are found by the old
// summary's values, so they must be removed before that summary is overwritten; writing to
// summaries_ directly would leave stale entries in the other two.
void Store::setSummary(int64_t userId, const PlayerSummary& summary) {
    auto it = summaries_.find(userId);
    if (it != summaries_.end()) {
        if (it->second == summary) return;
        if (it->second.hasRole) {
            byPower_.erase({-it->second.power, userId});
            if (auto n = roleNames_.find(it->second.name); n != roleNames_.end()) roleNames_.erase(n);
        }
    }
    if (summary.hasRole) {
        // Power is stored negated so that plain ascending order puts the strongest first: powers
        // 900 and 500 become -900 and -500. Equal powers are ordered by the lower user id.
        byPower_.insert({-summary.power, userId});
        roleNames_.insert(summary.name);
    }
    summaries_[userId] = summary;
}

const PlayerSummary* Store::summary(int64_t userId) const {
    auto it = summaries_.find(userId);
    return it == summaries_.end() ? nullptr : &it->second;
}

// Returns fewer ids than asked when there are not that many players with a role. Changes made
// through player() show here after the next settle().
std::vector<int64_t> Store::strongest(size_t count) const {
    std::vector<int64_t> out;
    for (auto it = byPower_.begin(); it != byPower_.end() && out.size() < count; ++it) out.push_back(it->second);
    return out;
}

// Callers change a player through a pointer, after it was marked, so the summary cannot be updated
// at that moment. This catches up for those marked since the last call; stage() runs it first.
void Store::settle() {
    for (int64_t id : unsettled_)
        if (auto it = players_.find(id); it != players_.end()) setSummary(id, summaryOf(it->second));
    unsettled_.clear();
}

// Returns the player from memory or reads the row on first use. The result is null when there is
// no database, no such account, an unreadable row or a failed read. It does not mark the player as
// changed.
Player* Store::load(int64_t userId) {
    if (auto it = players_.find(userId); it != players_.end()) return &it->second;
    if (!db_ || unreadablePlayers_.count(userId) || !accountNames_.count(userId)) return nullptr;
    std::optional<std::string> text;
    int rc = SQLITE_OK;
    {
        // The row of a player not in memory is in no commit on its way; reading it waits
        // only for the connection.
        std::lock_guard lock(dbMutex_);
        sqlite3_bind_int64(getPlayer_, 1, userId);
        rc = sqlite3_step(getPlayer_);
        // A row that is not text becomes an empty string instead of staying unset, because an
        // unset text means that there is no row, and that leads to a new player below.
        if (rc == SQLITE_ROW) text = sqlite3_column_type(getPlayer_, 0) == SQLITE_TEXT ? columnText(getPlayer_, 0) : "";
        sqlite3_reset(getPlayer_);
    }
    // The row is not marked unreadable here, since the fault may pass; the next call tries again.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        engine::log("server: the player row ", userId, " could not be read: ", sqlite3_errstr(rc));
        return nullptr;
    }
    Player p;
    p.userId = userId;
    if (text) {
        std::optional<Player> parsed;
        if (auto doc = Value::fromJson(*text, nullptr, true)) parsed = Player::fromDocument(*doc);
        if (!parsed || parsed->userId != userId) {
            // Found only now: its account cannot play, and the row is never written over.
            unreadablePlayers_.insert(userId);
            // Setting the empty summary first takes the player out of the ranking and the role
            // names; erasing alone would leave those entries behind.
            setSummary(userId, PlayerSummary{});
            summaries_.erase(userId);
            ++skipped_;
            engine::log("server: the player row ", userId, " could not be read; it is left as it is");
            return nullptr;
        }
        p = std::move(*parsed);
        savedPlayers_[userId] = digestOf(*text);
    }
    Player& loaded = players_.emplace(userId, std::move(p)).first->second;
    // The summary read at start is replaced by one made from the document itself, so any
    // difference in how the server now computes it is corrected.
    setSummary(userId, summaryOf(loaded));
    return &loaded;
}

// Brings an older server's JSON file into the database in one transaction, leaving out entries
// that do not read. The file is moved aside only after the commit and the reload, so a failure
// before that leaves it for another try.
void Store::importJson(const std::filesystem::path& json) {
    int err = 0;
    auto text = readNoFollow(json, &err);
    if (!text) {
        engine::log("server: ", json.string(), " is not imported: ",
                    err == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(err));
        return;
    }
    auto doc = Value::fromJson(*text, nullptr, true);
    if (!doc || !doc->isMap()) {
        auto aside = keepAside(json, "unreadable");
        engine::log("server: ", json.string(), " could not be read and nothing was imported",
                    aside ? "; kept aside as " + aside->filename().string() : std::string());
        return;
    }
    int left = 0;
    auto leave = [&left](const std::string& what) {
        ++left;
        engine::log("server: ", what, " in server.json could not be read and is not imported");
    };
    bool ok = exec("BEGIN IMMEDIATE");
    auto run = [&](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        // Clears the values left from this row, so that a parameter the next row does not bind is
        // NULL and not the previous value.
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) engine::log("server: importing server.json failed: ", sqlite3_errmsg(db_));
        return rc == SQLITE_DONE;
    };
    std::set<int64_t> ids;
    std::set<int64_t> imported;
    int64_t next = num(*doc, "nextUserId", nextUserId_);
    const Value& accounts = (*doc)["accounts"];
    if (!accounts.isMap()) {
        leave("the accounts (" + std::to_string(accounts.size()) + " entries, not a map of accounts)");
    } else {
        for (const auto& [key, a] : accounts.asMap()) {
            const auto* name = std::get_if<std::string>(&key);
            auto id = a["userId"].toInt();
            // Of two accounts with the same id, the first one met is imported and the second is
            // left out, since the id column is unique and the insert would fail the whole
            // transaction.
            if (!name || name->empty() || !id || *id <= 0 || !a["hash"].isText() || a["hash"].asText().empty() ||
                ids.count(*id)) {
                leave("an account entry");
                continue;
            }
            ids.insert(*id);
            // The file's own counter may lag behind its accounts: with a counter of 10005 and an
            // account 10009, the next id becomes 10010.
            next = std::max(next, *id + 1);
            sqlite3_bind_text(putAccount_, 1, name->c_str(), int(name->size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(putAccount_, 2, *id);
            sqlite3_bind_text(putAccount_, 3, a["hash"].asText().c_str(), int(a["hash"].asText().size()), SQLITE_TRANSIENT);
            ok = ok && run(putAccount_);
        }
    }
    const Value& players = (*doc)["players"];
    if (!players.isList()) {
        leave(players.isNil() ? std::string("the list of players (missing)")
                              : "the list of players (" + std::to_string(players.size()) + " entries, not a list)");
    } else {
        for (const auto& entry : players.asList()) {
            auto p = Player::fromDocument(entry);
            // A record needs an account accepted above, and the first record for an id wins.
            if (!p || !ids.count(p->userId) || imported.count(p->userId)) {
                leave("a player record");
                continue;
            }
            imported.insert(p->userId);
            std::string t = p->documentText();
            // The third parameter, the summary, is left unbound and so stored as NULL; the load()
            // below then makes it from the document.
            sqlite3_bind_int64(putPlayer_, 1, p->userId);
            sqlite3_bind_text(putPlayer_, 2, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
            ok = ok && run(putPlayer_);
        }
    }
    const Value& shared = (*doc)["shared"];
    if (!shared.isMap() && !shared.isNil()) leave("the shared boards");
    for (const auto& [key, board] : shared.asMap()) {
        const auto* name = std::get_if<std::string>(&key);
        if (!name) {
            leave("a shared board");
            continue;
        }
        std::string t = board.toJson(true);
        sqlite3_bind_text(putShared_, 1, name->c_str(), int(name->size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(putShared_, 2, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
        ok = ok && run(putShared_);
    }
    // The "imported" mark goes in with the data, in the same transaction. If the file cannot be
    // moved aside later, the mark keeps the next start from importing it again.
    for (const auto& [key, value] : {std::pair<const char*, Value>{"nextUserId", Value(next)},
                                     std::pair<const char*, Value>{"imported", Value(json.filename().string())}}) {
        sqlite3_bind_text(putMeta_, 1, key, -1, SQLITE_STATIC);
        if (value.isText()) sqlite3_bind_text(putMeta_, 2, value.asText().c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_int64(putMeta_, 2, value.asInt());
        ok = ok && run(putMeta_);
    }
    // After a failed row ok is false and the commit is not tried, so either the whole import is
    // saved or nothing of it.
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        engine::log("server: ", json.string(), " could not be imported; it is left in place for the next start");
        return;
    }
    // What was written is read back the way every start reads it.
    auto file = file_;
    close();
    file_ = file;
    // On failure the store ends closed, but what was imported is already committed and the next
    // start reads it from the database.
    if (!open(file_) || load() != 1) {
        close();
        return;
    }
    auto aside = keepAside(json, "imported");
    engine::log("server: imported ", json.string(), ": ", ids.size(), " accounts and ", imported.size(), " players; ", left,
                " parts could not be read and were left out",
                aside ? "; the file is kept as " + aside->filename().string() : std::string("; the file stays in place"));
}

const Account* Store::findAccount(const std::string& name) const {
    auto it = accounts_.find(name);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* Store::findAccountById(int64_t userId) const {
    auto it = accountNames_.find(userId);
    return it == accountNames_.end() ? nullptr : findAccount(it->second);
}

bool Store::accountNameTaken(const std::string& name) const {
    return accounts_.count(name) > 0 || reservedNames_.count(name) > 0;
}

// Saves the account, its empty player and the raised id counter in one transaction, and changes
// memory only after the commit. A failure therefore leaves nothing to undo and the same id is used
// for the next try.
std::optional<int64_t> Store::createAccount(const std::string& name, const std::string& passwordHash) {
    if (!db_ || accounts_.count(name) || reservedNames_.count(name)) return std::nullopt;
    if (!stillAtItsName()) return std::nullopt;
    int64_t id = nextUserId_;
    Player fresh;
    fresh.userId = id;
    std::string text = fresh.documentText();
    Digest digest = digestOf(text);
    std::string summary = summaryText(summaryOf(fresh), digest);
    // Committed here, on the game thread, once the commit thread has let go of the
    // connection: the registration is answered only after it.
    std::lock_guard lock(dbMutex_);
    bool ok = exec("BEGIN IMMEDIATE");
    auto run = [this](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    if (ok) {
        sqlite3_bind_text(putAccount_, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(putAccount_, 2, id);
        sqlite3_bind_text(putAccount_, 3, passwordHash.c_str(), int(passwordHash.size()), SQLITE_TRANSIENT);
        ok = run(putAccount_);
    }
    if (ok) {
        sqlite3_bind_int64(putPlayer_, 1, id);
        sqlite3_bind_text(putPlayer_, 2, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(putPlayer_, 3, summary.c_str(), int(summary.size()), SQLITE_TRANSIENT);
        ok = run(putPlayer_);
    }
    if (ok) {
        sqlite3_bind_text(putMeta_, 1, "nextUserId", -1, SQLITE_STATIC);
        // Saved together with the account, so a restart cannot hand the same id out again.
        sqlite3_bind_int64(putMeta_, 2, id + 1);
        ok = run(putMeta_);
    }
    if (!ok || !exec("COMMIT")) {
        engine::log("server: a new account could not be saved: ", sqlite3_errmsg(db_));
        exec("ROLLBACK");
        return std::nullopt;
    }
    ++counts_.commits;
    // This runs with dbMutex_ held and takes handMutex_ inside. That cannot deadlock as long as no
    // code waits for dbMutex_ while holding handMutex_, which is why commitLoop() unlocks before
    // it writes.
    askCheckpoint();
    nextUserId_ = id + 1;
    accounts_[name] = Account{name, passwordHash, id};
    accountNames_[id] = name;
    players_[id] = std::move(fresh);
    // With the digest noted, the next stage() sees this player as saved and does not write the row
    // a second time.
    savedPlayers_[id] = digest;
    setSummary(id, PlayerSummary{});
    return id;
}

// For callers that mean to change the player: it is marked before the change is made, and stage()
// compares the result later. If nothing changed, the only cost is one encoding.
Player* Store::player(int64_t userId) {
    Player* p = load(userId);
    if (p) markChanged(userId);
    return p;
}

const Player* Store::readPlayer(int64_t userId) { return load(userId); }

// Gives a player that can be changed without marking it. Whoever changes it must call
// markChanged(), or the change is neither compared nor saved.
Player* Store::sessionPlayer(int64_t userId) { return load(userId); }

// The two sets end at different times: settle() empties unsettled_ once the summaries are right,
// while touchedPlayers_ lasts until the row is staged or undone.
void Store::markChanged(int64_t userId) {
    if (!players_.count(userId)) return;
    touchedPlayers_.insert(userId);
    unsettled_.insert(userId);
}

// Gives the document for writing and counts it as touched. Read through readShared() instead when
// nothing will change, since each call here drops the place index and makes a kept copy stale.
Value& Store::shared(const std::string& key) {
    if (!shared_.isMap()) shared_ = Value(Value::Map{});
    if (kept_.count(key)) {
        // Whatever is written into the document is what its owner reads next.
        writeKept();
        keptStale_.insert(key);
    }
    touchedShared_.insert(key);
    places_.erase(key);
    return at(shared_, key);
}

// Finds where a number stands in a shared list, using an index built on first use and kept until
// the document is opened for writing, rewritten or restored.
std::optional<size_t> Store::placeIn(const std::string& key, int64_t occupant) {
    auto [places, made] = places_.try_emplace(key);
    if (made) {
        const Value& list = readShared(key);
        if (list.isList()) {
            size_t place = 0;
            for (const auto& v : list.asList()) {
                // The first place wins for a number that occurs twice, and entries that are not
                // numbers still take up a place: in [7, nil, 9, 7] the 7 is at 0 and the 9 at 2.
                if (auto n = v.toInt()) places->second.try_emplace(*n, place);
                ++place;
            }
        }
    }
    auto it = places->second.find(occupant);
    if (it == places->second.end()) return std::nullopt;
    return it->second;
}

// Lets an owner hold a shared document as its own types: take reads the document into them and
// document builds it back. A row lacking either function ends the arrangement, after pending
// changes have been written into the document.
void Store::keepTyped(const std::string& key, KeptRow row) {
    if (!row.take || !row.document) {
        writeKept();
        kept_.erase(key);
        keptStale_.erase(key);
        return;
    }
    kept_[key] = std::move(row);
    keptStale_.insert(key);
    refreshKept(key);
}

// The owner calls this after changing its typed copy. The document is rebuilt later, in
// writeKept(), so many changes between two stages cost one rebuild.
void Store::markKept(const std::string& key) {
    if (!kept_.count(key)) return;
    keptMarked_.insert(key);
    touchedShared_.insert(key);
}

// Has the owner read the document again, if it changed since the last time; otherwise it returns
// at once. The mark is dropped because the document is the newer side, and writing the old copy
// back would undo it.
void Store::refreshKept(const std::string& key) {
    auto k = kept_.find(key);
    if (k == kept_.end() || !keptStale_.erase(key)) return;
    keptMarked_.erase(key);
    k->second.take(readShared(key));
}

// Rebuilds the documents of the marked copies. stage() calls it before encoding, so that the text
// it compares contains the owners' latest changes.
void Store::writeKept() {
    for (const auto& key : keptMarked_) {
        auto k = kept_.find(key);
        // A document put back or written over since is newer than the copy.
        if (k == kept_.end() || keptStale_.count(key)) continue;
        if (!shared_.isMap()) shared_ = Value(Value::Map{});
        at(shared_, key) = k->second.document();
        places_.erase(key);
    }
    keptMarked_.clear();
}

// The function is called on the commit thread with handMutex_ held. It must be short and must not
// call pump(), awaitCommits() or this method, which lock the same mutex.
void Store::setCommitEnded(std::function<void()> ended) {
    std::lock_guard lock(handMutex_);
    onEnded_ = std::move(ended);
}

// Turns the marked changes into writes for the next batch and returns the number that covers them.
// A caller can let its answer go once settled_ has reached that number. With nothing to save it
// still returns the latest number, because the answer may rest on changes that are not committed
// yet.
uint64_t Store::stage() {
    settle();
    if (touchedPlayers_.empty() && touchedShared_.empty()) return staged_;
    if (!stillAtItsName()) {
        // Nothing more is written into a file no start will find; the changes are undone
        // so that memory holds what the file held.
        undoUnsettled();
        return staged_;
    }
    writeKept();
    auto put = [this](Write w) {
        // A number is used up only when a batch is begun, so several calls before the next pump()
        // add to one batch and return the same number.
        if (!next_) next_ = Batch{++staged_, {}, {}, {}};
        next_->put(std::move(w));
    };
    // A row is compared with what was last staged: what the disk holds once the commits
    // on their way have ended.
    for (int64_t id : touchedPlayers_) {
        auto it = players_.find(id);
        if (it == players_.end()) continue;
        ++counts_.playersCompared;
        std::string text = it->second.documentText();
        Digest d = digestOf(text);
        auto saved = savedPlayers_.find(id);
        if (saved != savedPlayers_.end() && saved->second == d) continue;
        // Noted before the commit has happened, so a later stage() compares with this version. If
        // the commit fails, restore() sets the digest back to that of the stored row.
        savedPlayers_[id] = d;
        put(Write{true, id, {}, std::move(text), summaryText(summaryOf(it->second), d), d});
    }
    for (const auto& key : touchedShared_) {
        if (unreadableShared_.count(key)) {
            engine::logOnce("server-unreadable-shared-" + key,
                            "server: the shared row \"" + key + "\" could not be read at start; its changes are not saved");
            continue;
        }
        std::string text;
        appendJson(text, shared_[key]);
        Digest d = digestOf(text);
        auto saved = savedShared_.find(key);
        if (saved != savedShared_.end() && saved->second == d) continue;
        savedShared_[key] = d;
        put(Write{false, 0, key, std::move(text), {}, d});
    }
    touchedPlayers_.clear();
    touchedShared_.clear();
    return staged_;
}

// Writes a batch as one transaction and returns whether it was committed, with the first reason in
// error when it was not. It runs on the commit thread, or directly from pump() for an in-memory
// store, and holds the connection until it is done.
bool Store::write(const Batch& batch, std::string* error) {
    std::lock_guard lock(dbMutex_);
    if (!db_) {
        *error = "no database";
        return false;
    }
    auto run = [this, error](const char* sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        // Keeps an earlier message, so that a later failure does not hide the cause.
        if (rc != SQLITE_OK && error->empty()) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc == SQLITE_OK;
    };
    bool ok = run("BEGIN IMMEDIATE");
    for (const auto& w : batch.writes) {
        if (!ok) break;
        sqlite3_stmt* s = w.player ? putPlayer_ : putShared_;
        if (w.player) sqlite3_bind_int64(s, 1, w.id);
        else sqlite3_bind_text(s, 1, w.key.c_str(), int(w.key.size()), SQLITE_STATIC);
        // The texts are not copied: the batch outlives the loop, and the bindings are cleared
        // before the next row is bound.
        sqlite3_bind_text(s, 2, w.text.c_str(), int(w.text.size()), SQLITE_STATIC);
        if (w.player) sqlite3_bind_text(s, 3, w.summary.c_str(), int(w.summary.size()), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
        if (!ok) *error = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (ok) ok = run("COMMIT");
    if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// A row staged again before its commit is taken is written once, as it is now.
void Store::Batch::put(Write w) {
    // The two maps hold each row's position in writes. With two writes waiting, a new row gets
    // slot 2, equal to end, and is appended; staged again, end is 3 but the slot is still 2, so
    // that write is replaced.
    size_t end = writes.size();
    size_t slot = w.player ? players.try_emplace(w.id, end).first->second : shared.try_emplace(w.key, end).first->second;
    if (slot == end) writes.push_back(std::move(w));
    else writes[slot] = std::move(w);
}

// Must be called with handMutex_ held. With 1200 frames it is true only if no batch is waiting;
// with 4000 it is true even then. checkpointFailed_ matters because the commit loop waits on this:
// without it a failing checkpoint would be tried over and over without a pause.
bool Store::checkpointDue() const {
    if (file_.empty() || halted_ || checkpointFailed_) return false;
    return walFrames_ >= kMostFrames || (walFrames_ >= kCheckpointFrames && !queued_);
}

bool Store::checkpoint() {
    std::lock_guard lock(dbMutex_);
    if (!db_) return false;
    int frames = 0, copied = 0;
    // Passive mode copies what it can without waiting for others. It reports the frames in the
    // journal and how many of them have been copied.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    if (rc != SQLITE_OK) {
        engine::logOnce("server-checkpoint-failed",
                        std::string("server: the journal could not be copied back into the database: ") +
                            sqlite3_errmsg(db_) + "; it is tried again after the next commit (said once)");
        return false;
    }
    // Copied whole, the journal starts again from its beginning at the next commit.
    walFrames_ = frames - copied;
    return true;
}

// For commits made outside the commit thread, which would otherwise sleep on and not see that the
// journal has grown. The first test spares starting the thread for nothing.
void Store::askCheckpoint() {
    if (file_.empty() || walFrames_ < kCheckpointFrames) return;
    startCommitter();
    std::lock_guard lock(handMutex_);
    if (checkpointDue()) handCv_.notify_all();
}

// The thread is started at the first need and by the game thread. An in-memory store does not
// reach this.
void Store::startCommitter() {
    if (!committer_.joinable()) committer_ = std::thread([this] { commitLoop(); });
}

// The commit thread's life: sleep until there is a batch, a checkpoint or the end, do the work
// with handMutex_ released, then report under it. busy_ covers the unlocked stretch, so others can
// tell that work is under way although queued_ is already empty.
void Store::commitLoop() {
    std::unique_lock lock(handMutex_);
    for (;;) {
        handCv_.wait(lock, [this] { return quit_ || (queued_ && !halted_) || checkpointDue(); });
        if (checkpointDue()) {
            // Between commits: the answers of the one that ended are free to leave. Those
            // who wait for the commit thread to be idle wait for this too.
            busy_ = true;
            lock.unlock();
            bool made = checkpoint();
            lock.lock();
            busy_ = false;
            checkpointFailed_ = !made;
            checkpointsMade_ += made;
            handCv_.notify_all();
            continue;
        }
        // Reached without a batch only at the end. A batch still waiting when quit_ is set is
        // committed first, unless an earlier failure halted the thread.
        if (!queued_ || halted_) return;
        // Taking the batch out empties the slot, so pump() can queue the next one while this one
        // is being written.
        Batch batch = std::move(*queued_);
        queued_.reset();
        busy_ = true;
        lock.unlock();
        Outcome o{batch.number, false, {}, {}, {}};
        o.ok = write(batch, &o.error);
        if (!o.ok) {
            // Only a failed commit names its rows, since they are what undoUnsettled() has to read
            // back.
            for (const auto& [id, at] : batch.players) o.players.insert(id);
            for (const auto& [key, at] : batch.shared) o.shared.insert(key);
        }
        lock.lock();
        busy_ = false;
        // Later batches were built on the failed one, so none is taken until undoUnsettled() has
        // cleared the queue and the flag.
        halted_ = !o.ok;
        if (o.ok) checkpointFailed_ = false;
        outcomes_.push_back(std::move(o));
        handCv_.notify_all();
        if (onEnded_) onEnded_();
    }
}

// Also returns when the thread is halted with a batch still queued, since that batch will not be
// taken. The caller then needs pump() to handle the failure.
void Store::awaitCommits() {
    std::unique_lock lock(handMutex_);
    handCv_.wait(lock, [this] { return !busy_ && (!queued_ || halted_); });
}

// Hands over the staged batch without waiting for its commit, then deals with the commits that
// have ended since the last call. Called regularly from the game thread, it is what moves settled_
// forward.
void Store::pump() {
    if (next_) {
        if (file_.empty()) {
            // In memory there is no sync to wait for: the commit is made here.
            Outcome o{next_->number, false, {}, {}, {}};
            o.ok = write(*next_, &o.error);
            for (const auto& [id, at] : next_->players) o.players.insert(id);
            for (const auto& [key, at] : next_->shared) o.shared.insert(key);
            next_.reset();
            std::lock_guard lock(handMutex_);
            outcomes_.push_back(std::move(o));
        } else {
            startCommitter();
            std::lock_guard lock(handMutex_);
            if (queued_) {
                // A batch still waiting takes in the new one and its number. If 5 waits and 6
                // arrives, one commit numbered 6 is made, and settled_ goes straight to 6, which
                // covers the answers waiting for 5.
                queued_->number = next_->number;
                for (auto& w : next_->writes) queued_->put(std::move(w));
            } else {
                queued_ = std::move(next_);
            }
            next_.reset();
            handCv_.notify_all();
        }
    }
    std::vector<Outcome> ended;
    {
        std::lock_guard lock(handMutex_);
        // The results are taken out under the lock and handled after it, because undoUnsettled()
        // locks the same mutex.
        ended.swap(outcomes_);
        counts_.checkpoints = checkpointsMade_;
    }
    for (const auto& o : ended) {
        if (!o.ok) {
            // The commit thread stopped there: nothing after it was tried. A disk that
            // stays full fails every commit; that is said once, until one is saved again.
            if (failedInARow_++ == 0)
                engine::log("server: a change could not be saved: ", o.error,
                            "; it is undone with every change handled after it, and their answers are withheld (their "
                            "links are closed); further failures are not logged until a change is saved again");
            return undoUnsettled(&o);
        }
        if (failedInARow_ > 0)
            engine::log("server: changes are saved again, after ", failedInARow_, " commits that failed");
        failedInARow_ = 0;
        ++counts_.commits;
        settled_ = std::max(settled_, o.number);
    }
}

// Saves and waits until no commit is on its way. It returns false if any commit failed or changes
// were undone meanwhile, which shows as a higher count of failed commits.
bool Store::saveIfDirty() {
    uint64_t failed = counts_.failedCommits;
    stage();
    pump();
    while (committing()) {
        awaitCommits();
        pump();
    }
    return counts_.failedCommits == failed;
}

// Takes back every change that is not known to be committed: those only marked, those staged or
// queued, and those of the failed commit. It gathers the rows from each stage, empties the stages
// and then reads the rows from the database.
void Store::undoUnsettled(const Outcome* failed) {
    std::set<int64_t> players = touchedPlayers_;
    std::set<std::string> shared = touchedShared_;
    auto add = [&](const Batch& b) {
        for (const auto& [id, at] : b.players) players.insert(id);
        for (const auto& [key, at] : b.shared) shared.insert(key);
    };
    if (next_) add(*next_);
    if (failed) {
        players.insert(failed->players.begin(), failed->players.end());
        shared.insert(failed->shared.begin(), failed->shared.end());
    }
    {
        // Nothing more is taken; what is being written is waited for.
        std::unique_lock lock(handMutex_);
        // Halting keeps the thread from taking the queued batch while this waits for the one in
        // progress to end; waiting releases the mutex, so without the flag it could start another.
        halted_ = true;
        handCv_.wait(lock, [this] { return !busy_; });
        if (queued_) add(*queued_);
        queued_.reset();
        // The commit just waited for may have ended badly too. Successful results name no rows on
        // the commit thread, so they add nothing here.
        for (const auto& o : outcomes_) {
            players.insert(o.players.begin(), o.players.end());
            shared.insert(o.shared.begin(), o.shared.end());
        }
        outcomes_.clear();
        halted_ = false;
    }
    next_.reset();
    touchedPlayers_.clear();
    touchedShared_.clear();
    keptMarked_.clear();
    restore(players, shared);
    // No batch is left on its way, so no one should wait for a number up to here. The failure is
    // told through onFailed_, which runs last and therefore sees the restored state.
    settled_ = staged_;
    ++counts_.failedCommits;
    if (onFailed_) onFailed_();
}

// Puts the named rows back as the database holds them, with their digests and summaries, so that
// later comparisons start from what is really stored.
void Store::restore(const std::set<int64_t>& players, const std::set<std::string>& shared) {
    std::lock_guard lock(dbMutex_);
    sqlite3_stmt* s = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT doc FROM players WHERE user_id = ?1", -1, &s, nullptr) == SQLITE_OK) {
        for (int64_t id : players) {
            auto it = players_.find(id);
            // A player not in memory has nothing to undo; the next load(int64_t) reads the row.
            if (it == players_.end()) continue;
            std::optional<Player> p;
            sqlite3_bind_int64(s, 1, id);
            if (sqlite3_step(s) == SQLITE_ROW) {
                std::string text = columnText(s, 0);
                if (auto doc = Value::fromJson(text, nullptr, true)) p = Player::fromDocument(*doc);
                if (p) savedPlayers_[id] = digestOf(text);
            }
            sqlite3_reset(s);
            // With no row to go back to, the player becomes a new one. Its digest is forgotten, so
            // that the next stage() writes it even if nothing else changes it.
            if (!p) {
                p.emplace();
                p->userId = id;
                savedPlayers_.erase(id);
            }
            // Assigned into the existing entry instead of replacing it, so pointers handed out
            // earlier still point at this player.
            it->second = std::move(*p);
            setSummary(id, summaryOf(it->second));
        }
    }
    sqlite3_finalize(s);
    s = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT doc FROM shared WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
        for (const auto& key : shared) {
            if (unreadableShared_.count(key)) continue;
            std::optional<Value> doc;
            sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) doc = Value::fromJson(columnText(s, 0), nullptr, true);
            sqlite3_reset(s);
            // Moving the value out does not empty the optional, so the test below still tells
            // whether a row was read. Without a row the document becomes nil.
            at(shared_, key) = doc ? std::move(*doc) : Value();
            places_.erase(key);
            // A typed copy still holds the undone changes; marked stale, it is read again at the
            // next refreshKept() and is not written back before that.
            if (kept_.count(key)) keptStale_.insert(key);
            if (doc) {
                std::string text;
                appendJson(text, shared_[key]);
                savedShared_[key] = digestOf(text);
            } else {
                savedShared_.erase(key);
            }
        }
    }
    sqlite3_finalize(s);
}

}  // namespace herogrid::server
