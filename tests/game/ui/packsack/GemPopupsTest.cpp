// The gem detail, upgrade and decomposition popups: the checks in their order (the top
// level, the count, the gold to the unit), replies that set only the popup's own stack
// and drop it at 0, refusals that leave the gem, a sale that waits for the server, and
// the goods tab of the screen they were opened from redrawn.
#include "game/ui/packsack/EquipFixture.h"

#include "ui/packsack/GemGrow.h"
#include "ui/packsack/GemSxLayer.h"
#include "ui/packsack/GemgFenjie.h"

namespace equiptest {
namespace {

// The tests keep one gem stack under key 5, open a popup on it by its screen key, tap a named
// button and deliver the server's reply by hand. What the reply did is then read from three
// places: the stack in gameData.PACKS_MSG, the popup's parent (null once it has closed) and the
// recorded redraw events.
class GemPopupsTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // Both events are recorded because an accepted reply has to raise the two of them,
        // "showgoodss" before "showgoodsss"; the tests compare names and order.
        recordEvents({"showgoodss", "showgoodsss"});
    }
    // Another name for the inherited record, not a copy, so clearing redrawn clears what the
    // fixture collected.
    std::vector<std::string>& redrawn = applied;
};

TEST_F(GemPopupsTest, TheDetailLeadsOnAndSellsOnTheServersWord) {
    auto gems = putGems(5, 2, 1);
    open("gemshuxing", {int64_t(5), gems});
    auto p = popup<GemSxLayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(shows("分解宝石可以获得低级宝石2个"));
    ASSERT_TRUE(tap(p->named("sell")));
    // The key travels inside a list even for a single stack, the same form that a sale of several
    // keys takes.
    EXPECT_EQ(lastSent(MSG_ID::protoSellItem), (kz::Args{Value(Value::List{Value(5)})}));
    EXPECT_EQ(gems->mItemNum, 1) << "nothing goes before the server says so";
    deliver(MSG_ID::protoSellItem, {0});
    EXPECT_TRUE(hinted(failureText()));
    EXPECT_EQ(gameData.PACKS_MSG.count(5), 1u);
    ASSERT_TRUE(tap(p->named("sell")));
    deliver(MSG_ID::protoSellItem, {1});
    EXPECT_EQ(gameData.PACKS_MSG.count(5), 0u) << "the last gem takes its stack with it";
    EXPECT_EQ(p->getParent(), nullptr);
    // The record is not cleared after the refusal above, so exactly one pair also shows that the
    // refused sale redrew nothing.
    EXPECT_EQ(redrawn, (std::vector<std::string>{"showgoodss", "showgoodsss"}));

    // Each button has to close the detail and put its own popup on the scene. The sale above
    // removed stack 5, so every pass fills it again before opening.
    for (auto [button, type] : {std::pair{"upgrade", "GemGrow"}, std::pair{"decompose", "GemFenjie"}}) {
        SCOPED_TRACE(button);
        putGems(5, 2, 3);
        open("gemshuxing", {int64_t(5), gameData.PACKS_MSG[5]});
        auto detail = popup<GemSxLayer>();
        ASSERT_TRUE(tap(detail->named(button)));
        EXPECT_EQ(detail->getParent(), nullptr);
        engine::NodePtr next = sceneChild(type);
        ASSERT_NE(next, nullptr);
        next->removeFromParent();
    }
}

