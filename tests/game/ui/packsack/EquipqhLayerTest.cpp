// The enhancement popup: the gold price at every level in exact arithmetic, the checks of
// a press in their order, and the reply that alone sets the level (a level above the cap
// is a bad record and changes nothing), on the mirror's own object.
#include "game/ui/packsack/EquipFixture.h"

#include <numeric>

#include "rules/EquipPrices.h"
#include "ui/packsack/EquipqhLayer.h"

namespace equiptest {
namespace {

class EquipqhLayerTest : public EquipTest {};

TEST_F(EquipqhLayerTest, ThePriceIsExactAtEveryLevel) {
    // floor(((colour − 1) × 25000 + stars × 5000) × slot factor × (level + 1) × 1.26),
    // per level step for rows of the six slots (1 main hand 1.2 ... 5 ring 0.8).
    struct Case {
        int64_t itemId, color, star, perStep;
    } cases[] = {
        {1, 1, 1, 7560},     // main hand: 5000 × 1.2 × 1.26
        {2, 1, 1, 6300},     // off hand: 5000 × 1 × 1.26
        {13, 5, 5, 126000},  // ring: 125000 × 0.8 × 1.26
        {14, 2, 3, 40320},   // necklace: 40000 × 0.8 × 1.26
        {7, 4, 2, 128520},   // clothes: 85000 × 1.2 × 1.26
        {8, 3, 4, 88200},    // trousers: 70000 × 1 × 1.26
    };
    for (const Case& c : cases) {
        for (int64_t level = 0; level <= 10; ++level) {
            ItemRecord r = *equip(c.itemId, c.color, 0, c.star);
            r.mQiangHua = level;
            EXPECT_EQ(EquipQiangHuaXiaoHao(r), c.perStep * (level + 1)) << c.itemId << " at " << level;
        }
    }
    // A ring and a necklace cost the same; a main hand or clothes 1.5 times that, an off
    // hand or trousers 1.25 times (orange five stars at level 9: 1260000 for the ring).
    const int64_t ring = equipprices::enhanceCost(5, 5, 5, 9);
    EXPECT_EQ(ring, 1260000);
    EXPECT_EQ(equipprices::enhanceCost(5, 5, 6, 9), ring);
    EXPECT_EQ(equipprices::enhanceCost(5, 5, 1, 9) * 2, ring * 3);
    EXPECT_EQ(equipprices::enhanceCost(5, 5, 3, 9) * 2, ring * 3);
    EXPECT_EQ(equipprices::enhanceCost(5, 5, 2, 9) * 4, ring * 5);
    EXPECT_EQ(equipprices::enhanceCost(5, 5, 4, 9) * 4, ring * 5);
    // A piece without a row costs nothing and opens no popup.
    ItemRecord none = *equip(999);
    EXPECT_EQ(EquipQiangHuaXiaoHao(none), 0);
}

TEST_F(EquipqhLayerTest, APressChecksTheCapBeforeTheGold) {
    putPiece(1, 1);  // 7560 at level 0
    struct Case {
        const char* what;
        int64_t level, gold;
        bool sent;
        int hint;
    } cases[] = {
        {"gold exactly the price", 0, 7560, true, 0},
        {"one gold short", 0, 7559, false, EquipqhLayer::kNoGoldHint},
        {"at the cap, rich", 10, 10000000, false, EquipqhLayer::kTopLevelHint},
        {"at the cap, poor", 10, 0, false, EquipqhLayer::kTopLevelHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.EQUIPS_MSG[1]->mQiangHua = c.level;
        setMoney(c.gold);
        boot.forget();
        native().calls.clear();
        auto p = openWith<EquipqhLayer>("equipqh", 1);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(tap(p->named("enhance")));
        EXPECT_EQ(sends(MSG_ID::protoEquipStar), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(lastSent(MSG_ID::protoEquipStar), (kz::Args{Value(1)}));
        }
        if (c.hint) {
            EXPECT_TRUE(hinted(hintText(c.hint)));
        }
        if (c.sent) deliver(MSG_ID::protoEquipStar, {1, false, 0, "refused"});
        p->removeFromParent();
    }
}

TEST_F(EquipqhLayerTest, OnlyTheRepliedLevelChangesTheRecord) {
    auto worn = putPiece(1, 1, 1, 1, /*wearer*/ 2);
    worn->mQiangHua = 9;
    setMoney(10000000);
    auto p = openWith<EquipqhLayer>("equipqh", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(shows("+9"));
    EXPECT_TRUE(shows("+10"));
    // Each reply: what the record holds after it.
    struct Case {
        const char* what;
        Value::List reply;
        int64_t level;
        bool failureHint;
        bool badLevelLogged = false;
    } cases[] = {
        {"another piece's key", {2, true, 10, ""}, 9, true},
        {"refused", {1, false, 9, "refused"}, 9, true},
        {"a bare refusal", {false}, 9, true},
        {"a level above the cap", {1, true, 11, ""}, 9, true, true},
        {"a level that is no number", {1, true, "ten", ""}, 9, true, true},
        {"the next level", {1, true, 10, ""}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot.forget();
        gameData.EQUIPS_MSG[1]->mQiangHua = 9;
        auto now = popup<EquipqhLayer>();
        ASSERT_NE(now, nullptr);
        ASSERT_TRUE(tap(now->named("enhance")));
        deliver(MSG_ID::protoEquipStar, c.reply);
        EXPECT_EQ(worn->mQiangHua, c.level);
        EXPECT_EQ(hinted(failureText()), c.failureHint);
        EXPECT_EQ(logged("no enhancement level 0 to 10"), c.badLevelLogged);
    }
    // The mirror keeps its object: the line-up reads the same record.
    EXPECT_EQ(gameData.EQUIPS_MSG[1], worn);
    EXPECT_EQ(worn->mID, 2);
    // Rebuilt at the cap: +10 on both boxes and no "+11".
    EXPECT_FALSE(shows("+11"));
    EXPECT_TRUE(shows("+10"));
    EXPECT_FALSE(shows("+9"));
    ASSERT_TRUE(tap(popup<EquipqhLayer>()->named("enhance")));
    EXPECT_TRUE(hinted(hintText(EquipqhLayer::kTopLevelHint)));
}

TEST_F(EquipqhLayerTest, AReplyAfterTheCloseStillReachesTheMirror) {
    auto piece = putPiece(1, 1);
    setMoney(100000);
    auto p = openWith<EquipqhLayer>("equipqh", 1);
    ASSERT_TRUE(tap(p->named("enhance")));
    // Gone before the reply, as when a tab of the bottom menu replaces the screens.
    p->removeFromParent();
    deliver(MSG_ID::protoEquipStar, {1, true, 1, ""});
    EXPECT_EQ(piece->mQiangHua, 1);
}

}  // namespace
}  // namespace equiptest
