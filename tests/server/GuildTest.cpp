// The guild protocol on the center link across accounts: founding, applying and being
// accepted, appointment, and a player acting on a guild it does not belong to. Each
// account plays its turn on a fresh client; the server keeps every guild between them,
// in memory and in its stored row, across a restart and a commit that fails.

#include "Harness.h"
#include "TempFolder.h"

#include "arenaprotocol.h"
#include "commonData/Records.h"
#include "server/Doc.h"
#include "server/GuildList.h"
#include "server/SocialDocs.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
using herogrid::test::rawSql;
using herogrid::test::TempFolder;

class Guilds : public testing::Test {
protected:
    // A new account's role, made level 20 with diamonds by the server's own data.
    int64_t newPlayer(const std::string& account, const std::string& role) {
        h_.net = h_.makeClient();
        h_.enterNewRole(account, "pw-" + account, role, 1);
        int64_t id = h_.server.store().findAccount(account)->userId;
        auto* p = h_.server.store().player(id);
        p->record.mLevel = 20;
        p->record.mDiamond = 1000;
        return id;
    }
    // Back on stage as an existing account.
    void as(const std::string& account) {
        h_.net = h_.makeClient();
        h_.net->Login(account, "pw-" + account);
        h_.pump();
        h_.net->EnterConfirm();
        h_.pump();
        h_.take();
    }
    std::vector<Event> center(int id, kz::Args values) { return h_.request(id, std::move(values), true); }
    Value guildList() { return Harness::value(center(MSG_ID::protoGetUnionList, {}), MSG_ID::protoGetUnionList, 0); }
    PlayerRecord record(int64_t id) { return h_.server.store().player(id)->record; }
    Value detail(int64_t index) {
        return Harness::value(center(MSG_ID::protoGetUnionInfo, {Value(index)}), MSG_ID::protoGetUnionInfo, 0);
    }

    Harness h_;
};

TEST_F(Guilds, FoundApplyAcceptAppointAndOutsidersAreRefused) {
    int64_t a = newPlayer("ann", "安");
    auto es = center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    ASSERT_EQ(Harness::value(es, MSG_ID::protoCreateUnion, 0), Value(1));
    EXPECT_EQ(record(a).mDiamond, 500) << "the price is taken";
    int64_t unionId = record(a).mUnionID;
    ASSERT_NE(unionId, 0);

    int64_t b = newPlayer("bob", "鲍");
    // The applicant's own record goes to the leader, whatever the client relays.
    es = center(MSG_ID::protoApplyUnion, {Value(1), Value("假名"), Value(99), Value(1), Value(1)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoApplyUnion, 0), Value(1));
    EXPECT_EQ(record(b).mUnionID, 0) << "an application is no membership";

    int64_t c = newPlayer("cid", "齐");
    // An outsider can neither accept, appoint, expel, edit nor dissolve.
    center(MSG_ID::protoJoinUnion, {Value(1), Value(b), Value(1), Value("鲍"), Value(20), Value(0), Value(1), Value(1)});
    EXPECT_EQ(record(b).mUnionID, 0);
    EXPECT_EQ(Harness::value(center(MSG_ID::protoSetUnionMaster, {Value(1), Value(c)}), MSG_ID::protoSetUnionMaster, 0),
              Value(false));
    EXPECT_EQ(Harness::value(center(MSG_ID::protoRemoveUnionMember, {Value(1), Value(a)}), MSG_ID::protoRemoveUnionMember, 0),
              Value(false));
    center(MSG_ID::protoModifyAnnounce, {Value("占领"), Value(1)});
    center(MSG_ID::protoSetAutoJoin, {Value(1), Value(true)});
    EXPECT_EQ(Harness::value(center(MSG_ID::protoDissolveUnion, {Value(1)}), MSG_ID::protoDissolveUnion, 0), Value(false));
    EXPECT_EQ(Harness::value(center(MSG_ID::protoAutoJoin, {Value(1), Value("齐"), Value(20), Value(0), Value(1), Value(1)}),
                             MSG_ID::protoAutoJoin, 0),
              Value(false))
        << "the guild takes applications only";
    Value g = guildList()[1];
    EXPECT_EQ(g["mAnnounce"].asText(), "");
    EXPECT_EQ(g["mAutoJoin"], Value(false));
    EXPECT_EQ(g["mCurMemberCount"].asInt(), 1);

    as("ann");
    // Accepting a player who never applied admits nobody.
    center(MSG_ID::protoJoinUnion, {Value(1), Value(c), Value(1), Value("齐"), Value(20), Value(0), Value(1), Value(1)});
    EXPECT_EQ(record(c).mUnionID, 0);
    center(MSG_ID::protoJoinUnion, {Value(1), Value(b), Value(1), Value("鲍"), Value(20), Value(0), Value(1), Value(1)});
    EXPECT_EQ(record(b).mUnionID, unionId);
    EXPECT_EQ(detail(1)["mMember"].size(), 2u);
    center(MSG_ID::protoModifyAnnounce, {Value("欢迎"), Value(1)});
    EXPECT_EQ(guildList()[1]["mAnnounce"].asText(), "欢迎");
    es = center(MSG_ID::protoSetUnionMaster, {Value(1), Value(b)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoSetUnionMaster, 0), Value(b));
    EXPECT_EQ(detail(1)["mMasterID"].asInt(), b);
    EXPECT_EQ(Harness::value(center(MSG_ID::protoRemoveUnionMember, {Value(1), Value(b)}), MSG_ID::protoRemoveUnionMember, 0),
              Value(false))
        << "the former leader leads no more";

    as("bob");
    EXPECT_EQ(Harness::value(center(MSG_ID::protoRemoveUnionMember, {Value(1), Value(a)}), MSG_ID::protoRemoveUnionMember, 0),
              Value(a));
    EXPECT_EQ(record(a).mUnionID, 0);
}

