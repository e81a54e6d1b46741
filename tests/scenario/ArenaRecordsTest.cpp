// The arena's answers as the local server writes them from its own records, read back by
// the client's own readers: the challenge list through the key that adds the own row and
// the screen that keeps its rows, the opponent's line-up through the fight reply's
// decoder, the award through the result screen's amounts, and the board rows through the
// ranking boards' readers. Every field comes back as it was written, and nothing is
// dropped; a field the client keeps less of (a partner's skill experience, the line-up's
// rank) is what the client keeps of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "combatFinish/FinishFrame.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "server/ArenaDocs.h"
#include "support/GameBoot.h"
#include "support/LogCapture.h"
#include "ui/pvp/ArenaList.h"
#include "ui/pvp/PvpLayer.h"
#include "ui/rank/RankRows.h"

namespace {

using engine::Value;
namespace server = herogrid::server;

std::vector<int64_t> attributes(int64_t first) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < 14; ++i) out.push_back(first + 7 * i);
    return out;
}

std::vector<double> reals(const std::vector<int64_t>& whole) { return {whole.begin(), whole.end()}; }

class ArenaRecords : public testing::Test {
protected:
    herogrid::test::GameBoot boot_;
};

TEST_F(ArenaRecords, TheChallengeListComesBackAsWrittenWithTheOwnRowFirst) {
    ASSERT_TRUE(boot_.booted());
    server::ArenaList list;
    list.rank = 7;
    list.msg = {{"挑战者1", 1, 30000, 1, 30}, {"安", 3, 5400, 2, 18}, {"挑战者9", 9, 0, 4, 26}};
    PlayerRecord player;
    player.mRoleName = "米拉";
    player.heroid = 3;
    player.mLevel = 12;
    auto shown = arena::listWithOwnRow({records::encode(list)}, &player, 4321);
    ASSERT_TRUE(shown);
    auto screen = PvpLayer::create(*shown);
    const auto& rows = screen->rows();
    ASSERT_EQ(rows.size(), list.msg.size() + 1) << "no row dropped";
    std::vector<PvpLayer::Row> want = {{{"米拉", 7, 4321, 3, 12}, true}};
    for (const auto& r : list.msg) want.push_back({r, false});
    // The screen shows them by rank.
    std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].name, want[i].name);
        EXPECT_EQ(rows[i].rank, want[i].rank);
        EXPECT_EQ(rows[i].power, want[i].power);
        EXPECT_EQ(rows[i].hero, want[i].hero);
        EXPECT_EQ(rows[i].level, want[i].level);
        EXPECT_EQ(rows[i].own, want[i].own);
    }
}

// A player's line-up (equipped leader skills, partners whose one skill carries its
// experience and no equipped flag) and a challenger's (partners' skills at no experience).
TEST_F(ArenaRecords, TheOpponentsLineUpComesBackAsWritten) {
    ASSERT_TRUE(boot_.booted());
    server::ArenaFight player;
    player.mArenaID = 4;
    player.mHeroData = {"安", 2, 18, {{"ID_2"}, {"ID_5"}}, attributes(40), 5};
    SkillRecord trained{"ID_18", 350};
    player.mGeneralData = {{11, 17, trained, attributes(30), 1}, {12, 9, SkillRecord{"ID_19", 0}, attributes(20), 9}};
    server::ArenaFight challenger;
    challenger.mArenaID = 50;
    challenger.mHeroData = {"挑战者50", 2, 5, {{"ID_3"}}, attributes(25), 5};
    challenger.mGeneralData = {{7, 5, SkillRecord{"ID_7", 0}, attributes(25), 1}};
    for (const server::ArenaFight* sent : {&player, &challenger}) {
        SCOPED_TRACE(sent->mHeroData.mName);
        const Value wire = records::encode(*sent);
        EXPECT_EQ(wire["mArenaID"], Value(sent->mArenaID)) << "the rank goes out beside the line-up";
        EXPECT_EQ(wire["mGeneralData"][1]["mSkills"].size(), 2u) << "key and experience";
        auto read = ArenaFightRecord::decode(wire);
        ASSERT_TRUE(read) << wire.toString();
        const auto& leader = sent->mHeroData;
        EXPECT_EQ(read->mHeroData.mName, leader.mName);
        EXPECT_EQ(read->mHeroData.mFraction, leader.mFraction);
        EXPECT_EQ(read->mHeroData.mLevel, leader.mLevel);
        std::vector<std::string> keys;
        for (const auto& s : leader.mSkill) keys.push_back(s.key);
        EXPECT_EQ(read->mHeroData.mSkill, keys);
        EXPECT_EQ(read->mHeroData.mAttribute, reals(leader.mAttribute));
        EXPECT_EQ(read->mHeroData.mPos, leader.mPos);
        ASSERT_EQ(read->mGeneralData.size(), sent->mGeneralData.size());
        for (size_t i = 0; i < sent->mGeneralData.size(); ++i) {
            const auto& p = sent->mGeneralData[i];
            const auto& got = read->mGeneralData[i];
            EXPECT_EQ(got.mHeroid, p.mHeroid);
            EXPECT_EQ(got.mLevel, p.mLevel);
            EXPECT_EQ(got.mSkills, std::vector<std::string>{p.mSkills.key}) << "the key the battle casts";
            EXPECT_EQ(got.mAttribute, reals(p.mAttribute));
            EXPECT_EQ(got.mId, p.mId);
        }
    }
}

