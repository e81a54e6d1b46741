// What a handled message costs the database, and what becomes of the answers when the
// database is taken away under a running server: a read reaches rows for reading only
// and commits nothing; the changes handled in one turn share one commit; the boards show
// players whose progress was never read; a database deleted, moved or replaced is
// noticed before anything more is answered, and nothing more is taken; the journal is
// copied back between commits and stays bounded.

#include "Harness.h"
#include "TempFolder.h"

#include "arenaprotocol.h"
#include "server/Rules.h"
#include "server/Store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::server::num;
using herogrid::test::Harness;
using herogrid::test::TempFolder;
namespace link = kz::link;

TEST(Commits, AReadComparesNoRowAndCommitsNothing) {
    Harness h;
    h.enterNewRole("ann", "pw-ann", "安", 1);
    struct Read {
        const char* what;
        int id;
        kz::Args args;
    };
    const Read reads[] = {
        {"mail list", MSG_ID::protoLoadMail, {}},
        {"combat-power board", MSG_ID::protoLoadRankingList, {Value(1)}},
        {"arena board", MSG_ID::protoLoadRankingList, {Value(2)}},
        {"guild board", MSG_ID::protoLoadRankingList, {Value(3)}},
        {"first places", MSG_ID::protoLoadRankingList, {Value(4)}},
        {"arena list", MSG_ID::protoLoadArena, {}},
        {"forge offers", MSG_ID::protoEquipForgeGet, {}},
        {"gold shop", MSG_ID::protoLoadShopInfo, {Value(1)}},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        // The first time may deal offers or seat the player on the board: a change.
        ASSERT_NE(Harness::find(h.request(r.id, r.args), r.id), nullptr);
        auto before = h.server.store().counts();
        ASSERT_NE(Harness::find(h.request(r.id, r.args), r.id), nullptr);
        EXPECT_EQ(h.server.store().counts().playersCompared, before.playersCompared);
        EXPECT_EQ(h.server.store().counts().commits, before.commits);
    }
    // A change is compared and committed; the same change again is compared and, since
    // nothing differs, not committed.
    auto before = h.server.store().counts();
    ASSERT_NE(Harness::find(h.request(MSG_ID::protoOpenMail, {Value(1)}), MSG_ID::protoOpenMail), nullptr);
    EXPECT_EQ(h.server.store().counts().commits, before.commits + 1);
    before = h.server.store().counts();
    ASSERT_NE(Harness::find(h.request(MSG_ID::protoOpenMail, {Value(1)}), MSG_ID::protoOpenMail), nullptr);
    EXPECT_EQ(h.server.store().counts().playersCompared, before.playersCompared + 1);
    EXPECT_EQ(h.server.store().counts().commits, before.commits);
}