TEST_F(Guilds, ADissolvedGuildLeavesAHoleAndTheOthersKeepTheirIndex) {
    int64_t a = newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    int64_t b = newPlayer("bob", "鲍");
    center(MSG_ID::protoCreateUnion, {Value("乙会"), Value(20), Value(3000), Value(1)});
    int64_t bobsGuild = record(b).mUnionID;

    as("ann");
    EXPECT_EQ(Harness::value(center(MSG_ID::protoDissolveUnion, {Value(1)}), MSG_ID::protoDissolveUnion, 0), Value(1));
    EXPECT_EQ(record(a).mUnionID, 0);
    Value l = guildList();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1]["mUnionID"].asInt(), 0);
    EXPECT_EQ(l[1]["mUnionName"].asText(), "");
    EXPECT_EQ(l[2]["mUnionID"].asInt(), bobsGuild);
    EXPECT_EQ(Harness::value(center(MSG_ID::protoGetUnionInfo, {Value(1)}), MSG_ID::protoGetUnionInfo, 0), Value(false));
    EXPECT_EQ(Harness::value(center(MSG_ID::protoApplyUnion, {Value(1), Value("安"), Value(20), Value(1), Value(1)}),
                             MSG_ID::protoApplyUnion, 0),
              Value(false))
        << "nobody applies to a hole";
    EXPECT_EQ(Harness::value(center(MSG_ID::protoApplyUnion, {Value(2), Value("安"), Value(20), Value(1), Value(1)}),
                             MSG_ID::protoApplyUnion, 0),
              Value(2));
    // The name of a dissolved guild is free again.
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    EXPECT_NE(record(a).mUnionID, 0);
}

