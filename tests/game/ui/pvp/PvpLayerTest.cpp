// The arena: the rows as the key opens them (own row first by position, sorted by rank),
// the award each row shows from the table at the shipped ranks, the challenge and
// purchase checks and replies, a fight reply without a line-up, the count the result
// reply brings back after a fight and the reload when the battle is gone, the ranking
// tab, and the exchange with its sold-out cells and a reply naming a foreign key.
#include "game/ui/ArenaFixture.h"
#include "rules/Arena.h"
#include "rules/BattleResult.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/ui/Button.h"
#include "game/ui/mail/MailTestData.h"
#include "ui/pvp/PvpLayer.h"
#include "ui/rank/RankRows.h"

namespace arenatest {
namespace {

Value row(const char* name, int64_t rank, int64_t power = 3000, int64_t hero = 2, int64_t level = 20) {
    return list({Value(name), Value(rank), Value(power), Value(hero), Value(level)});
}

Value buyCounts(int64_t each) {
    Value counts(Value::Map{});
    for (int n = 1; n <= 16; ++n) counts.set(PvpLayer::exchangeKey(n), Value(each));
    return counts;
}

class PvpTest : public ArenaTest {
protected:
    void enter(std::initializer_list<std::pair<const char*, Value>> extra = {}) {
        Value p = playerRecord({{"mPvpDekaronNum", 5}, {"mPvpDekaronCount", 3}, {"mDiamond", 200}, {"mPrestige", 400},
                                {"mPvpBuyItemCount", buyCounts(1)}});
        for (const auto& [name, v] : extra) p.set(name, v);
        enterMainScene(p);
    }
    // Opens the arena through its key with the server's rows (the key adds the own row).
    std::shared_ptr<PvpLayer> open(int64_t ownRank, Value::List rows) {
        openui("pvp_ui");
        EXPECT_EQ(lastSent(MSG_ID::protoLoadArena), (Value::List{Value(0)}));
        deliver(MSG_ID::protoLoadArena, {record({{"rank", ownRank}, {"msg", Value(std::move(rows))}})});
        return slot<PvpLayer>();
    }
    std::shared_ptr<PvpLayer> openDefault() {
        return open(6, {row("甲", 1), row("乙", 2), row("丙", 3), row("丁", 4), row("戊", 5)});
    }
    static engine::ButtonPtr challengeOf(const engine::NodePtr& plate) {
        return plate ? std::dynamic_pointer_cast<engine::Button>(plate->getChildByName("challenge")) : nullptr;
    }
    // The amounts a row shows after its award caption, in drawing order.
    static std::vector<std::string> awardTexts(const engine::NodePtr& plate) {
        std::vector<std::string> out;
        auto award = plate ? plate->getChildByName("award") : nullptr;
        if (!award) return out;
        for (const auto& child : award->getChildren())
            if (auto text = child->readableText()) out.push_back(*text);
        return out;
    }
};

TEST_F(PvpTest, RowsAreSortedByRankAndTheOwnRowIsTheOneTheKeyPutFirst) {
    enter();
    // An opponent may share the player's name; only the key's own row goes without a button.
    auto screen = open(3, {row("丙", 5), row("勇者", 1), row("乙", 2), row("丁", 4)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Challenge);
    std::vector<int64_t> ranks;
    for (const auto& r : screen->rows()) ranks.push_back(r.rank);
    EXPECT_EQ(ranks, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    for (size_t i = 0; i < 5; ++i) {
        auto plate = screen->rowNode(i);
        ASSERT_NE(plate, nullptr) << i;
        EXPECT_EQ(challengeOf(plate) == nullptr, i == 2) << "row " << i;
    }
    EXPECT_EQ(screen->rowNode(0)->getPosition(), engine::Vec2(384, 910));
    EXPECT_EQ(screen->rowNode(1)->getPosition(), engine::Vec2(384, 785));
    EXPECT_EQ(screen->rowNode(4)->getPosition(), engine::Vec2(384, 425));
    EXPECT_TRUE(boot.harness().findText("今日剩余挑战次数5"));
}

TEST_F(PvpTest, EachRowShowsTheAwardOfItsRankAndNeverBelowZero) {
    enter();
    // Rows at the shipped ranks against an own rank of 2001.
    auto screen = open(2001, {row("甲", 3), row("乙", 10), row("丙", 11), row("丁", 500), row("戊", 3000)});
    ASSERT_NE(screen, nullptr);
    const std::vector<std::vector<std::string>> want = {
        {"900", "900", "900"},  // rank 3
        {"550", "550", "550"},  // rank 10
        {"24", "24", "24"},     // rank 11, by the formula
        {"24", "24", "24"},     // rank 500
        {},                     // the own rank 2001: beyond 1500, nothing
        {"10"},                 // ranked worse than the player: prestige only
    };
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(awardTexts(screen->rowNode(i)), want[i]) << "row " << i;
    for (int64_t rank : {1, 2, 10, 11, 499, 500, 501, 1000, 1001, 1500, 1501, 2001, 5000, 100000})
        for (int64_t own : {1, 500, 2001, 100000}) {
            ArenaAward a = PvpLayer::awardOf(own, rank);
            EXPECT_GE(a.sw, 0) << own << " vs " << rank;
            EXPECT_GE(a.zs, 0) << own << " vs " << rank;
            EXPECT_GE(a.jb, 0) << own << " vs " << rank;
        }
    // The one expression of the table, evaluated where it would go below 0.
    auto formula = RankFormula::compile("math.floor((1000-rank)/500)*8+16");
    ASSERT_TRUE(formula);
    EXPECT_LT(formula->evaluate(3000), 0);
    EXPECT_EQ(formula->amount(3000), 0);
}

TEST_F(PvpTest, TheChallengeAndPurchaseChecksComeInOrder) {
    struct Case {
        const char* name;
        int64_t challenges, purchases, diamonds;
        int hint;  // of the buy button
    } cases[] = {
        {"no purchases left, diamonds enough", 0, 0, arena::kChallengePrice, 287},
        {"purchases left, one diamond short of the price", 0, 2, arena::kChallengePrice - 1, 285},
    };
    for (const Case& c : cases) {
        enter({{"mPvpDekaronNum", c.challenges}, {"mPvpDekaronCount", c.purchases}, {"mDiamond", c.diamonds}});
        auto screen = openDefault();
        ASSERT_NE(screen, nullptr) << c.name;
        boot.forget();
        ASSERT_TRUE(tap(challengeOf(screen->rowNode(0)))) << c.name;
        EXPECT_TRUE(hinted(errorText(284))) << c.name;
        EXPECT_EQ(sends(MSG_ID::protoFight), 0u) << c.name;
        ASSERT_TRUE(tap(screen->content()->getChildByName("buy"))) << c.name;
        EXPECT_TRUE(hinted(errorText(c.hint))) << c.name;
        EXPECT_EQ(sends(MSG_ID::protoPvpDekaronCountBuy), 0u) << c.name;
    }
}

TEST_F(PvpTest, APurchaseTheServerConfirmsShowsTheCountFromTheReply) {
    enter({{"mPvpDekaronNum", 0}});
    auto screen = openDefault();
    for (const Value::List& refused : {Value::List{Value(1), Value(0)}, Value::List{Value(false)}, Value::List{Value("x"), Value(1)}}) {
        boot.forget();
        screen->PvpDekaronCountBuy();
        deliver(MSG_ID::protoPvpDekaronCountBuy, refused);
        EXPECT_TRUE(hinted(errorText(289))) << Value(refused).toString();
        EXPECT_EQ(player().mPvpDekaronNum, 0);
        EXPECT_EQ(screen->challengesLeft(), 0);
    }
    screen->PvpDekaronCountBuy();
    EXPECT_EQ(native().calls.back().op, "Send");
    deliver(MSG_ID::protoPvpDekaronCountBuy, {Value(1), Value(1)});
    EXPECT_TRUE(hinted(errorText(288)));
    EXPECT_EQ(player().mPvpDekaronNum, 1);
    EXPECT_EQ(screen->challengesLeft(), 1);
    EXPECT_TRUE(boot.harness().findText("今日剩余挑战次数1"));
    EXPECT_EQ(player().mDiamond, 200) << "the money push takes the diamonds";
}

TEST_F(PvpTest, AFightReplyWithoutALineUpStartsNoBattle) {
    enter();
    auto screen = openDefault();
    Value noLineUp = mailtest::arenaFightRecord(2);
    noLineUp.map().erase(Value::Key(std::string("mHeroData")));
    for (const Value::List& reply : {Value::List{Value(false)}, Value::List{}, Value::List{noLineUp}, Value::List{Value(Value::Map{})}}) {
        boot.forget();
        screen->pvpByRank(2);
        EXPECT_EQ(lastSent(MSG_ID::protoFight), (Value::List{Value(2), Value(1)}));
        deliver(MSG_ID::protoFight, reply);
        boot.step();
        EXPECT_TRUE(hinted("对手阵容获取失败，无法挑战")) << Value(reply).toString();
        EXPECT_EQ(scenes(), 1u);
        EXPECT_EQ(COMBAT_DATA.combat_type, 1);
        EXPECT_FALSE(COMBAT_DATA.pvpMsg);
    }
    ASSERT_TRUE(tap(challengeOf(screen->rowNode(1))));
    EXPECT_EQ(COMBAT_DATA.pvp_rank, 2);
    deliver(MSG_ID::protoFight, {mailtest::arenaFightRecord(2)});
    boot.step();
    EXPECT_EQ(COMBAT_DATA.combat_type, 3);
    ASSERT_TRUE(COMBAT_DATA.pvpMsg);
    EXPECT_EQ(scenes(), 2u) << "the battle scene is pushed";
    EXPECT_EQ(player().mPvpDekaronNum, 5) << "the screen lowers no count";
}

TEST_F(PvpTest, AfterAFightTheArenaReloadsWithTheCountTheResultBrought) {
    enter();
    auto screen = openDefault();
    COMBAT_DATA.pvp_rank = 4;
    cover();
    ASSERT_TRUE(Global::instance().CallManger->isRegister(PvpLayer::kEvent)) << "kept across the cover";
    // A won fight: the result reply carries the count left.
    const battleresult::ResultReport* report = battleresult::resultReportOf(3);
    ASSERT_NE(report, nullptr);
    Value award = record({{"sw", 10}, {"zs", 0}, {"jb", 0}});
    ASSERT_TRUE(report->accepted(battleresult::FoughtBattle::current(), 3, {Value(3), award}));
    apply(PvpLayer::kEvent);
    EXPECT_EQ(player().mPvpDekaronNum, 3);
    EXPECT_TRUE(screen->reloadMarked());
    EXPECT_EQ(sends(MSG_ID::protoLoadArena), 1u) << "nothing reloads while covered";
    uncover();
    EXPECT_EQ(sends(MSG_ID::protoLoadArena), 2u) << "the reload asks for a fresh list";
    deliver(MSG_ID::protoLoadArena, {record({{"rank", 4}, {"msg", list({row("甲", 1), row("乙", 2), row("丙", 3), row("戊", 5)})}})});
    auto fresh = slot<PvpLayer>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, screen);
    EXPECT_FALSE(fresh->reloadMarked());
    EXPECT_EQ(fresh->ownRank(), 4);
    EXPECT_TRUE(boot.harness().findText("今日剩余挑战次数3"));
    ASSERT_TRUE(Global::instance().CallManger->isRegister(PvpLayer::kEvent)) << "the new screen keeps its handler";

    // A lost fight has no reply: one challenge is spent all the same, never below 0.
    report->lost(battleresult::FoughtBattle::current());
    EXPECT_EQ(player().mPvpDekaronNum, 2);
    player().mPvpDekaronNum = 0;
    report->lost(battleresult::FoughtBattle::current());
    EXPECT_EQ(player().mPvpDekaronNum, 0);
    // A result reply with a count that is no count leaves it.
    player().mPvpDekaronNum = 2;
    ASSERT_TRUE(report->accepted(battleresult::FoughtBattle::current(), 3, {Value("many"), award}));
    EXPECT_EQ(player().mPvpDekaronNum, 2);

    openui("home");
    EXPECT_FALSE(Global::instance().CallManger->isRegister(PvpLayer::kEvent)) << "gone with its screen";
}

TEST_F(PvpTest, TheRankingTabShowsTheArenaBoardInTheOrderSent) {
    enter();
    auto screen = openDefault();
    ASSERT_TRUE(tap(screen->tabButton(PvpLayer::Tab::Ranking)));
    EXPECT_EQ(lastSent(MSG_ID::protoLoadRankingList), (Value::List{Value(2)}));
    // A false state leaves the challenge tab.
    deliver(MSG_ID::protoLoadRankingList, {Value(false), Value(2), Value(), Value("err")});
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Challenge);
    screen->askRanking();
    Value::List rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(record({{"mName", "名" + std::to_string(i)}, {"mLevel", 10}, {"mFraction", 1}, {"mCapality", 900 - i}}));
    deliver(MSG_ID::protoLoadRankingList, {Value(true), Value(2), Value(rows), Value("")});
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Ranking);
    EXPECT_TRUE(boot.harness().findText("名1"));
    EXPECT_TRUE(boot.harness().hasTextContaining("排名:4"));
    EXPECT_EQ(screen->rowNode(0), nullptr) << "the challenge rows are gone";
    ASSERT_TRUE(tap(screen->tabButton(PvpLayer::Tab::Challenge)));
    EXPECT_NE(screen->rowNode(0), nullptr);
}

TEST_F(PvpTest, TheExchangeSellsWhatIsLeftAndIgnoresAForeignKey) {
    Value counts = buyCounts(1);
    counts.set("ID_11", Value(3));
    counts.set("ID_12", Value(0));
    enter({{"mPvpBuyItemCount", counts}, {"mPrestige", 200}});
    auto screen = openDefault();
    ASSERT_TRUE(tap(screen->tabButton(PvpLayer::Tab::Exchange)));
    ASSERT_EQ(screen->currentTab(), PvpLayer::Tab::Exchange);
    for (int n = 1; n <= 16; ++n) ASSERT_NE(screen->exchangeCell(n), nullptr) << n;
    EXPECT_NE(screen->exchangeCell(12)->getChildByName("soldOut"), nullptr);
    EXPECT_EQ(screen->exchangeCell(12)->getChildByName("buy"), nullptr);
    EXPECT_NE(screen->exchangeCell(11)->getChildByName("buy"), nullptr);

    // Entry 1 costs 1000: not enough prestige, nothing sent.
    boot.forget();
    ASSERT_TRUE(tap(screen->exchangeCell(1)->getChildByName("buy")));
    EXPECT_TRUE(hinted(errorText(281)));
    EXPECT_EQ(sends(MSG_ID::protoDuihuanShengWang), 0u);
    // Entry 11 costs exactly the 200 the player has.
    ASSERT_TRUE(tap(screen->exchangeCell(11)->getChildByName("buy")));
    EXPECT_EQ(lastSent(MSG_ID::protoDuihuanShengWang), (Value::List{Value("ID_11"), Value(2)}));
    deliver(MSG_ID::protoDuihuanShengWang, {Value("ID_11"), Value(0)});
    player().mPrestige = 1000;
    screen->exchange(3);
    EXPECT_EQ(lastSent(MSG_ID::protoDuihuanShengWang), (Value::List{Value("ID_3"), Value(1)})) << "equipment is kind 1";
    deliver(MSG_ID::protoDuihuanShengWang, {Value("ID_3"), Value(0)});
    player().mPrestige = 200;

    // A reply naming a key the tab does not offer changes nothing.
    boot.forget();
    screen->exchange(11);
    deliver(MSG_ID::protoDuihuanShengWang, {Value("ID_99"), Value(1)});
    EXPECT_FALSE(hinted(errorText(291)));
    EXPECT_FALSE(player().mPvpBuyItemCount.contains("ID_99"));
    EXPECT_EQ(player().mPvpBuyItemCount["ID_11"], 3);
    // A refusal neither.
    screen->exchange(11);
    deliver(MSG_ID::protoDuihuanShengWang, {Value("ID_11"), Value(0)});
    EXPECT_TRUE(hinted(errorText(292)));
    EXPECT_EQ(player().mPvpBuyItemCount["ID_11"], 3);
    // The confirmed one lowers the entry the reply names and rebuilds the tab.
    screen->exchange(11);
    deliver(MSG_ID::protoDuihuanShengWang, {Value("ID_11"), Value(1)});
    EXPECT_TRUE(hinted(errorText(291)));
    EXPECT_EQ(player().mPvpBuyItemCount["ID_11"], 2);
    EXPECT_EQ(player().mPrestige, 200) << "the prestige push lowers prestige, not the screen";
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Exchange);
}

}  // namespace
}  // namespace arenatest