// Each turn takes one message of every link with messages waiting: two players' changes
// arriving together are one turn, and share one commit.
TEST(Commits, TheChangesOfOneTurnShareOneCommit) {
    TempFolder dir;
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    {
        Harness h(options);
        h.enterNewRole("ann", "pw-ann", "安", 1);
        auto ann = std::move(h.net);
        h.net = h.makeClient();
        h.enterNewRole("bob", "pw-bob", "博", 2);
        h.take();
        // Both opens are written out before the server looks, so it finds them together;
        // a turn cut short by a busy machine may still split them, so the pair is sent
        // twice (mail 1, then mail 2) and one of the two must share a commit.
        int shared = 0;
        for (int64_t mail : {1, 2}) {
            auto before = h.server.store().counts();
            for (auto* client : {ann.get(), h.net.get()}) client->Send(0, MSG_ID::protoOpenMail, {Value(mail)});
            for (int i = 0; i < 2000 && !(ann->isIdle() && h.net->isIdle()); ++i) {
                ann->poll();
                h.net->poll();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (int i = 0; i < 20000; ++i) {
                bool any = ann->poll() | h.net->poll() | h.server.poll();
                if (!any && ann->isIdle() && h.net->isIdle() && h.server.isIdle()) break;
                if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            int answers = 0;
            for (const auto& e : h.take()) answers += e.messageId() == MSG_ID::protoOpenMail;
            EXPECT_EQ(answers, 2) << mail;
            uint64_t commits = h.server.store().counts().commits - before.commits;
            EXPECT_GE(commits, 1u) << mail;
            EXPECT_LE(commits, 2u) << mail;
            shared += commits == 1;
        }
        EXPECT_GE(shared, 1);
    }
    herogrid::server::Store again(options.dataFile);
    for (const char* account : {"ann", "bob"}) {
        const auto* p = again.readPlayer(again.findAccount(account)->userId);
        ASSERT_NE(p, nullptr);
        for (size_t mail : {0, 1}) EXPECT_EQ(p->mails.at(mail).mIsOpen, 1) << account << " " << mail;
    }
}

// One link's requests are handled one a turn, in the order sent, and all are answered,
// also when more are waiting than a link may queue (its reading pauses and resumes).
TEST(Commits, ALinksPipelinedRequestsAreAllAnsweredInOrder) {
    TempFolder dir;
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    Harness h(options);
    h.enterNewRole("ann", "pw-ann", "安", 1);
    h.take();
    const int requests = 3 * int(herogrid::server::rules::kLinkQueueMax);
    for (int i = 0; i < requests; ++i) h.net->Send(0, MSG_ID::protoLoadRankingList, {Value(1 + i % 4)});
    // A change among them, then a read that shows it.
    h.net->Send(0, MSG_ID::protoOpenMail, {Value(1)});
    h.net->Send(0, MSG_ID::protoLoadMail, {});
    h.pump();
    std::vector<int64_t> types;
    Value mails;
    for (const auto& e : h.take()) {
        if (e.messageId() == MSG_ID::protoLoadRankingList) types.push_back(e.values().at(1).asInt());
        if (e.messageId() == MSG_ID::protoLoadMail) mails = e.values().at(0);
    }
    ASSERT_EQ(types.size(), size_t(requests));
    for (int i = 0; i < requests; ++i) EXPECT_EQ(types[size_t(i)], 1 + i % 4) << i;
    ASSERT_TRUE(mails.isList());
    int opened = 0;
    for (const auto& m : mails.asList()) opened += num(m, "mIndex") == 1 && num(m, "mIsOpen") == 1;
    EXPECT_EQ(opened, 1) << mails.toString();
}

// The game thread goes on while a commit syncs; when that commit fails, nothing handled
// after it was staged is answered either: not the changes staged behind it (never
// tried), and not a read that could show them. The failure is said once, however many
// commits fail while the disk stays full, and a saved change after it says so.
TEST(Commits, AFailedCommitAnswersNothingHandledAfterItAndIsSaidOnce) {
    TempFolder dir;
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    Harness h(options);
    h.enterNewRole("ann", "pw-ann", "安", 1);
    auto wal = options.dataFile;
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    h.take();
    size_t linesBefore = h.log.size();
    {
        herogrid::test::FullJournal full(wal);
        ASSERT_TRUE(full.holds());
        // One turn each, all there before the server looks: the sign-in is committed
        // first, the mail opened and the mail list read while that commit is on its way.
        h.net->Send(0, MSG_ID::protoSign, {});
        h.net->Send(0, MSG_ID::protoOpenMail, {Value(1)});
        h.net->Send(0, MSG_ID::protoLoadMail, {});
        for (int i = 0; i < 2000 && !h.net->isIdle(); ++i) {
            h.net->poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        h.pump();
    }
    auto es = h.take();
    for (int id : {int(MSG_ID::protoSign), int(MSG_ID::protoObtainMoney), int(MSG_ID::protoOpenMail)})
        EXPECT_EQ(Harness::find(es, id), nullptr) << id;
    // The read is answered only if it was handled after the failure was taken in, and
    // then it shows what the disk holds: the mail still unopened.
    if (const auto* list = Harness::find(es, MSG_ID::protoLoadMail)) {
        ASSERT_TRUE(list->values().at(0).isList());
        for (const auto& m : list->values().at(0).asList())
            if (num(m, "mIndex") == 1) {
                EXPECT_EQ(num(m, "mIsOpen"), 0) << "the read showed an undone change";
            }
    }
    int failures = 0;
    for (size_t i = linesBefore; i < h.log.size(); ++i) failures += h.log[i].find("could not be saved") != std::string::npos &&
                                                                     h.log[i].find("is undone") != std::string::npos;
    EXPECT_EQ(failures, 1) << h.logCapture.all();
    const auto& p = h.server.store().players().begin()->second;
    EXPECT_EQ(p.record.mSignCount, 0);
    EXPECT_EQ(p.mails.at(0).mIsOpen, 0);
    // Once the disk takes writes again, the same changes are made and answered.
    h.net->Login("ann", "pw-ann");
    h.pump();
    h.net->EnterConfirm();
    h.pump();
    EXPECT_EQ(Harness::value(h.request(MSG_ID::protoSign, {}), MSG_ID::protoSign, 1), Value(1));
    EXPECT_NE(Harness::find(h.request(MSG_ID::protoOpenMail, {Value(1)}), MSG_ID::protoOpenMail), nullptr);
    EXPECT_TRUE(h.logContains("changes are saved again")) << h.logCapture.all();
}

// A board lists players whose progress this start never read, and reading it reads none.
TEST(Commits, TheBoardsShowPlayersWhoseProgressWasNeverRead) {
    TempFolder dir;
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    int64_t bob = 0;
    {
        herogrid::server::Store store(options.dataFile);
        bob = *store.createAccount("bob", "hash-bob");
        static const herogrid::server::DesignTables none;
        *store.player(bob) = herogrid::server::newRole(bob, "博", 2, "20240601", clock, none);
        store.player(bob)->record.mLevel = 90;
        ASSERT_TRUE(store.saveIfDirty());
    }
    Harness h(options);
    EXPECT_EQ(h.server.store().players().count(bob), 0u);
    h.enterNewRole("cid", "pw-cid", "希", 1);
    for (int64_t type : {1, 4}) {
        SCOPED_TRACE(type);
        auto es = h.request(MSG_ID::protoLoadRankingList, {Value(type)});
        Value first = Harness::value(es, MSG_ID::protoLoadRankingList, 2)[1];
        EXPECT_EQ(first["mName"], Value("博"));
        EXPECT_EQ(first["mLevel"], Value(90));
        EXPECT_EQ(first["mFraction"], Value(2));
    }
    EXPECT_EQ(h.server.store().players().count(bob), 0u);
    EXPECT_TRUE(h.server.store().roleNameTaken("博"));
}

// Deleting, moving or replacing the database under the running server, or deleting its
// journal: the change that follows is refused and not answered, one line says why, and
// the server takes nothing more, while the file at its new place holds exactly what was
// acknowledged.
TEST(Commits, ADatabaseTakenAwayUnderTheServerIsNoticedBeforeAnyAnswer) {
    struct Case {
        const char* what;
        void (*takeAway)(const TempFolder& dir);
        const char* keptAs;  // where the acknowledged database is afterwards, if anywhere
    };
    static auto walOf = [](const std::filesystem::path& db) {
        auto w = db;
        w += "-wal";
        return w;
    };
    const Case cases[] = {
        {"deleted",
         [](const TempFolder& dir) {
             std::filesystem::remove(dir / "server.db");
             std::filesystem::remove(walOf(dir / "server.db"));
         },
         nullptr},
        {"moved away",
         [](const TempFolder& dir) {
             std::filesystem::rename(dir / "server.db", dir / "moved.db");
             std::filesystem::rename(walOf(dir / "server.db"), walOf(dir / "moved.db"));
         },
         "moved.db"},
        {"replaced",
         [](const TempFolder& dir) {
             TempFolder::write(dir / "other", "another file");
             std::filesystem::rename(dir / "other", dir / "server.db");
         },
         nullptr},
        {"its journal deleted", [](const TempFolder& dir) { std::filesystem::remove(walOf(dir / "server.db")); },
         nullptr},
    };
    const std::string line = "is no longer the file at its name";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        int64_t clock = 1717243200;
        auto options = Harness::ephemeral(&clock);
        options.dataFile = dir / "server.db";
        {
            Harness h(options);
            h.enterNewRole("ann", "pw-ann", "安", 1);
            ASSERT_NE(Harness::find(h.request(MSG_ID::protoOpenMail, {Value(1)}), MSG_ID::protoOpenMail), nullptr);
            ASSERT_TRUE(std::filesystem::exists(walOf(options.dataFile)));
            c.takeAway(dir);

            auto es = h.request(MSG_ID::protoSign, {});
            EXPECT_EQ(Harness::find(es, MSG_ID::protoSign), nullptr);
            EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainMoney), nullptr);
            EXPECT_EQ(h.server.store().players().begin()->second.record.mSignCount, 0);
            // Nothing more is taken: no registration, no way back into the game.
            h.registerAccount("bob", "pw-bob");
            h.net->Login("ann", "pw-ann");
            h.pump();
            for (const auto& e : h.take()) {
                EXPECT_NE(e.name, "OnPrepareScene");
                if (e.name == "OnRegister") {
                    EXPECT_NE(e.args.at(1), Value(link::kStatusOk));
                }
            }
            EXPECT_EQ(h.server.store().findAccount("bob"), nullptr);
            int lines = 0;
            for (const auto& l : h.log) lines += l.find(line) != std::string::npos;
            EXPECT_EQ(lines, 1) << h.logCapture.all();
        }
        if (c.keptAs) {
            herogrid::server::Store kept(dir / c.keptAs);
            ASSERT_NE(kept.findAccount("ann"), nullptr);
            const auto* p = kept.readPlayer(kept.findAccount("ann")->userId);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->mails.at(0).mIsOpen, 1);
            EXPECT_EQ(p->record.mSignCount, 0);
        }
        if (std::string(c.what) == "replaced") {
            EXPECT_EQ(TempFolder::read(dir / "server.db"), "another file");
        }
    }
}