// The leader hears of an application from the applicant's own record; the one figure
// the applicant's client supplies, its combat power, goes on when it is an amount and as
// none when it is not, so the leader's client never drops the application over it.
TEST_F(Guilds, TheLeaderHearsOfEachApplicationInAFormItsClientReads) {
    newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    auto leader = std::move(h_.net);  // the leader stays online
    struct Case {
        const char* account;
        Value power;
        int64_t heard;
    };
    for (const Case& k : {Case{"bob", Value(4200), 4200}, Case{"cid", Value("lots"), 0}, Case{"dan", Value(-5), 0}}) {
        SCOPED_TRACE(k.account);
        int64_t id = newPlayer(k.account, std::string("甲") + k.account);
        center(MSG_ID::protoApplyUnion, {Value(1), Value("假名"), Value(99), k.power, Value(1)});
        std::swap(h_.net, leader);
        h_.pump();
        const auto heard = h_.take();
        const auto* push = Harness::find(heard, MSG_ID::protoApplyUnion);
        std::swap(h_.net, leader);
        ASSERT_NE(push, nullptr);
        auto applicant = UnionApplicant::decode(Value(push->values()));
        ASSERT_TRUE(applicant);
        EXPECT_EQ(applicant->mUserid, id);
        EXPECT_EQ(applicant->mName, std::string("甲") + k.account);
        EXPECT_EQ(applicant->mLevel, 20);
        EXPECT_EQ(applicant->mzhanli, k.heard);
    }
}

// A dissolved guild's place is no guild on the ranking boards: no nameless row, and the
// summary board names the best guild there is even when the hole comes first.
TEST_F(Guilds, TheRankingBoardsShowNoDissolvedGuild) {
    newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    center(MSG_ID::protoDissolveUnion, {Value(1)});
    newPlayer("bob", "鲍");
    center(MSG_ID::protoCreateUnion, {Value("乙会"), Value(20), Value(3000), Value(1)});
    auto board = [&](int64_t type) {
        return Harness::value(center(MSG_ID::protoLoadRankingList, {Value(type)}), MSG_ID::protoLoadRankingList, 2);
    };
    Value guilds = board(3);
    ASSERT_EQ(guilds.size(), 1u) << guilds.toString();
    EXPECT_EQ(guilds[1]["mUnionName"], Value("乙会"));
    std::string best;
    const Value summary = board(4);
    for (const Value& row : summary.asList())
        if (row["mType"] == Value(3)) best = row["mUnionName"].asText();
    EXPECT_EQ(best, "乙会");
}

// A guild's name is shown to every player, so it must meet the rule of role names: a
// name that holds an override, a separator or a control, or draws nothing, founds no
// guild and costs nothing.
TEST_F(Guilds, ANameThatActsUnseenOrDrawsNothingFoundsNoGuild) {
    int64_t a = newPlayer("ann", "安");
    for (const std::string& bad : {std::string("甲\xe2\x80\xae会"), std::string("甲\xe2\x80\xa8会"), std::string("\xc2\xad"),
                                   std::string("\xe2\xa0\x80"), std::string("甲\n会"), std::string("  ")}) {
        SCOPED_TRACE(bad);
        auto es = center(MSG_ID::protoCreateUnion, {Value(bad), Value(20), Value(3000), Value(1)});
        EXPECT_EQ(Harness::value(es, MSG_ID::protoCreateUnion, 0), Value(false));
        EXPECT_EQ(record(a).mDiamond, 1000);
        EXPECT_EQ(record(a).mUnionID, 0);
    }
    auto es = center(MSG_ID::protoCreateUnion, {Value("甲 会"), Value(20), Value(3000), Value(1)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoCreateUnion, 0), Value(1));
}