TEST_F(ArenaRecords, TheAwardAndTheBoardRowsComeBackAsWritten) {
    ASSERT_TRUE(boot_.booted());
    const Value award = records::encode(server::ArenaWinAward{{60, 5, 1200}});
    EXPECT_EQ(finishframe::amountOf(award, "sw"), 60);
    EXPECT_EQ(finishframe::amountOf(award, "zs"), 5);
    EXPECT_EQ(finishframe::amountOf(award, "jb"), 1200);

    if (!COMBAT_INFO.HeroInfo.find(1) || !COMBAT_INFO.HeroInfo.find(2)) GTEST_SKIP() << "no hero table in this tree";
    const std::vector<server::BoardRow> sent = {{"挑战者1", 30, 1, 30000, std::nullopt}, {"安", 18, 2, 5400, std::nullopt}};
    auto board = rankrows::decodeBoard(records::encode(sent), COMBAT_INFO);
    ASSERT_EQ(board.size(), sent.size()) << "no row dropped";
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(board[i].place, int64_t(i + 1));
        EXPECT_EQ(board[i].mName, sent[i].mName);
        EXPECT_EQ(board[i].mLevel, sent[i].mLevel);
        EXPECT_EQ(board[i].mFraction, sent[i].mFraction);
        EXPECT_EQ(board[i].mCapality, sent[i].mCapality);
    }

    server::BoardRow strongest = sent[1], first = sent[0];
    strongest.mType = 1;
    first.mType = 2;
    Value summary(Value::List{records::encode(strongest), records::encode(first),
                              records::encode(server::GuildSummaryRow{.mUnionName = "公会", .mLevel = 900})});
    auto rows = rankrows::decodeSummary(summary, COMBAT_INFO);
    ASSERT_EQ(rows.size(), 3u) << "no row dropped";
    EXPECT_EQ(rows[0].mType, 1);
    EXPECT_EQ(rows[0].mName, "安");
    EXPECT_EQ(rows[0].mFraction, 2);
    EXPECT_EQ(rows[0].mCapality, 5400);
    EXPECT_EQ(rows[1].mType, 2);
    EXPECT_EQ(rows[1].mName, "挑战者1");
    EXPECT_EQ(rows[2].mType, 3);
    EXPECT_EQ(rows[2].mFraction, 1);
    EXPECT_EQ(rows[2].mUnionName, "公会");
    EXPECT_EQ(rows[2].mLevel, 900);
}

// The fields of a record's list one by one: its wire key (a name, or a place from 1 in
// a record written as a list) and whether the client needs it to read the record.
struct WireField {
    std::string name;
    int position = 0;
    bool needed = false;
};
template <class Record>
std::vector<WireField> wireFields() {
    std::vector<WireField> out;
    records::detail::eachField<Record>([&](const auto& f) {
        out.push_back({f.name ? f.name : "", f.position, f.required && !(f.flags & records::kServerOwn)});
    });
    return out;
}

