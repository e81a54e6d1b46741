// What a won battle pays when the server reads the client's design tables: a stage its
// MapInfo row (the equipment drop on the first clear only), a special challenge level
// its SpPveInfo row, an arena win the award by rank (never below 0) and a guild
// dungeon its UnionPveInfo row, through a real client on loopback.

#include "ClientFixture.h"

#include "arenaprotocol.h"
#include "rules/Campaign.h"
#include "server/Player.h"
#include "server/Rewards.h"
#include "server/Rules.h"

#include <tuple>

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::test::Event;
using herogrid::test::Harness;

class BattleRewards : public herogrid::test::ShippedDesignClient {
protected:
    BattleRewards()
        : ShippedDesignClient([](const herogrid::server::DesignTables& d) { return !d.combat().MapInfo.empty(); },
                              {"fighter", "pw-fighter", "战士"}) {}

    // The amounts of the money pushes for `field` in `es`.
    static std::vector<int64_t> money(const std::vector<Event>& es, const char* field) {
        std::vector<int64_t> out;
        for (const auto& e : es)
            if (e.messageId() == MSG_ID::protoObtainMoney && e.values().at(0) == Value(field))
                out.push_back(e.values().at(1).asInt());
        return out;
    }
    // The (kind, item id, count) of every bag push in `es`.
    static std::vector<std::tuple<int64_t, int64_t, int64_t>> items(const std::vector<Event>& es) {
        std::vector<std::tuple<int64_t, int64_t, int64_t>> out;
        for (const auto& e : es)
            if (e.messageId() == MSG_ID::protoObtainItem) {
                Value item = e.values().at(1);
                out.emplace_back(item["mType"].asInt(), item["mItemID"].asInt(), item["mItemNum"].asInt());
            }
        return out;
    }
    // The reply is the last message: every push came before it.
    static void expectReplyLast(const std::vector<Event>& es, int id) {
        ASSERT_FALSE(es.empty());
        EXPECT_EQ(es.back().messageId(), id);
    }
};

TEST_F(BattleRewards, AStagePaysItsRowAndDropsItsPieceOnTheFirstClearOnly) {
    const MapInfoRow* row = design().combat().MapInfo.find(1);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->DROP_ID.empty());
    int64_t piece = design().equipId(row->DROP_ID.front());
    ASSERT_GT(piece, 0);

    // The first clear, even with a single star, drops the row's piece.
    int64_t gold = player().record.mGold;
    auto es = send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)});
    expectReplyLast(es, MSG_ID::protoCombatFinish);
    Value reward = Harness::value(es, MSG_ID::protoCombatFinish, 0);
    EXPECT_EQ(reward["gold"], Value(int64_t(row->GLOD)));
    EXPECT_EQ(reward["exp"], Value(int64_t(row->EXP)));
    EXPECT_EQ(reward["equip"], Value(piece));
    EXPECT_EQ(money(es, "mGold"), std::vector<int64_t>{row->GLOD});
    EXPECT_EQ(player().record.mGold, gold + row->GLOD);
    EXPECT_EQ(items(es), (std::vector<std::tuple<int64_t, int64_t, int64_t>>{{1, piece, 1}}));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoObtainExp));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoGeneralExp));  // the fielded partners share it

    // A second clear, with three stars, pays the same money and experience and no piece.
    es = send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    reward = Harness::value(es, MSG_ID::protoCombatFinish, 0);
    EXPECT_EQ(reward["gold"], Value(int64_t(row->GLOD)));
    EXPECT_EQ(reward["exp"], Value(int64_t(row->EXP)));
    EXPECT_EQ(reward["equip"], Value(int64_t(0)));
    EXPECT_TRUE(items(es).empty());
    EXPECT_EQ(player().record.mMapData.starAt(1, 1), 3);
}