TEST_F(Guilds, OneAcceptedDonationADayAndARefusalChangesNothing) {
    int64_t a = newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    auto* p = h_.server.store().player(a);
    p->record.mGold = 40000;
    p->record.mDiamond = 200;
    auto donate = [&](int64_t tier) {
        return Harness::replyOf(center(MSG_ID::protoContribute, {Value(1), Value(tier)}), MSG_ID::protoContribute);
    };
    // Gold short for tier 1: refused, the day still open.
    PlayerRecord before = record(a);
    EXPECT_EQ(donate(1), (kz::Args{Value(false)}));
    EXPECT_EQ(record(a), before);
    // Tier 3 is paid: the reply names it and the date is the plain number of today.
    EXPECT_EQ(donate(3), (kz::Args{Value(3)}));
    const Value after = records::encode(record(a));
    EXPECT_EQ(after["mDiamond"].asInt(), 100);
    ASSERT_TRUE(after["mUnionContributeDate"].isInteger());
    EXPECT_EQ(after["mUnionContributeDate"].asInt(), Value(h_.server.world().today()).toInt().value_or(-1));
    EXPECT_GE(after["mUnionContributeDate"].asInt(), 20000101);
    EXPECT_LE(after["mUnionContributeDate"].asInt(), 99991231);
    EXPECT_EQ(detail(1)["mMember"][a]["mContribute"].asInt(), 200);
    EXPECT_EQ(guildList()[1]["mExp"].asInt(), 200);
    // The same day again, any tier, whatever the client believes: refused.
    p->record.mGold = 100000;
    before = record(a);
    for (int64_t tier : {1, 2, 3}) EXPECT_EQ(donate(tier), (kz::Args{Value(false)})) << tier;
    EXPECT_EQ(record(a), before);
    // A date stored as text by an older record counts the same.
    p->record.mUnionContributeDate = h_.server.world().today();
    EXPECT_EQ(donate(2), (kz::Args{Value(false)}));
    // Another day is open again.
    p->record.mUnionContributeDate = "20000101";
    EXPECT_EQ(donate(2), (kz::Args{Value(2)}));
    // Outside a guild nothing is taken.
    int64_t b = newPlayer("bob", "鲍");
    h_.server.store().player(b)->record.mGold = 100000;
    before = record(b);
    EXPECT_EQ(donate(1), (kz::Args{Value(false)}));
    EXPECT_EQ(record(b), before);
}

TEST_F(Guilds, MercenariesAreTheMembersFieldedHeroes) {
    int64_t a = newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    auto& heroes = h_.server.store().player(a)->heroes;
    heroes.clear();
    HeroRecord partner;
    partner.id = 3;
    partner.heroid = 12;
    partner.Level = 7;
    partner.skills = SkillRecord{"ID_40", 0};
    heroes.push_back(partner);
    Value lent = detail(1)["mMember"][a]["mGeneralData"];
    EXPECT_EQ(lent["mHeroid"].asInt(), 12);
    EXPECT_EQ(lent["mLevel"].asInt(), 7);
    EXPECT_EQ(lent["mSkills"], Value(Value::List{Value("ID_40")}));
    EXPECT_EQ(lent["mAttribute"].size(), 14u);
    EXPECT_TRUE(lent["mAttribute"][1].isInteger()) << "whole attributes go out as whole numbers";
    // The client's own reader takes what the server wrote from the same record.
    auto read = UnionHeroEntry::decode(lent);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mCapality, 500 * 7);
    EXPECT_EQ(read->mAttribute.front(), 10 + 3 * 7);
    // Without a fielded partner the member lends its leader.
    heroes.at(0).id = 101;
    lent = detail(1)["mMember"][a]["mGeneralData"];
    EXPECT_EQ(lent["mHeroid"].asInt(), record(a).mFraction);
}

