// The arena's answers as the local server writes them from its own records, read back by
// the client's own readers: the challenge list through the key that adds the own row and
// the screen that keeps its rows, the opponent's line-up through the fight reply's
// decoder, the award through the result screen's amounts, and the board rows through the
// ranking boards' readers. Every field comes back as it was written, and nothing is
// dropped; a field the client keeps less of (a partner's skill experience, the line-up's
// rank) is what the client keeps of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "combatFinish/FinishFrame.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "server/ArenaDocs.h"
#include "support/GameBoot.h"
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
    std::vector<PvpLayer::Row> want = {{"米拉", 7, 4321, 3, 12, true}};
    for (const auto& r : list.msg) want.push_back({r.name, r.rank, r.power, r.hero, r.level, false});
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

}  // namespace
