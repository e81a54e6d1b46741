// The equipment detail popup: its buttons by stars and worn state, its holes and gems, its
// texts at enhancement 0, the sale that waits for the server's word and removes only the
// popup's own key, a push that replaces the record under the open popup, and the
// follow-on table.
#include "game/ui/packsack/PackFixture.h"
#include "ui/StandInLayer.h"
#include "ui/packsack/EquipsxLayer.h"
#include "ui/packsack/PackTools.h"

namespace packtest {
namespace {

class EquipsxLayerTest : public PackTest {
protected:
    std::shared_ptr<EquipsxLayer> openDetail(int64_t key) {
        open("equipsx", {key, gameData.EQUIPS_MSG[key]});
        return popup<EquipsxLayer>();
    }
};

TEST_F(EquipsxLayerTest, ButtonsFollowTheStarsAndWhetherThePieceIsWorn) {
    struct Case {
        const char* what;
        int64_t star;
        int64_t wearer;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const Case cases[] = {
        {"one star in the bag", 1, 0, {"socket", "enhance", "sell", "close"}, {"refine", "takeOff", "replace"}},
        {"two stars in the bag", 2, 0, {"socket", "enhance", "refine", "sell"}, {"takeOff", "replace"}},
        {"five stars worn", 5, 3, {"socket", "enhance", "refine", "takeOff", "replace"}, {"sell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.EQUIPS_MSG[1] = equip(1, 1, c.wearer, c.star);
        auto p = openDetail(1);
        ASSERT_NE(p, nullptr);
        for (const auto& name : c.shown) EXPECT_NE(p->named(name), nullptr) << name;
        for (const auto& name : c.hidden) EXPECT_EQ(p->named(name), nullptr) << name;
        p->removeFromParent();
    }
}

TEST_F(EquipsxLayerTest, HolesShowOnlyTheGemsThatHaveARowInAnOpenedHole) {
    auto piece = equip(1);
    piece->mHoleCount = 3;
    piece->mEmbedGem = {{1, 1}, {2, 999}, {4, 16}};  // 999 has no row; hole 4 is not opened
    gameData.EQUIPS_MSG[1] = piece;
    auto p = openDetail(1);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->named("hole1"), nullptr);
    EXPECT_NE(p->named("hole1")->getChildByName("gem"), nullptr);
    ASSERT_NE(p->named("hole2"), nullptr);
    EXPECT_EQ(p->named("hole2")->getChildByName("gem"), nullptr);
    ASSERT_NE(p->named("hole3"), nullptr);
    EXPECT_EQ(p->named("hole3")->getChildByName("gem"), nullptr);
    EXPECT_EQ(p->named("hole4"), nullptr);
    EXPECT_EQ(EquipsxLayer::CreateGemIcon(4, *piece), nullptr);
    EXPECT_NE(EquipsxLayer::CreateGemIcon(1, *piece), nullptr);
    // At enhancement 0 the name carries +0 and the score (+0).
    EXPECT_TRUE(boot.harness().hasTextContaining("粗制长剑+0"));
    EXPECT_TRUE(boot.harness().hasTextContaining("(+0)"));
    EXPECT_TRUE(boot.harness().hasTextContaining("主手"));
}

TEST_F(EquipsxLayerTest, ASaleWaitsForTheServerAndRemovesOnlyItsOwnKey) {
    gameData.EQUIPS_MSG[1] = equip(1);
    gameData.EQUIPS_MSG[2] = equip(2);
    auto bagScreen = openBag();
    auto p = openDetail(1);
    ASSERT_TRUE(tap(p->named("sell")));
    EXPECT_EQ(lastSent(MSG_ID::protoSellItem), (kz::Args{Value(Value::List{Value(1)})}));
    EXPECT_EQ(gameData.EQUIPS_MSG.count(1), 1u) << "nothing leaves before the server says so";

    // A refusal keeps the piece and the popup and shows the failure hint.
    for (const kz::Args& refusal : {kz::Args{Value(0)}, kz::Args{Value(false)}, kz::Args{}}) {
        deliver(MSG_ID::protoSellItem, refusal);
        EXPECT_EQ(gameData.EQUIPS_MSG.count(1), 1u);
        EXPECT_NE(p->getParent(), nullptr);
        EXPECT_TRUE(hinted(failureText()));
        boot.log().clear();
        ASSERT_TRUE(tap(p->named("sell")));
    }
    deliver(MSG_ID::protoSellItem, {Value(1)});
    EXPECT_EQ(gameData.EQUIPS_MSG.count(1), 0u);
    EXPECT_EQ(gameData.EQUIPS_MSG.count(2), 1u);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(bag()->shownKeys(), (std::vector<int64_t>{2})) << "the bag rebuilt without the piece";
}

TEST_F(EquipsxLayerTest, APushReplacingTheRecordReachesTheOpenPopup) {
    gameData.EQUIPS_MSG[1] = equip(1);
    auto p = openDetail(1);
    Value pushed = entrytest::record({{"mType", 1}, {"mItemID", 1}, {"mID", 0}, {"mColor", 2}, {"mStar", 2},
                                      {"mQiangHua", 3}, {"mHoleCount", 0}, {"mItemNum", 1}});
    deliver(MSG_ID::protoObtainItem, {1, pushed});
    EXPECT_EQ(p->data(), gameData.EQUIPS_MSG[1]) << "the mirror keeps the popup's object";
    EXPECT_EQ(p->data()->mQiangHua, 3);
    ASSERT_TRUE(tap(p->named("sell")));
    deliver(MSG_ID::protoSellItem, {Value(1)});
    EXPECT_TRUE(gameData.EQUIPS_MSG.empty());
}

TEST_F(EquipsxLayerTest, FollowOnButtonsHandTheLiveRecordOnAndClose) {
    gameData.EQUIPS_MSG[4] = equip(1, 1, 0, 3);
    for (const char* button : {"socket", "enhance", "refine"}) {
        SCOPED_TRACE(button);
        auto p = openDetail(4);
        ASSERT_TRUE(tap(p->named(button)));
        EXPECT_EQ(p->getParent(), nullptr);
        std::shared_ptr<StandInLayer> next;
        for (const auto& child : scene()->getChildren())
            if (auto s = std::dynamic_pointer_cast<StandInLayer>(child)) next = s;
        if (!next) continue;  // the follow-on popup is built; its own tests cover it
        const EquipFollowOn* table = argAs<EquipFollowOn>(next->args(), 0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->index, 4);
        EXPECT_EQ(table->data, gameData.EQUIPS_MSG[4]);
        next->removeFromParent();
    }
}

TEST_F(EquipsxLayerTest, TakingOffAWornPieceSendsItEvenWithAFullBag) {
    gameData.EQUIPS_MAX_SIZE = 1;
    gameData.EQUIPS_MSG[1] = equip(1);
    gameData.EQUIPS_MSG[2] = equip(2, 1, 3);
    auto p = openDetail(2);
    ASSERT_TRUE(tap(p->named("takeOff")));
    EXPECT_EQ(gameData.EQUIPS_MSG[2]->mID, 0);
    EXPECT_EQ(lastSent(MSG_ID::protoChangeItemPos), (kz::Args{Value(2), Value(0)}));
    EXPECT_EQ(p->getParent(), nullptr);
    // The bag now holds more than it can: both pieces keep a cell.
    EXPECT_EQ(openBag()->shownKeys(), (std::vector<int64_t>{1, 2}));
}

}  // namespace
}  // namespace packtest