// The level-up list names every hero of the battle, leader first, with the levels each
// gained: 0 on a win that raised nobody, the leader's rise on one that raised it.
TEST_F(BattleRewards, AWinListsEveryHeroOfTheBattleWithTheLevelsItGained) {
    std::vector<Value> fighters{Value(player().leaderHero())};
    for (const auto& hero : player().heroes)
        if (hero.id >= 1 && hero.id <= 9) fighters.push_back(Value(hero.heroid));
    ASSERT_GE(fighters.size(), 2u) << "a new role fields partners";
    auto listed = [](const Value& upgrade) {
        std::vector<std::pair<Value, Value>> out;
        for (const auto& entry : upgrade.asList()) out.emplace_back(entry[1], entry[3]);
        return out;
    };
    auto expected = [&](int64_t leaderGain) {
        std::vector<std::pair<Value, Value>> out;
        for (size_t i = 0; i < fighters.size(); ++i) out.emplace_back(fighters[i], Value(i ? 0 : leaderGain));
        return out;
    };
    const MapInfoRow* row = design().combat().MapInfo.find(1);
    ASSERT_NE(row, nullptr);
    // The first stage pays a new role its second level, so the team is made a few levels
    // older for a win that raises nobody.
    const int64_t level = 5;
    player().record.mLevel = level;
    player().record.mExp = 0;
    for (auto& hero : player().heroes) {
        hero.Level = level;
        hero.Exp = 0;
    }
    ASSERT_EQ(player().level(), level);
    ASSERT_LT(row->EXP, campaign::expToNextLevel(level)) << "one win raises nobody at this level";

    auto es = send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    EXPECT_EQ(listed(Harness::value(es, MSG_ID::protoCombatFinish, 0)["upgrade"]), expected(0));
    EXPECT_FALSE(Harness::find(es, MSG_ID::protoLevelUp));

    // The leader one point short of its next level, the partners with no experience.
    player().record.mExp = campaign::expToNextLevel(level) - 1;
    for (auto& hero : player().heroes) hero.Exp = 0;
    es = send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    EXPECT_EQ(listed(Harness::value(es, MSG_ID::protoCombatFinish, 0)["upgrade"]), expected(1));
    EXPECT_EQ(player().level(), level + 1);
}

TEST_F(BattleRewards, EachStagePaysItsOwnRow) {
    // Stages 1 to 3 won in order: each pays its own row, not a formula of its index.
    for (int64_t stage = 1; stage <= 3; ++stage) {
        const MapInfoRow* row = design().combat().MapInfo.find(stage);
        ASSERT_NE(row, nullptr);
        auto es = send(MSG_ID::protoCombatFinish, {Value(stage), Value(1), Value(stage), Value(2)});
        Value reward = Harness::value(es, MSG_ID::protoCombatFinish, 0);
        EXPECT_EQ(reward["gold"], Value(int64_t(row->GLOD))) << stage;
        EXPECT_EQ(reward["exp"], Value(int64_t(row->EXP))) << stage;
        EXPECT_EQ(reward["equip"], Value(herogrid::server::stageFigures(design(), stage)->firstDrop)) << stage;
    }
}

// A sweep is paid by its stage row like the battles it stands for: every battle's gold
// and experience, and the row's piece, which the result lists as it gives it.
TEST_F(BattleRewards, ASweepPaysItsStageRowForEveryBattle) {
    const MapInfoRow* row = design().combat().MapInfo.find(2);
    ASSERT_NE(row, nullptr);
    int64_t piece = design().equipId(row->DROP_ID.front());
    ASSERT_GT(piece, 0);
    send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    send(MSG_ID::protoCombatFinish, {Value(2), Value(1), Value(2), Value(1)});
    int64_t gold = player().record.mGold;
    auto es = send(MSG_ID::protoSaoDang, {Value(2), Value(1), Value(2)});
    const Event* pushed = Harness::find(es, MSG_ID::protoSaoDangResult);
    ASSERT_TRUE(pushed);
    Value result = pushed->values().at(2);
    int64_t battles = campaign::kSweepBattles;
    EXPECT_EQ(result["gold"], Value(int64_t(row->GLOD) * battles));
    EXPECT_EQ(result["exp"], Value(int64_t(row->EXP) * battles));
    ASSERT_EQ(result["equip"].size(), 1u);
    EXPECT_EQ(result["equip"].asList().front()["mItemID"], Value(piece));
    EXPECT_EQ(player().record.mGold, gold + row->GLOD * battles);
    EXPECT_EQ(items(es), (std::vector<std::tuple<int64_t, int64_t, int64_t>>{{1, piece, 1}}));
}

