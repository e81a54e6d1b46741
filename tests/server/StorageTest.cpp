// The server's database on damaged ground: an older server.json to import (whole, or of
// the wrong shape), rows the server cannot read, a file that is no database, a file of
// wide permissions and symbolic links planted at the database's names.

#include "Harness.h"
#include "TempFolder.h"

#include "arenaprotocol.h"

#include "server/DesignTables.h"
#include "server/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::server::keepAside;
using herogrid::server::Player;
using herogrid::server::Store;
using herogrid::test::LogCapture;
using herogrid::test::rawSql;
using herogrid::test::TempFolder;

Player role(int64_t userId, const std::string& name) {
    static const herogrid::server::DesignTables none;
    return herogrid::server::newRole(userId, name, 1, "20240601", 1717243200, none);
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 0777;
}

// The older store: accounts by name, a list of player documents, the shared boards.
Value oldStore() {
    Value doc;
    at(doc, "version") = 1;
    at(doc, "nextUserId") = 10003;
    for (auto [name, id] : {std::pair<const char*, int64_t>{"ann", 10001}, {"bob", 10002}}) {
        Value& a = at(at(doc, "accounts"), name);
        at(a, "userId") = id;
        at(a, "hash") = std::string("$argon2id$hash-of-") + name;
    }
    Value players = Value(Value::List{});
    players.push(role(10001, "安").toDocument());
    players.push(role(10002, "博").toDocument());
    at(doc, "players") = std::move(players);
    at(at(at(doc, "shared"), "arena"), "board") = Value(Value::List{Value(10001)});
    return doc;
}

TEST(StoreImport, AnOlderServerJsonIsImportedOnceAndKeptAside) {
    TempFolder dir;
    LogCapture log;
    const std::string text = oldStore().toJson(true);
    TempFolder::write(dir / "server.json", text);
    {
        Store store(dir / "server.db");
        ASSERT_TRUE(store.usable());
        ASSERT_NE(store.findAccount("ann"), nullptr);
        EXPECT_EQ(store.findAccount("bob")->userId, 10002);
        ASSERT_NE(store.player(10001), nullptr);
        EXPECT_EQ(store.player(10001)->roleName(), "安");
        EXPECT_EQ(store.player(10001)->bag, role(10001, "安").bag);  // integer keys survive
        EXPECT_EQ(store.shared("arena")["board"], Value(Value::List{Value(10001)}));
        EXPECT_EQ(store.createAccount("cid", "hash"), 10003);
        store.player(10001)->record.mGold = 77;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "server.json"));
    auto aside = dir.namesStartingWith("server.json.imported-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempFolder::read(dir / aside[0]), text);
    EXPECT_TRUE(log.contains("imported"));

    // A server.json that turns up again is not imported over the database.
    TempFolder::write(dir / "server.json", text);
    Store again(dir / "server.db");
    EXPECT_EQ(again.player(10001)->record.mGold, 77);
    EXPECT_NE(again.findAccount("cid"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir / "server.json"));
    EXPECT_EQ((modeOf(dir / "server.db") & 077), 0u);
}