// The detail in the shapes the guild screens read, and read back by the client's own
// reader exactly as written: a member with a role shows it and lends a hero, an account
// whose role is not made yet shows its id, contribution and online flag alone.
TEST_F(Guilds, TheDetailReadsBackAsItWasWrittenInTheShapesTheScreensRead) {
    int64_t b = newPlayer("bob", "鲍");
    int64_t a = newPlayer("ann", "安");
    center(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)});
    h_.server.store().player(b)->record.mUnionID = record(a).mUnionID;
    const int64_t roleless = 99999;
    Value& stored = h_.server.store().shared("unions");
    Value members = stored[1]["members"];
    members.set(b, Value(30));
    members.set(roleless, Value(0));
    stored.list()[0].set("members", members);

    const Value d = detail(1);
    ASSERT_TRUE(d.isMap()) << d.toString();
    auto keys = [](const Value& v) {
        std::vector<std::string> out;
        for (const auto& [key, e] : v.asMap()) out.push_back(std::get<std::string>(key));
        return out;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(d), (Keys{"mExp", "mMasterID", "mMember"}));
    EXPECT_EQ(d["mMasterID"], Value(a));
    const Keys withRole{"mCapality", "mContribute", "mFraction",  "mGeneralData",
                        "mIsOnLine", "mRoleName",   "mUserID",    "mUserLevel"};
    struct Row {
        int64_t userId;
        Keys keys;
        Value online, contribution, name;
    };
    for (const Row& r : {Row{a, withRole, Value(true), Value(0), Value("安")},
                         Row{b, withRole, Value(false), Value(30), Value("鲍")},
                         Row{roleless, Keys{"mContribute", "mIsOnLine", "mUserID"}, Value(false), Value(0), Value()}}) {
        SCOPED_TRACE(r.userId);
        const Value& m = d["mMember"][r.userId];
        EXPECT_EQ(keys(m), r.keys) << m.toString();
        EXPECT_EQ(m["mUserID"], Value(r.userId));
        EXPECT_EQ(m["mIsOnLine"], r.online);
        EXPECT_EQ(m["mContribute"], r.contribution);
        EXPECT_EQ(m["mRoleName"], r.name);
        if (r.name.isNil()) continue;
        EXPECT_EQ(m["mUserLevel"], Value(20));
        EXPECT_EQ(m["mCapality"], Value(20000));
        EXPECT_EQ(keys(m["mGeneralData"]), (Keys{"mAttribute", "mCapality", "mHeroid", "mLevel", "mSkills"}));
    }

    auto read = UnionDetail::decode(d);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->mMember.size(), 3u);
    EXPECT_EQ(read->mMember.at(b).mRoleName, "鲍");
    EXPECT_TRUE(read->mMember.at(a).mIsOnLine);
    EXPECT_TRUE(read->mMember.at(roleless).mGeneralData.isNil());
    EXPECT_EQ(herogrid::server::unionDetailDocument(*read), d) << "the reader keeps everything the server wrote";
}

// The guild list is kept in memory between messages. A file-backed server whose one
// player founds and leads guilds.
class KeptGuildList : public testing::Test {
protected:
    KeptGuildList() : options_(Harness::ephemeral(&clock_)) { options_.dataFile = dir_ / "server.db"; }

    std::unique_ptr<Harness> start() { return std::make_unique<Harness>(options_); }
    static void enterAnn(Harness& h) {
        h.enterNewRole("ann", "pw-ann", "安", 1);
        auto* p = h.server.store().player(h.server.store().findAccount("ann")->userId);
        p->record.mLevel = 20;
        p->record.mDiamond = 5000;
        h.take();
    }
    static void loginAnn(Harness& h) {
        h.net->Login("ann", "pw-ann");
        h.pump();
        h.net->EnterConfirm();
        h.pump();
        h.take();
    }
    static Value list(Harness& h) {
        return Harness::value(h.request(MSG_ID::protoGetUnionList, {}, true), MSG_ID::protoGetUnionList, 0);
    }
    // The row's text in the database file, read while no server holds it.
    std::string row() const { return rawSql(options_.dataFile, "SELECT doc FROM shared WHERE key = 'unions'"); }
    static std::string text(const Value& doc) {
        std::string out;
        herogrid::server::appendJson(out, doc);
        return out;
    }
    // What the kept list writes back, and what the store's document of the row holds.
    static std::string written(Harness& h) {
        return text(herogrid::server::guildListDocument(h.server.world().guilds().places()));
    }
    static std::string stored(Harness& h) { return text(h.server.store().readShared("unions")); }

    TempFolder dir_;
    int64_t clock_ = 1717243200;
    herogrid::server::ServerOptions options_;
};