// Idle battles fought while away pay a quarter of their stage row each: three hours after
// a win of stage 1, the login's result counts the battles of those hours at that rate.
TEST_F(BattleRewards, TheIdleResultAtLoginPaysItsStageRow) {
    const MapInfoRow* row = design().combat().MapInfo.find(1);
    ASSERT_NE(row, nullptr);
    send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    h_->net->Login("fighter", "pw-fighter");  // the server notes the departure
    h_->pump();
    h_->take();
    clock_ += 3 * 3600;
    h_->net->Login("fighter", "pw-fighter");
    h_->pump();
    h_->net->EnterConfirm();
    h_->pump();
    auto es = h_->take();
    const Event* idle = Harness::find(es, MSG_ID::protoSaoDangResult);
    ASSERT_TRUE(idle);
    Value result = idle->values().at(2);
    int64_t battles = 3 * herogrid::server::rules::kIdleBattlesPerHour;
    EXPECT_EQ(result["win"], Value(battles));
    EXPECT_EQ(result["gold"], Value(int64_t(row->GLOD) * battles / 4));
    EXPECT_EQ(result["exp"], Value(int64_t(row->EXP) * battles / 4));
    // Only the leader earns idle experience, and it is listed whether or not it rose.
    ASSERT_EQ(result["upgrade"].size(), 1u);
    EXPECT_EQ(result["upgrade"][1][1], Value(player().leaderHero()));
}

TEST_F(BattleRewards, AChallengeLevelPaysItsRow) {
    const SpPveInfoRow* row = design().combat().SpPveInfo.find(1);
    ASSERT_NE(row, nullptr);
    int64_t diamonds = player().record.mDiamond;
    auto es = send(MSG_ID::protoTiaoZhan, {Value(1)});
    expectReplyLast(es, MSG_ID::protoTiaoZhan);
    auto reply = Harness::replyOf(es, MSG_ID::protoTiaoZhan);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0], Value(2));  // highest level reached
    EXPECT_EQ(reply[1], Value(2));  // current level
    Value reward = reply[3];
    EXPECT_EQ(reward["gold"], Value(int64_t(row->GLOD)));
    EXPECT_EQ(reward["exp"], Value(int64_t(row->EXP)));
    EXPECT_EQ(money(es, "mDiamond"), std::vector<int64_t>{row->DIAMONDS});
    EXPECT_EQ(player().record.mDiamond, diamonds + row->DIAMONDS);
    // The goods: one triple and one bag push per GOODS_ID entry, with its GOODS_SUM.
    ASSERT_EQ(reward["equip"].size(), row->GOODS_ID.size());
    auto pushed = items(es);
    ASSERT_EQ(pushed.size(), row->GOODS_ID.size());
    for (size_t i = 0; i < row->GOODS_ID.size(); ++i) {
        int64_t prop = design().propId(row->GOODS_ID[i]);
        EXPECT_EQ(reward["equip"][i + 1][2], Value(prop)) << i;
        EXPECT_EQ(reward["equip"][i + 1][3], Value(int64_t(row->GOODS_SUM[i]))) << i;
        EXPECT_EQ(std::get<1>(pushed[i]), prop) << i;
    }
    // Only the current level can be won.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoTiaoZhan, {Value(1)}), MSG_ID::protoTiaoZhan),
              (kz::Args{Value(false)}));
}

TEST_F(BattleRewards, AnArenaWinPaysTheAwardOfTheOpponentsRank) {
    struct Case {
        const char* what;
        int64_t opponent;
        ArenaAward expected;  // with the shipped table
    } cases[] = {
        // A new player ranks 51, below the fifty challengers: rank 50 is better (kind 1,
        // ranks 11 to 100), and after taking it rank 51 is worse (kind 3).
        {"a better rank", 50, {24, 24, 24}},
        {"a worse rank", 51, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Harness::value(send(MSG_ID::protoFight, {Value(c.opponent), Value(1)}, true), MSG_ID::protoFight, 0),
                  Value(false));
        auto es = send(MSG_ID::protoResult, {Value(c.opponent), Value(true)}, true);
        expectReplyLast(es, MSG_ID::protoResult);
        Value award = Harness::value(es, MSG_ID::protoResult, 1);
        EXPECT_EQ(award["sw"], Value(c.expected.sw));
        EXPECT_EQ(award["zs"], Value(c.expected.zs));
        EXPECT_EQ(award["jb"], Value(c.expected.jb));
        const Event* prestige = Harness::find(es, MSG_ID::protoObtainPrestige);
        ASSERT_TRUE(prestige);
        EXPECT_EQ(prestige->values().at(0), Value(c.expected.sw));
        // An amount of 0 is not paid, so it sends no push either.
        EXPECT_EQ(money(es, "mDiamond"), c.expected.zs ? std::vector<int64_t>{c.expected.zs} : std::vector<int64_t>{});
        EXPECT_EQ(money(es, "mGold"), c.expected.jb ? std::vector<int64_t>{c.expected.jb} : std::vector<int64_t>{});
    }
}

