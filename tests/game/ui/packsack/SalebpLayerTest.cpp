// The bulk-sale popup: one list per quality of unworn pieces only, one message per sale,
// the mirror changed only on the server's word, an empty quality sending nothing.
#include "game/ui/packsack/PackFixture.h"
#include "ui/packsack/SalebpLayer.h"

namespace packtest {
namespace {

class SalebpLayerTest : public PackTest {};

TEST_F(SalebpLayerTest, SellingAQualitySendsEveryUnwornKeyOnceTheServerAgrees) {
    gameData.EQUIPS_MSG[1] = equip(1, 2);
    gameData.EQUIPS_MSG[2] = equip(2, 2, 3);  // worn: never sold
    gameData.EQUIPS_MSG[3] = equip(7, 2);
    gameData.EQUIPS_MSG[4] = equip(8, 1);
    gameData.EQUIPS_MSG[5] = equip(9, 5);     // orange: never offered
    auto s = openBag();
    open("salebp");
    auto p = popup<SalebpLayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->keysOf(2), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(p->keysOf(1), (std::vector<int64_t>{4}));
    EXPECT_TRUE(boot.harness().hasTextContaining("绿色装备x2"));

    ASSERT_TRUE(tap(p->named("sell3")));
    EXPECT_EQ(sends(MSG_ID::protoSellItem), 0u) << "no blue piece: nothing sent";

    ASSERT_TRUE(tap(p->named("sell2")));
    EXPECT_EQ(sends(MSG_ID::protoSellItem), 1u);
    EXPECT_EQ(lastSent(MSG_ID::protoSellItem), (kz::Args{Value(Value::List{Value(1), Value(3)})}));
    deliver(MSG_ID::protoSellItem, {Value(false)});
    EXPECT_EQ(gameData.EQUIPS_MSG.size(), 5u) << "a refused sale keeps every piece";
    EXPECT_TRUE(hinted(failureText()));

    ASSERT_TRUE(tap(p->named("sell2")));
    deliver(MSG_ID::protoSellItem, {Value(1)});
    EXPECT_EQ(gameData.EQUIPS_MSG.count(1), 0u);
    EXPECT_EQ(gameData.EQUIPS_MSG.count(3), 0u);
    EXPECT_EQ(gameData.EQUIPS_MSG.count(2), 1u);
    EXPECT_TRUE(p->keysOf(2).empty());
    EXPECT_TRUE(boot.harness().hasTextContaining("绿色装备x0"));
    EXPECT_NE(p->getParent(), nullptr) << "the popup stays, built again";
    EXPECT_EQ(bag()->shownKeys(), (std::vector<int64_t>{4, 5}));
}

}  // namespace
}  // namespace packtest
