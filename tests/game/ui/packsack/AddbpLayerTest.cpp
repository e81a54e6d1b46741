// The expansion popup: the two checks with their hints, the request with the current
// capacity, and a reply whose capacity is taken only when it is a number within bounds.
#include "game/ui/packsack/PackFixture.h"
#include "ui/packsack/AddbpLayer.h"

namespace packtest {
namespace {

class AddbpLayerTest : public PackTest {};

TEST_F(AddbpLayerTest, ChecksComeBeforeTheRequest) {
    struct Case {
        int64_t capacity;
        int64_t diamonds;
        std::optional<int> hint;
    };
    // At 200 the capacity check refuses even with 500 diamonds in hand; at 190, 99 diamonds are
    // one short and 100 just suffice.
    const Case cases[] = {{200, 500, AddbpLayer::kFullHint}, {190, 99, AddbpLayer::kFewDiamondsHint}, {190, 100, {}}};
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: 190 and 99 read as 190099.
        SCOPED_TRACE(c.capacity * 1000 + c.diamonds);
        gameData.EQUIPS_MAX_SIZE = c.capacity;
        gameData.USER_MSG->mDiamond = c.diamonds;
        open("retiainbp");
        auto p = popup<AddbpLayer>();
        ASSERT_NE(p, nullptr);
        size_t before = sends(MSG_ID::protoExpandBaggage);
        ASSERT_TRUE(tap(p->named("confirm")));
        if (c.hint) {
            EXPECT_TRUE(hinted(hintText(*c.hint)));
            EXPECT_EQ(sends(MSG_ID::protoExpandBaggage), before);
        } else {
            EXPECT_EQ(lastSent(MSG_ID::protoExpandBaggage), (kz::Args{Value(c.capacity)}));
            deliver(MSG_ID::protoExpandBaggage, {Value(false)});
        }
        p->removeFromParent();
        // Drops the recorded hints, so a hint from this round cannot satisfy the next one.
        boot.forget();
    }
}

TEST_F(AddbpLayerTest, OnlyACapacityWithinBoundsIsTaken) {
    gameData.EQUIPS_MAX_SIZE = 190;
    auto s = openBag();
    // 201 is one past the largest capacity and 0 is below the range; the rest are text, a plain
    // refusal and an empty reply.
    for (const kz::Args& bad : {kz::Args{Value(201)}, kz::Args{Value(0)}, kz::Args{Value("lots")}, kz::Args{Value(false)},
                                kz::Args{}}) {
        open("retiainbp");
        auto p = popup<AddbpLayer>();
        ASSERT_TRUE(tap(p->named("confirm")));
        deliver(MSG_ID::protoExpandBaggage, bad);
        EXPECT_EQ(gameData.EQUIPS_MAX_SIZE, 190);
        EXPECT_TRUE(hinted(failureText()));
        EXPECT_NE(p->getParent(), nullptr);
        // A rejected reply leaves the popup open, so it is removed by hand before the next round
        // opens its own.
        p->removeFromParent();
        boot.forget();
    }
    open("retiainbp");
    auto p = popup<AddbpLayer>();
    ASSERT_TRUE(tap(p->named("confirm")));
    // The upper bound itself is accepted.
    deliver(MSG_ID::protoExpandBaggage, {Value(200)});
    EXPECT_EQ(gameData.EQUIPS_MAX_SIZE, 200);
    EXPECT_EQ(p->getParent(), nullptr);
    // The bag is looked up afresh because the expansion rebuilds it; 200 places in 40 items makes
    // five to an item.
    EXPECT_EQ(bag()->grid()->getItemCount(), 40u);
}

}  // namespace
}  // namespace packtest