TEST_F(BattleRewards, AnArenaAwardIsNeverBelowZero) {
    struct Case {
        int64_t own, opponent;
        ArenaAward expected;
    } cases[] = {
        {3000, 1200, {8, 8, 8}},   // kind 1, 1001 to 10000
        {3000, 1800, {0, 0, 0}},   // the formula gives 0
        {3000, 2100, {0, 0, 0}},   // the formula gives -8: nothing, never a charge
        {10000, 9999, {0, 0, 0}},  // far down the board: -128
        {50, 5, {800, 800, 800}},  // a single-rank row
        {5, 5000000, {0, 0, 0}},   // no row covers the rank
    };
    const auto& formula = design().combat().PvpAwardInfo.rowFor(1, 2100)->GOLD;
    ASSERT_LT(formula.evaluate(2100), 0) << "the shipped formula goes negative there";
    for (const auto& c : cases)
        EXPECT_EQ(herogrid::server::arenaWinAward(design(), c.own, c.opponent), c.expected)
            << c.own << " over " << c.opponent;
}

TEST_F(BattleRewards, AGuildDungeonPaysItsRow) {
    player().record.mLevel = 20;  // old enough to found a guild
    ASSERT_NE(Harness::value(send(MSG_ID::protoCreateUnion, {Value("公会")}), MSG_ID::protoCreateUnion, 0), Value(false));
    const UnionPveInfoRow* row = design().combat().UnionPveInfo.find(15);
    ASSERT_NE(row, nullptr);
    // A win below the dungeon's level is refused and leaves nothing behind.
    Value before = player().toDocument();
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUnionFight, {Value(15), Value(2)}), MSG_ID::protoUnionFight),
              (kz::Args{Value(false)}));
    EXPECT_EQ(player().toDocument(), before);
    player().record.mLevel = row->LEVEL;  // the dungeon's own level
    int64_t contribution = player().record.mUnionContribution;

    auto es = send(MSG_ID::protoUnionFight, {Value(15), Value(2)});
    expectReplyLast(es, MSG_ID::protoUnionFight);
    EXPECT_TRUE(Harness::replyOf(es, MSG_ID::protoUnionFight).empty());
    EXPECT_EQ(money(es, "mGold"), std::vector<int64_t>{row->GLOD});
    EXPECT_EQ(player().record.mUnionContribution, contribution + row->C_VALUE);
    auto pushed = items(es);
    ASSERT_EQ(pushed.size(), row->GOODS_ID.size());
    for (size_t i = 0; i < pushed.size(); ++i) EXPECT_EQ(std::get<1>(pushed[i]), design().propId(row->GOODS_ID[i]));

    // A loss pays nothing and answers nothing, but uses an attempt; the third is the last.
    EXPECT_TRUE(send(MSG_ID::protoUnionFight, {Value(15), Value(0)}).empty());
    EXPECT_FALSE(money(send(MSG_ID::protoUnionFight, {Value(15), Value(1)}), "mGold").empty());
    es = send(MSG_ID::protoUnionFight, {Value(15), Value(3)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoUnionFight), (kz::Args{Value(false)}));
    EXPECT_TRUE(money(es, "mGold").empty());
    // A dungeon the table lacks is refused.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUnionFight, {Value(16), Value(3)}), MSG_ID::protoUnionFight),
              (kz::Args{Value(false)}));
}

}  // namespace