// Each refused row fails one check alone, so its hint can come from nowhere else. Gem 15 has nine
// pieces and 1000000 gold against a price of 227000, which leaves the level as the only reason;
// the 2999 row has the two gems it needs and lacks a single coin.
TEST_F(GemPopupsTest, AnUpgradeChecksLevelCountAndGoldInThatOrder) {
    struct Case {
        const char* what;
        int64_t gemId, count, gold;
        int hint;  // 0: sent
    } cases[] = {
        {"the top level, rich and many", 15, 9, 1000000, GemGrow::kTopLevelHint},
        {"the top agility gem", 30, 9, 1000000, GemGrow::kTopLevelHint},
        {"one gem, rich", 2, 1, 1000000, GemGrow::kTooFewHint},
        {"two level-1 gems, exactly 3000", 1, 2, 3000, 0},
        {"two level-1 gems, 2999", 1, 2, 2999, GemGrow::kNoGoldHint},
        {"two level-2 gems, exactly 6000", 17, 2, 6000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putGems(5, c.gemId, c.count);
        setMoney(c.gold);
        boot.forget();
        // The send count below is per row. Without clearing, the send of the 3000 row would still
        // be counted in the 2999 row, which expects none.
        native().calls.clear();
        auto p = openWith<GemGrow>("gemgrow", 5, true);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(tap(p->named("upgrade")));
        EXPECT_EQ(sends(MSG_ID::protoRecruitOne), c.hint ? 0u : 1u);
        if (c.hint) {
            EXPECT_TRUE(hinted(hintText(c.hint)));
        } else {
            // A request that went out is answered with a refusal before its popup is taken away,
            // so no row leaves one waiting.
            deliver(MSG_ID::protoRecruitOne, {false});
        }
        p->removeFromParent();
    }
    // The three prices fit 2000 + n * n * 1000: 3000 for 1, 6000 for 2 and 227000 for 15. The
    // result is optional, so a caller has to test it before reading the value.
    EXPECT_EQ(*GemGrow::price(1), 3000);
    EXPECT_EQ(*GemGrow::price(2), 6000);
    EXPECT_EQ(*GemGrow::price(15), 2000 + 225 * 1000);
    EXPECT_FALSE(GemGrow::price(999)) << "no row, no price";
}

// A full reply holds the stack's key, its new count, the luck value and a text that may be absent.
// The count is set, not subtracted: {5, 2, 0} turns 4 gems into 2. The rows share one record and
// depend on their order, the count running 4, 4, 4, 4, 2, 2 and then gone, and the last row can
// still send because two gems are left.
TEST_F(GemPopupsTest, UpgradeRepliesSetTheStackAndTheLuck) {
    auto gems = putGems(5, 1, 4);
    setMoney(100000);
    struct Case {
        const char* what;
        Value::List reply;
        int64_t count;  // -1: the stack is gone
        bool closed;
        const char* hint;  // null: no hint at all; kFailure: the generic failure
    } cases[] = {
        {"a refusal", {false}, 4, false, kFailure},
        {"another stack's key", {6, 2, 10, "升级成功"}, 4, false, kFailure},
        {"a count below 0", {5, -1, 10, "升级成功"}, 4, false, kFailure},
        {"a failed try", {5, 4, 10, "升级失败，幸运值增加"}, 4, true, "升级失败，幸运值增加"},
        {"a success without words", {5, 2, 0}, 2, true, nullptr},
        {"a success with an empty text", {5, 2, 0, ""}, 2, true, nullptr},
        {"the last two", {5, 0, 0, "升级成功"}, -1, true, "升级成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot.forget();
        redrawn.clear();
        // No row before the last removes the stack, so the same record normally carries its count
        // from row to row; the guard only acts after a row that emptied it.
        if (!gameData.PACKS_MSG.count(5)) gameData.PACKS_MSG[5] = gems;
        auto p = openWith<GemGrow>("gemgrow", 5, true);
        ASSERT_TRUE(tap(p->named("upgrade")));
        deliver(MSG_ID::protoRecruitOne, c.reply);
        if (c.count < 0) {
            EXPECT_EQ(gameData.PACKS_MSG.count(5), 0u);
        } else {
            EXPECT_EQ(gameData.PACKS_MSG[5]->mItemNum, c.count);
        }
        EXPECT_EQ(p->getParent() == nullptr, c.closed);
        // Closing and redrawing go together: a reply that is turned down does neither, while a
        // failed try is still an accepted reply and does both.
        EXPECT_EQ(!redrawn.empty(), c.closed);
        if (!c.hint) EXPECT_FALSE(hinted("")) << "an accepted reply is no failure";
        else EXPECT_TRUE(hinted(c.hint == kFailure ? failureText() : c.hint));
        // The luck is checked for accepted replies only. The guard is also needed for the read
        // itself, since the refusal row {false} has no third value.
        if (c.closed) {
            EXPECT_EQ(gameData.USER_MSG->mLuckyValue, c.reply[2].asInt());
        }
        // A turned-down reply leaves the popup open, so it is taken off here before the next row
        // opens its own.
        p->removeFromParent();
    }
}

TEST_F(GemPopupsTest, DecompositionRefusesLevelOneAndDropsAnEmptiedStack) {
    // These ids are the first of four gem families that lie fifteen apart. Three pieces are put in
    // each time, so the level and not the count is what refuses.
    for (int64_t levelOne : {1, 16, 31, 46}) {
        putGems(5, levelOne, 3);
        boot.forget();
        auto p = openWith<GemFenjie>("genfenjie", 5, true);
        ASSERT_TRUE(tap(p->named("decompose")));
        EXPECT_TRUE(hinted(hintText(GemFenjie::kLevelOneHint))) << levelOne;
        p->removeFromParent();
    }
    EXPECT_EQ(sends(MSG_ID::protoResloveGem), 0u);

    // One level-2 gem can be broken; a refusal leaves it, the reply's 0 removes it.
    putGems(5, 2, 1);
    auto p = openWith<GemFenjie>("genfenjie", 5, true);
    ASSERT_TRUE(tap(p->named("decompose")));
    // Unlike a sale, the key is sent bare, without a list around it.
    EXPECT_EQ(lastSent(MSG_ID::protoResloveGem), (kz::Args{Value(5)}));
    deliver(MSG_ID::protoResloveGem, {false});
    EXPECT_EQ(gameData.PACKS_MSG[5]->mItemNum, 1);
    EXPECT_NE(p->getParent(), nullptr);
    ASSERT_TRUE(tap(p->named("decompose")));
    // The reply names the stack and what is left of it; a remainder of 0 takes the entry out of
    // the mirror instead of keeping an empty stack.
    deliver(MSG_ID::protoResloveGem, {5, 0});
    EXPECT_EQ(gameData.PACKS_MSG.count(5), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
    // One pair only: the refusal a few lines up left the popup open and raised neither event.
    EXPECT_EQ(redrawn, (std::vector<std::string>{"showgoodss", "showgoodsss"}));
}

}  // namespace
}  // namespace equiptest