// The journal is written, copied back and started over many times in a long run; none
// of that is taken for the database going away.
TEST(Commits, ManyCommitsKeepTheDatabaseAtItsName) {
    TempFolder dir;
    herogrid::server::Store store(dir / "server.db");
    auto id = store.createAccount("ann", "hash");
    ASSERT_TRUE(id);
    static const herogrid::server::DesignTables none;
    *store.player(*id) = herogrid::server::newRole(*id, "安", 1, "20240601", 1717243200, none);
    for (int i = 0; i < 400; ++i) {
        store.player(*id)->record.mGold = i;
        ASSERT_TRUE(store.saveIfDirty()) << i;
        ASSERT_TRUE(store.stillAtItsName()) << i;
    }
}

// The journal is copied back into the database file between commits, never inside one:
// when a commit has ended, and its answers are free to leave, the database file holds
// what it held before the commit. Copied back, the journal starts over, so it stays a
// few megabytes however much is committed; and what was committed reads back whole.
TEST(Commits, TheJournalIsCopiedBackBetweenCommitsAndStaysBounded) {
    TempFolder dir;
    auto file = dir / "server.db";
    auto journal = file;
    journal += "-wal";
    // Forty shared rows of a few pages each, all rewritten by every commit: some 90
    // journal pages a commit, 4,500 in all, about 18 MB had the journal never started over.
    const int rows = 40, commits = 50;
    auto text = [](int row, int commit) { return std::string(9000, char('a' + (row + commit) % 26)); };
    auto contents = [&file] {
        std::string bytes(std::filesystem::file_size(file), '\0');
        std::FILE* f = std::fopen(file.c_str(), "rb");
        bytes.resize(f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0);
        if (f) std::fclose(f);
        return bytes;
    };
    std::atomic<int> changedInside{0};
    int copiedBetween = 0;
    std::string atStart;
    uintmax_t largestJournal = 0;
    {
        herogrid::server::Store store(file);
        ASSERT_TRUE(store.usable());
        store.setCommitEnded([&] { changedInside += contents() != atStart; });
        for (int c = 0; c < commits; ++c) {
            for (int r = 0; r < rows; ++r) store.shared("row" + std::to_string(r)) = text(r, c);
            atStart = contents();
            ASSERT_TRUE(store.saveIfDirty()) << c;
            copiedBetween += contents() != atStart;
            largestJournal = std::max(largestJournal, std::filesystem::file_size(journal));
        }
        EXPECT_EQ(changedInside, 0) << "commits that copied the journal back before they ended";
        EXPECT_GE(copiedBetween, 3) << largestJournal;
        EXPECT_EQ(store.counts().checkpoints, uint64_t(copiedBetween));
    }
    EXPECT_LT(largestJournal, uintmax_t(8) << 20);
    herogrid::server::Store again(file);
    for (int r = 0; r < rows; ++r) EXPECT_EQ(again.readShared("row" + std::to_string(r)), Value(text(r, commits - 1))) << r;
}

