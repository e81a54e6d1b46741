// The prop detail popup: its buttons by kind, selling, opening and combining that change
// the stack only on the server's word and only under the popup's own key, the fragment
// limit, using a potion (the screen it opens), and a push that replaces the stack under the open popup.
#include "game/ui/packsack/PackFixture.h"
#include "ui/StandInLayer.h"
#include "ui/combatArray/CombatArrayLayer.h"
#include "ui/packsack/ItemSxLayer.h"
#include "ui/skill/SkillLayer.h"

namespace packtest {
namespace {

// Each test puts stacks into the bag mirror, opens the detail on one key and plays the server's
// part with deliver. The stack must stay as it was until an accepting reply arrives.
class ItemSxLayerTest : public PackTest {
protected:
    // The popup gets the key and the record now stored under it, so the stack has to be in the
    // mirror before this call. popup returns the first child of the type, so an earlier detail
    // that is still on the scene would be returned in place of the new one.
    std::shared_ptr<ItemSxLayer> openDetail(int64_t key) {
        open("wupinsxlayer", {key, gameData.PACKS_MSG[key]});
        return popup<ItemSxLayer>();
    }
};

// Prop 1 stands for what is used, 10 for what is opened and 12 for what is combined; all three can
// be sold. A button that does not apply is not built at all, so looking it up by name gives null.
TEST_F(ItemSxLayerTest, ButtonsFollowThePropsKind) {
    struct Case {
        int64_t prop;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const Case cases[] = {
        {1, {"use", "sell"}, {"open", "openAll", "combine"}},
        {10, {"open", "openAll", "sell"}, {"use", "combine"}},
        {12, {"combine", "sell"}, {"use", "open", "openAll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        gameData.PACKS_MSG[1] = goods(2, c.prop, 3);
        auto p = openDetail(1);
        ASSERT_NE(p, nullptr);
        for (const auto& n : c.shown) EXPECT_NE(p->named(n), nullptr) << n;
        for (const auto& n : c.hidden) EXPECT_EQ(p->named(n), nullptr) << n;
        // Without this, the next pass would find this popup first and check the wrong set of
        // buttons.
        p->removeFromParent();
    }
}

TEST_F(ItemSxLayerTest, SellingTheLastPropRemovesTheStackOnceTheServerAgrees) {
    gameData.PACKS_MSG[3] = goods(2, 1, 1);
    // The second stack is there to survive: after the sale the grid must show key 8 alone, and its
    // count of 4 must not move.
    gameData.PACKS_MSG[8] = goods(2, 2, 4);
    auto s = openBag();
    // The goods tab is opened first so that there is a goods grid on screen for the sale to
    // redraw.
    ASSERT_TRUE(tap(s->goodsTab()));
    auto p = openDetail(3);
    ASSERT_TRUE(tap(p->named("sell")));
    EXPECT_EQ(lastSent(MSG_ID::protoSellItem), (kz::Args{Value(Value::List{Value(3)})}));
    deliver(MSG_ID::protoSellItem, {Value(0)});
    EXPECT_EQ(gameData.PACKS_MSG[3]->mItemNum, 1) << "a refused sale keeps the prop";
    EXPECT_TRUE(hinted(failureText()));
    EXPECT_NE(p->getParent(), nullptr);
    ASSERT_TRUE(tap(p->named("sell")));
    deliver(MSG_ID::protoSellItem, {Value(1)});
    EXPECT_EQ(gameData.PACKS_MSG.count(3), 0u);
    EXPECT_EQ(gameData.PACKS_MSG[8]->mItemNum, 4);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(bag()->shownKeys(), (std::vector<int64_t>{8})) << "the goods grid was redrawn";
}

// The request carries the prop's id and a count but no stack key, and the reply here names key 6,
// another stack of the same prop. The popup still has to charge key 5, the one it was opened on.
// Opening one of 7 leaves 6; opening all sends 7 and removes the entry.
TEST_F(ItemSxLayerTest, OpeningChangesOnlyThePopupsOwnKeyWhateverKeyTheReplyNames) {
    struct Case {
        const char* what;
        int64_t prop;
        const char* button;
        int message;
        int64_t sentCount;
        std::optional<int64_t> left;  // nothing: the stack is gone
    };
    const Case cases[] = {
        {"open one gem bag", 8, "open", MSG_ID::protoOpenGemBag, 1, 6},
        {"open all seven gem bags", 9, "openAll", MSG_ID::protoOpenGemBag, 7, std::nullopt},
        {"open a yellow chest", 10, "open", MSG_ID::protoOpenHuangBox, 1, 6},
        {"open every mystery chest", 11, "openAll", MSG_ID::protoOpenShenMiBox, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.PACKS_MSG.clear();
        gameData.PACKS_MSG[5] = goods(2, c.prop, 7);
        gameData.PACKS_MSG[6] = goods(2, c.prop, 2);  // another stack the reply names
        // The record is held apart so that both can be checked later: that key 6 still points to
        // the same object and that its count is still 2.
        auto other = gameData.PACKS_MSG[6];
        auto p = openDetail(5);
        ASSERT_TRUE(tap(p->named(c.button)));
        EXPECT_EQ(lastSent(c.message), (kz::Args{Value(c.prop), Value(c.sentCount)}));
        // The second value is the verdict: 0 refuses and leaves the popup open for another try, 1
        // accepts and closes it.
        deliver(c.message, {Value(6), Value(0)});
        EXPECT_EQ(gameData.PACKS_MSG[5]->mItemNum, 7) << "a refusal changes nothing";
        EXPECT_TRUE(hinted(failureText()));
        EXPECT_NE(p->getParent(), nullptr);
        ASSERT_TRUE(tap(p->named(c.button)));
        deliver(c.message, {Value(6), Value(1)});
        if (c.left) {
            EXPECT_EQ(gameData.PACKS_MSG[5]->mItemNum, *c.left);
        } else {
            EXPECT_EQ(gameData.PACKS_MSG.count(5), 0u);
        }
        EXPECT_EQ(gameData.PACKS_MSG[6], other);
        EXPECT_EQ(other->mItemNum, 2);
        EXPECT_EQ(p->getParent(), nullptr);
        boot.forget();
    }
}

TEST_F(ItemSxLayerTest, CombiningNeedsTenFragments) {
    // Nine is one short of the limit, so the client must refuse by itself and send nothing.
    gameData.PACKS_MSG[2] = goods(2, 12, 9);
    auto p = openDetail(2);
    ASSERT_TRUE(tap(p->named("combine")));
    EXPECT_TRUE(hinted(hintText(ItemSxLayer::kFewFragmentsHint)));
    EXPECT_EQ(sends(MSG_ID::protoSuiPianHeCheng), 0u);
    // The old popup goes first, since openDetail would otherwise return it again.
    p->removeFromParent();

    // One request combines a single batch of ten, however many there are: 25 fragments become 15,
    // not 5. Only the prop's id is sent, with no count.
    gameData.PACKS_MSG[2]->mItemNum = 25;
    p = openDetail(2);
    ASSERT_TRUE(tap(p->named("combine")));
    EXPECT_EQ(lastSent(MSG_ID::protoSuiPianHeCheng), (kz::Args{Value(12)}));
    deliver(MSG_ID::protoSuiPianHeCheng, {Value(2), Value(1)});
    EXPECT_EQ(gameData.PACKS_MSG[2]->mItemNum, 15);
}

// The potions and runes are spent by the hero screens: using one opens the screen that
// leads there (the line-up for the experience potions and runes, the skill screen for
// the skill potion) in the main slot, with no arguments, and spends nothing itself.
TEST_F(ItemSxLayerTest, UsingAPotionOpensTheScreenThatSpendsIt) {
    // Prop 4 is the only one here that leads to the skill screen; the others must reach the
    // line-up.
    struct Case {
        int64_t prop;
        bool skillScreen;  // else the line-up
    } cases[] = {{1, false}, {3, false}, {4, true}, {5, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        gameData.PACKS_MSG[2] = goods(2, c.prop, 3);
        // The bag is opened again in every pass because the previous one left another screen in
        // the main slot.
        auto s = openBag();
        ASSERT_TRUE(tap(s->goodsTab()));
        auto p = openDetail(2);
        ASSERT_TRUE(tap(p->named("use")));
        EXPECT_EQ(p->getParent(), nullptr);
        // The client is stepped once before the main slot is read for the screen that replaced the
        // bag.
        boot.step(1);
        auto shown = mainSlot();
        EXPECT_EQ(std::dynamic_pointer_cast<StandInLayer>(shown), nullptr);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<SkillLayer>(shown)), c.skillScreen);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<CombatArrayLayer>(shown)), !c.skillScreen);
        EXPECT_EQ(gameData.PACKS_MSG[2]->mItemNum, 3);
        EXPECT_FALSE(Global::instance().CallManger->isRegister("showgoodss")) << "the bag has gone";
        EXPECT_EQ(sends(MSG_ID::protoSellItem), 0u);
    }
}

// The push stores a new record with 9 pieces under key 5 while the popup still shows the one with
// 7. The popup has to follow the key, not the object it was given: the sale then gives 8, where
// lowering the old record would leave the mirror at 9.
TEST_F(ItemSxLayerTest, APushReplacingTheStackUnderThePopupIsWhatASaleLowers) {
    gameData.PACKS_MSG[5] = goods(2, 1, 7);
    auto p = openDetail(5);
    deliver(MSG_ID::protoObtainItem,
            {5, entrytest::record({{"mType", 2}, {"mItemID", 1}, {"mID", 0}, {"mColor", 2}, {"mItemNum", 9}})});
    // Compared as pointers: the popup must hold the very record that is now in the mirror.
    EXPECT_EQ(p->data(), gameData.PACKS_MSG[5]);
    ASSERT_TRUE(tap(p->named("sell")));
    deliver(MSG_ID::protoSellItem, {Value(1)});
    EXPECT_EQ(gameData.PACKS_MSG[5]->mItemNum, 8);
}

}  // namespace
}  // namespace packtest