Value& in(Value& record, const char* name) { return record.map().at(Value::Key(std::string(name))); }

// Takes the field away from a record as written: a named one is erased, a place in a
// list emptied.
void takeAway(Value& record, const WireField& f) {
    if (f.position) {
        ASSERT_TRUE(record.isList()) << record.toString();
        ASSERT_LE(size_t(f.position), record.size()) << f.position << " " << record.toString();
        record.list()[size_t(f.position - 1)] = Value();
    } else {
        ASSERT_TRUE(record.find(f.name)) << "written under the list's name: " << f.name << " " << record.toString();
        record.map().erase(Value::Key(f.name));
    }
}

// Every field of the line-up and of a challenge row, by the lists the server writes
// from, taken away one at a time: the client leaves the record out when it needs the
// field, and reads on without one it leaves to the server. A reader that named a field
// apart from the list would read on without it, or drop what it should read.
TEST_F(ArenaRecords, EveryFieldTheServerWritesIsTheOneTheClientReads) {
    ASSERT_TRUE(boot_.booted());
    server::ArenaFight sent;
    sent.mArenaID = 4;
    sent.mHeroData = {"安", 2, 18, {{"ID_2"}}, attributes(40), 5};
    sent.mGeneralData = {{11, 17, SkillRecord{"ID_18", 350}, attributes(30), 1}};
    const Value whole = records::encode(sent);
    ASSERT_TRUE(ArenaFightRecord::decode(whole));
    // Where each record of the line-up sits in what was written.
    struct Place {
        const char* what;
        std::vector<WireField> fields;
        std::function<Value&(Value&)> at;
    };
    using Fight = server::ArenaFight;
    auto leader = [](Value& w) -> Value& { return in(w, records::name(&Fight::mHeroData)); };
    auto partner = [](Value& w) -> Value& { return in(w, records::name(&Fight::mGeneralData)).list().at(0); };
    const Place places[] = {
        {"line-up", wireFields<Fight>(), [](Value& w) -> Value& { return w; }},
        {"leader", wireFields<server::ArenaLeader>(), leader},
        {"leader skill", wireFields<server::ArenaSkillKey>(),
         [&](Value& w) -> Value& { return in(leader(w), records::name(&server::ArenaLeader::mSkill)).list().at(0); }},
        {"partner", wireFields<server::ArenaPartner>(), partner},
        {"partner skill", wireFields<arena::PartnerSkill>(),
         [&](Value& w) -> Value& { return in(partner(w), records::name(&server::ArenaPartner::mSkills)); }},
    };
    for (const Place& place : places) {
        ASSERT_FALSE(place.fields.empty());
        for (const WireField& f : place.fields) {
            SCOPED_TRACE(std::string(place.what) + " " + f.name + std::to_string(f.position));
            Value wire = whole;
            takeAway(place.at(wire), f);
            herogrid::test::LogCapture log;
            EXPECT_EQ(ArenaFightRecord::decode(wire).has_value(), !f.needed) << wire.toString();
            EXPECT_EQ(log.contains("arena opponent dropped"), f.needed) << log.all();
        }
    }

    server::ArenaList list;
    list.rank = 7;
    list.msg = {{"挑战者1", 1, 30000, 1, 30}, {"安", 3, 5400, 2, 18}};
    for (const WireField& f : wireFields<server::ArenaOpponentRow>()) {
        SCOPED_TRACE(f.position);
        ASSERT_TRUE(f.needed);
        Value wire = records::encode(list);
        takeAway(in(wire, records::name(&arena::List::msg)).list().at(1), f);
        herogrid::test::LogCapture log;
        auto shown = arena::listWithOwnRow({wire}, nullptr, 10);
        ASSERT_TRUE(shown);
        auto screen = PvpLayer::create(*shown);
        ASSERT_EQ(screen->rows().size(), list.msg.size()) << "the own row and the one whole row stay";
        EXPECT_EQ(screen->rows()[0].name, "挑战者1");
        EXPECT_EQ(log.count("arena challenge row dropped"), 1u) << log.all();
    }
}

}  // namespace