// A file that parses but holds the wrong shapes: what can be read is imported, every part
// that cannot is logged, and the file itself is kept aside untouched, also after the
// database has been written to.
TEST(StoreImport, AServerJsonOfTheWrongShapeLosesNothing) {
    struct Case {
        const char* name;
        std::function<void(Value&)> damage;
        std::vector<std::string> accounts;
        std::vector<int64_t> roles;  // players imported with their role
        const char* logged;
        const char* keptAs;
    };
    const Case cases[] = {
        {"accounts as a list",
         [](Value& d) { at(d, "accounts") = Value(Value::List{Value("ann"), Value("bob")}); }, {}, {},
         "the accounts (2 entries, not a map of accounts)", "server.json.imported-"},
        {"players missing", [](Value& d) { d.map().erase(Value::Key(std::string("players"))); }, {"ann", "bob"}, {},
         "the list of players (missing)", "server.json.imported-"},
        {"one player's record a number", [](Value& d) { at(d, "players").list()[1] = Value(5); }, {"ann", "bob"}, {10001},
         "a player record", "server.json.imported-"},
        {"a player's role without a record",
         [](Value& d) { at(at(d, "players").list()[0], "record") = Value(3); }, {"ann", "bob"}, {10002},
         "a player record", "server.json.imported-"},
        {"an account without its hash", [](Value& d) { at(d, "accounts").map().begin()->second.map().clear(); },
         {"bob"}, {10002}, "an account entry", "server.json.imported-"},
        {"the whole file a list", [](Value& d) { d = Value(Value::List{Value(1)}); }, {}, {}, "could not be read",
         "server.json.unreadable-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        LogCapture log;
        Value doc = oldStore();
        c.damage(doc);
        const std::string text = doc.toJson(true);
        TempFolder::write(dir / "server.json", text);
        {
            Store store(dir / "server.db");
            ASSERT_TRUE(store.usable());
            std::vector<std::string> accounts;
            std::vector<int64_t> roles;
            for (const char* n : {"ann", "bob"})
                if (store.findAccount(n)) accounts.push_back(n);
            for (const auto& [id, p] : store.players())
                if (p.hasRole) roles.push_back(id);
            EXPECT_EQ(accounts, c.accounts);
            EXPECT_EQ(roles, c.roles);
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
            // Later saves never touch the kept file.
            ASSERT_TRUE(store.createAccount("zed", "hash"));
            if (!store.players().empty()) store.player(store.players().begin()->first)->record.mGold = 1;
            EXPECT_TRUE(store.saveIfDirty());
        }
        Store again(dir / "server.db");
        EXPECT_NE(again.findAccount("zed"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(dir / "server.json"));
        auto aside = dir.namesStartingWith(c.keptAs);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempFolder::read(dir / aside[0]), text);
    }
}

// A database of three accounts, with `ann`'s role in it.
void makeDatabase(const std::filesystem::path& file) {
    Store store(file);
    ASSERT_TRUE(store.usable());
    for (const char* n : {"ann", "bob", "cid"}) ASSERT_TRUE(store.createAccount(n, std::string("hash-") + n));
    *store.player(10001) = role(10001, "安");
    *store.player(10002) = role(10002, "博");
    at(store.shared("arena"), "board") = Value(Value::List{Value(10001)});
    ASSERT_TRUE(store.saveIfDirty());
}

TEST(StoreRows, ARowTheServerCannotReadIsLeftUntouchedAndCounted) {
    TempFolder dir;
    const auto file = dir / "server.db";
    makeDatabase(file);
    rawSql(file,
           "UPDATE players SET doc = '{\"userId\": 10002, \"hasRole\": tru' WHERE user_id = 10002;"
           "UPDATE accounts SET hash = NULL WHERE name = 'cid';"
           "INSERT INTO shared(key, doc) VALUES('unions', x'00ff');");
    const std::string players =
        rawSql(file, "SELECT group_concat(quote(doc)) FROM players WHERE user_id >= 10002 AND user_id <= 10003");
    const std::string account = rawSql(file, "SELECT quote(name) || quote(user_id) || quote(hash) FROM accounts WHERE name = 'cid'");
    const std::string unions = rawSql(file, "SELECT quote(doc) FROM shared WHERE key = 'unions'");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        LogCapture log;
        Store store(file);
        ASSERT_TRUE(store.usable());
        // bob's player row, cid's account row, cid's player row (its account unreadable), the unions row.
        EXPECT_EQ(store.skippedRows(), 4);
        EXPECT_TRUE(log.contains("4 unreadable rows skipped")) << log.all();
        EXPECT_TRUE(log.contains("the player row 10002 could not be read")) << log.all();
        EXPECT_EQ(store.player(10002), nullptr);  // bob cannot play over his saved progress
        EXPECT_EQ(store.findAccount("cid"), nullptr);
        EXPECT_FALSE(store.createAccount("cid", "new hash"));  // the name stays with its row
        auto fresh = store.createAccount("dan" + std::to_string(start), "hash");
        ASSERT_TRUE(fresh);
        EXPECT_GT(*fresh, 10003);
        store.player(10001)->record.mGold = 500 + start;
        at(store.shared("unions"), "x") = 1;
        EXPECT_TRUE(store.saveIfDirty());
    }
    EXPECT_EQ(rawSql(file, "SELECT group_concat(quote(doc)) FROM players WHERE user_id >= 10002 AND user_id <= 10003"),
              players);
    EXPECT_EQ(rawSql(file, "SELECT quote(name) || quote(user_id) || quote(hash) FROM accounts WHERE name = 'cid'"), account);
    EXPECT_EQ(rawSql(file, "SELECT quote(doc) FROM shared WHERE key = 'unions'"), unions);
    Store last(file);
    EXPECT_EQ(last.player(10001)->record.mGold, 501);
    EXPECT_NE(last.findAccount("dan1"), nullptr);
}