// What a guild message changed is in the stored row once its answer is out, and a
// restart reads that row back whole, byte for byte: the change, a dissolved guild's hole
// and an entry this server cannot read.
TEST_F(KeptGuildList, AChangeSurvivesARestartByteForByte) {
    std::string changed;
    {
        auto h = start();
        enterAnn(*h);
        h->request(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)}, true);
        h->request(MSG_ID::protoDissolveUnion, {Value(1)}, true);
        h->request(MSG_ID::protoCreateUnion, {Value("乙会"), Value(20), Value(3000), Value(1)}, true);
        // An entry written by another hand, which this server cannot read.
        h->server.store().shared("unions").push(Value("旧的条目"));
        h->request(MSG_ID::protoModifyAnnounce, {Value("欢迎"), Value(2)}, true);
        changed = stored(*h);
        EXPECT_EQ(changed, written(*h)) << "the row's document holds the change once it is answered";
    }
    const std::string saved = row();
    EXPECT_EQ(saved, changed);
    ASSERT_NE(saved.find("欢迎"), std::string::npos) << saved;
    ASSERT_NE(saved.find("旧的条目"), std::string::npos) << saved;
    {
        auto h = start();
        loginAnn(*h);
        Value l = list(*h);
        ASSERT_EQ(l.size(), 3u) << l.toString();
        EXPECT_EQ(l[1]["mUnionID"], Value(0));
        EXPECT_EQ(l[2]["mUnionName"], Value("乙会"));
        EXPECT_EQ(l[2]["mAnnounce"], Value("欢迎"));
        EXPECT_EQ(l[3]["mUnionID"], Value(0));
        EXPECT_EQ(written(*h), saved) << "read back typed, the list writes the very text it was read from";
        h->request(MSG_ID::protoModifyAnnounce, {Value("再见"), Value(2)}, true);
    }
    std::string expected = saved;
    expected.replace(expected.find("欢迎"), std::string("欢迎").size(), "再见");
    EXPECT_EQ(row(), expected) << "a later change leaves the rest of the row as it was";
}

// A guild change whose commit fails is undone as a player's change is, with every change
// handled after it: nothing of them is answered, the guild messages see the list as the
// disk holds it, and the same changes are made once the disk takes writes again.
TEST_F(KeptGuildList, AChangeWhoseCommitFailsIsUndoneAsAPlayersIs) {
    auto h = start();
    enterAnn(*h);
    h->request(MSG_ID::protoCreateUnion, {Value("甲会"), Value(20), Value(3000), Value(1)}, true);
    h->request(MSG_ID::protoModifyAnnounce, {Value("第一"), Value(1)}, true);
    const std::string saved = stored(*h);
    auto wal = options_.dataFile;
    wal += "-wal";
    {
        herogrid::test::FullJournal full(wal);
        ASSERT_TRUE(full.holds());
        // One turn each, all there before the server looks: the notice is committed
        // first, the guild opened to all and the list read while that commit is on its
        // way.
        h->net->Send2Center(0, MSG_ID::protoModifyAnnounce, {Value("第二"), Value(1)});
        h->net->Send2Center(0, MSG_ID::protoSetAutoJoin, {Value(1), Value(true)});
        h->net->Send2Center(0, MSG_ID::protoGetUnionList, {});
        for (int i = 0; i < 2000 && !h->net->isIdle(); ++i) {
            h->net->poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        h->pump();
    }
    // The read is answered only if it was handled after the failure was taken in, and
    // then it shows what the disk holds.
    const auto es = h->take();
    if (const auto* l = Harness::find(es, MSG_ID::protoGetUnionList)) {
        EXPECT_EQ(l->values().at(0)[1]["mAnnounce"], Value("第一")) << "the read showed an undone change";
        EXPECT_EQ(l->values().at(0)[1]["mAutoJoin"], Value(false)) << "the read showed an undone change";
    }
    EXPECT_TRUE(h->logContains("could not be saved")) << h->logCapture.all();
    EXPECT_EQ(stored(*h), saved);
    const auto& kept = h->server.world().guilds().places();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].guild.mAnnounce, "第一") << "the kept list is not left ahead of the disk";
    EXPECT_FALSE(kept[0].guild.mAutoJoin);
    EXPECT_EQ(written(*h), saved);

    loginAnn(*h);
    h->request(MSG_ID::protoModifyAnnounce, {Value("第二"), Value(1)}, true);
    h->request(MSG_ID::protoSetAutoJoin, {Value(1), Value(true)}, true);
    Value l = list(*h);
    EXPECT_EQ(l[1]["mAnnounce"], Value("第二"));
    EXPECT_EQ(l[1]["mAutoJoin"], Value(true));
    const std::string changed = written(*h);
    h.reset();
    EXPECT_EQ(row(), changed);
}

}  // namespace