// The store writes documents with a writer of its own; what it writes reads back as what
// the engine's own JSON gives, value for value.
TEST(Commits, ADocumentReadsBackAsTheEnginesJsonOfIt) {
    Value::Map keyed;
    keyed[Value::Key(int64_t(7))] = Value(1);
    keyed[Value::Key(int64_t(-3))] = Value("minus");
    keyed[Value::Key(std::string("7"))] = Value("text seven");
    keyed[Value::Key(std::string("#7"))] = Value("hash seven");
    keyed[Value::Key(std::string("##"))] = Value(true);
    keyed[Value::Key(std::string(""))] = Value();
    const std::pair<const char*, Value> cases[] = {
        {"integers", Value(Value::List{Value(0), Value(-1), Value(INT64_MAX), Value(INT64_MIN)})},
        {"reals", Value(Value::List{Value(0.1), Value(1.0), Value(-0.0), Value(1e300), Value(2.5e-8), Value(123456.0)})},
        {"reals that are not finite", Value(Value::List{Value(std::nan("")), Value(HUGE_VAL), Value(-HUGE_VAL)})},
        {"keys", Value(keyed)},
        {"escapes", Value(std::string("quote \" backslash \\ slash / nl \n cr \r tab \t bell \a nul ") + '\0' + " del \x7f")},
        {"text of every width", Value("勇者 é 🐉 \u2028")},
        {"bytes that are not UTF-8",
         Value(std::string("a\xff b\xc0\xaf c\xed\xa0\x80 d\xe4\xb8 e\xf4\x90\x80\x80 f\xf0\x9f\x90 g\xe0\x80 h\xf8 i\xe4"))},
        {"empty", Value(Value::List{Value(Value::List{}), Value(Value::Map{}), Value(""), Value(false)})},
    };
    for (const auto& [what, v] : cases) {
        SCOPED_TRACE(what);
        std::string text;
        herogrid::server::appendJson(text, v);
        auto mine = Value::fromJson(text, nullptr, true);
        auto engines = Value::fromJson(v.toJson(true), nullptr, true);
        ASSERT_TRUE(mine) << text;
        ASSERT_TRUE(engines);
        EXPECT_EQ(*mine, *engines) << text;
    }
    static const herogrid::server::DesignTables none;
    auto p = herogrid::server::newRole(10001, "安", 1, "20240601", 1717243200, none);
    EXPECT_EQ(Value::fromJson(p.documentText(), nullptr, true), p.toDocument());
}

}  // namespace