TEST(StoreFile, ADatabaseThatCannotBeOpenedIsKeptAsideUnderANewNameEachTime) {
    TempFolder dir;
    const auto file = dir / "server.db";
    const std::string damaged[] = {"first: not a database at all", std::string(8192, '\x5a')};
    for (const auto& bytes : damaged) {
        TempFolder::write(file, bytes);
        LogCapture log;
        Store store(file);
        ASSERT_TRUE(store.usable());
        EXPECT_TRUE(log.contains("kept aside as server.db.unreadable-")) << log.all();
        EXPECT_TRUE(store.createAccount("ann", "hash"));
    }
    // Two starts within the same second: two names, each file as it was.
    auto aside = dir.namesStartingWith("server.db.unreadable-");
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> kept{TempFolder::read(dir / aside[0]), TempFolder::read(dir / aside[1])};
    EXPECT_EQ(kept, (std::set<std::string>{damaged[0], damaged[1]}));
    Store store(file);
    EXPECT_NE(store.findAccount("ann"), nullptr);

    // The older store's own name given as the database: the old file is kept, not
    // imported over the new database that takes its name.
    const std::string old = oldStore().toJson(true);
    TempFolder::write(dir / "server.json", old);
    {
        Store named(dir / "server.json");
        ASSERT_TRUE(named.usable());
        EXPECT_TRUE(named.createAccount("eve", "hash"));
    }
    Store named(dir / "server.json");
    EXPECT_NE(named.findAccount("eve"), nullptr);
    auto keptJson = dir.namesStartingWith("server.json.unreadable-");
    ASSERT_EQ(keptJson.size(), 1u);
    EXPECT_EQ(TempFolder::read(dir / keptJson[0]), old);

    // Many in one second, companions included: never a name twice, never a file replaced.
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        TempFolder::write(dir / "x.db", std::to_string(i));
        TempFolder::write(dir / "x.db-wal", "wal " + std::to_string(i));
        auto to = keepAside(dir / "x.db", "unreadable");
        ASSERT_TRUE(to);
        names.insert(to->filename().string());
        EXPECT_EQ(TempFolder::read(*to), std::to_string(i));
        auto wal = *to;
        wal += "-wal";
        EXPECT_EQ(TempFolder::read(wal), "wal " + std::to_string(i));
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST(StoreFile, TheDatabaseIsOwnerOnlyAndNoSymbolicLinkIsFollowed) {
    TempFolder dir;
    const auto file = dir / "server.db";
    {
        Store store(file);
        ASSERT_TRUE(store.createAccount("ann", "hash"));
        EXPECT_EQ(modeOf(file), 0600u);
        auto wal = file;
        wal += "-wal";
        ASSERT_TRUE(std::filesystem::exists(wal));  // WAL, and its journal owner-only too
        EXPECT_EQ(modeOf(wal), 0600u);
    }
    // A second server on a database in use does not start, and takes nothing from it.
    {
        Store first(file);
        ASSERT_TRUE(first.usable());
        LogCapture log;
        Store second(file);
        EXPECT_FALSE(second.usable());
        EXPECT_TRUE(log.contains("another server")) << log.all();
        EXPECT_TRUE(dir.namesStartingWith("server.db.unreadable").empty());
        EXPECT_TRUE(first.createAccount("bob", "hash"));
    }
    // A file left readable by others is closed to them.
    ::chmod(file.c_str(), 0644);
    {
        Store store(file);
        EXPECT_NE(store.findAccount("ann"), nullptr);
        EXPECT_EQ(modeOf(file), 0600u);
    }
    struct Case {
        const char* planted;
    };
    for (const Case& c : {Case{"server.db"}, Case{"server.db-wal"}}) {
        SCOPED_TRACE(c.planted);
        TempFolder other;
        TempFolder::write(other / "target", "precious");
        std::filesystem::create_symlink(other / "target", other / c.planted);
        if (std::string(c.planted) != "server.db") TempFolder::write(other / "server.db", "");
        ::chmod((other / "target").c_str(), 0644);
        LogCapture log;
        Store store(other / "server.db");
        EXPECT_FALSE(store.usable());
        EXPECT_FALSE(store.createAccount("ann", "hash"));
        EXPECT_EQ(TempFolder::read(other / "target"), "precious");
        EXPECT_EQ(modeOf(other / "target"), 0644u);
        EXPECT_TRUE(std::filesystem::is_symlink(other / c.planted));
    }
}

// A change the disk will not take is undone and never answered: the player keeps what
// the database holds and may make the change again once the disk takes it.
TEST(StoreFile, AChangeThatCannotBeCommittedIsUndoneAndNotAnswered) {
    TempFolder dir;
    int64_t clock = 1717243200;
    auto options = herogrid::test::Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    herogrid::test::Harness h(options);
    h.enterNewRole("ann", "pw-ann", "安", 1);
    auto wal = options.dataFile;
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    // From here on the journal cannot grow: the next commit fails.
    herogrid::test::FullJournal full(wal);
    ASSERT_TRUE(full.holds());
    auto es = h.request(MSG_ID::protoSign, {});
    full.lift();
    EXPECT_EQ(herogrid::test::Harness::find(es, MSG_ID::protoSign), nullptr);
    EXPECT_EQ(herogrid::test::Harness::find(es, MSG_ID::protoObtainMoney), nullptr);
    EXPECT_TRUE(h.logContains("could not be saved")) << h.log.back();
    const auto& p = h.server.store().players().begin()->second;
    EXPECT_EQ(p.record.mSignCount, 0);
    h.net->Login("ann", "pw-ann");
    h.pump();
    h.net->EnterConfirm();
    h.pump();
    es = h.request(MSG_ID::protoSign, {});
    EXPECT_EQ(herogrid::test::Harness::value(es, MSG_ID::protoSign, 1), Value(1));
}

}  // namespace
