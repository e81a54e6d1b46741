// The arena built over a context of its own: the ranking tab's request goes to the center
// server through its link and its reply is read against its tables, and a purchase of
// challenges lands in its mirror and on the screen, never in the game's.
#include "arenaprotocol.h"
#include "engine/ui/ListView.h"
#include "game/ui/ContextFixture.h"
#include "ui/pvp/PvpLayer.h"

namespace arenatest {
namespace {

using engine::Value;

// Opens the arena with a hand-built record over the fixture's own player mirror, tables and link.
// Each test triggers a request, looks at what the link recorded, feeds the reply back through the
// same link, and then reads the mirror and the screen. The global game mirror serves only as a
// control that has to stay as it was.
Value row(const char* name, int64_t rank) {
    return Value(Value::List{Value(name), Value(rank), Value(3000), Value(2), Value(20)});
}

// The value under mFraction is the hero id that is looked up in the hero table, which decides
// whether the row is shown.
Value boardRow(const char* name, int64_t hero, int64_t power) {
    Value v(Value::Map{});
    v.set("mName", Value(name));
    v.set("mFraction", Value(hero));
    v.set("mCapality", Value(power));
    v.set("mLevel", Value(30));
    return v;
}

class ArenaInContext : public screentest::InContext {
protected:
    // The base set-up runs first, then the mirror is filled before any screen opens: 2 challenges
    // left, 3 purchases left and diamonds enough for one to be sent.
    void SetUp() override {
        InContext::SetUp();
        data.BMAIN_SCENE = true;
        data.USER_MSG->mRoleName = "勇者";
        data.USER_MSG->mPvpDekaronNum = 2;
        data.USER_MSG->mPvpDekaronCount = 3;
        data.USER_MSG->mDiamond = 200;
    }
    std::shared_ptr<PvpLayer> open() {
        Value record(Value::Map{});
        record.set("rank", Value(3));
        // The player's row stands first although its rank is the worst of the three; create() is
        // given the list with the own row already in front.
        record.set("msg", Value(Value::List{row("勇者", 3), row("甲", 1), row("乙", 2)}));
        return show(PvpLayer::create(record, context));
    }
};

TEST_F(ArenaInContext, TheRankingTabAsksTheCenterServerAndShowsTheRowsItsTablesKnow) {
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 3u);
    EXPECT_TRUE(harness.findText("今日剩余挑战次数2"));

    ASSERT_TRUE(harness.tap(*screen->tabButton(PvpLayer::Tab::Ranking)));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoLoadRankingList);
    EXPECT_TRUE(link->sent[0].center);
    EXPECT_EQ(link->sent[0].values, (Value::List{Value(2)}));
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Challenge) << "the tab changes with the reply";

    // Both premises are checked up front, so a change in the shipped tables fails here and not as
    // a puzzling list of places below.
    ASSERT_NE(tables()->HeroInfo.find(2), nullptr);
    ASSERT_EQ(tables()->HeroInfo.find(987654), nullptr);
    // After the success flag the reply repeats the 2 that was asked for, then brings the rows.
    ASSERT_TRUE(link->answer(MSG_ID::protoLoadRankingList,
                             {true, 2, Value(Value::List{boardRow("甲", 2, 5000), boardRow("无名", 987654, 10),
                                                         boardRow("乙", 2, 4000)})}));
    harness.step();
    EXPECT_EQ(screen->currentTab(), PvpLayer::Tab::Ranking);
    auto list = std::dynamic_pointer_cast<engine::ListView>(screen->content()->getChildByName("ranking"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> places;
    for (const auto& item : list->getItems()) places.push_back(item->getName());
    // The row of a hero the tables lack is left out; the others keep the places sent.
    EXPECT_EQ(places, (std::vector<std::string>{"place1", "place3"}));
    EXPECT_TRUE(harness.hasTextContaining("甲"));
    EXPECT_FALSE(harness.hasTextContaining("无名"));
}

TEST_F(ArenaInContext, ABoughtChallengeCountLandsInItsMirrorAndOnTheScreen) {
    // A copy, and optional because the game's mirror may hold no player when this test runs.
    const std::optional<PlayerRecord> gamePlayer = gameData.USER_MSG;
    auto screen = open();
    auto buy = std::dynamic_pointer_cast<engine::Button>(screen->content()->getChildByName("buy"));
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(harness.tap(*buy));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoPvpDekaronCountBuy);
    // Unlike the ranking request, a purchase does not go to the center server.
    EXPECT_FALSE(link->sent[0].center);
    EXPECT_TRUE(link->sent[0].values.empty());

    size_t hints = hintsShown();
    // The first value is the new count itself, not an amount to add: 2 becomes 4, not 6. The
    // second, 1, confirms the purchase.
    ASSERT_TRUE(link->answer(MSG_ID::protoPvpDekaronCountBuy, {4, 1}));
    harness.step();
    EXPECT_EQ(data.USER_MSG->mPvpDekaronNum, 4);
    EXPECT_EQ(screen->challengesLeft(), 4);
    EXPECT_TRUE(harness.findText("今日剩余挑战次数4"));
    EXPECT_EQ(hintsShown(), hints + 1);
    EXPECT_EQ(gameData.USER_MSG.has_value(), gamePlayer.has_value()) << "the game's mirror is not touched";
    if (gamePlayer) {
        EXPECT_EQ(gameData.USER_MSG->mPvpDekaronNum, gamePlayer->mPvpDekaronNum);
    }
}

TEST_F(ArenaInContext, AFailedPurchaseChangesNothing) {
    auto screen = open();
    // Called directly, without the button, since only the handling of the reply matters here.
    screen->PvpDekaronCountBuy();
    ASSERT_EQ(link->sent.size(), 1u);
    size_t hints = hintsShown();
    // A lone false stands where the count would be; it must not be read as a count of 0, so the 2
    // from the set-up stays.
    ASSERT_TRUE(link->answer(MSG_ID::protoPvpDekaronCountBuy, {false}));
    EXPECT_EQ(data.USER_MSG->mPvpDekaronNum, 2);
    EXPECT_EQ(screen->challengesLeft(), 2);
    EXPECT_EQ(hintsShown(), hints + 1) << "the refusal is said";
}

}  // namespace
}  // namespace arenatest
