// The equipment detail popup: its buttons by stars and worn state, its holes and gems, its
// texts at enhancement 0, the sale that waits for the server's word and removes only the
// popup's own key, a push that replaces the record under the open popup, the follow-on
// popups each button opens with the live record, and the replacement choice.
#include "game/ui/packsack/PackFixture.h"
#include "ui/StandInLayer.h"
#include "ui/combatArray/SelectEquipLayer.h"
#include "ui/packsack/EquipqhLayer.h"
#include "ui/packsack/EquipsxLayer.h"
#include "ui/packsack/PackTools.h"
#include "ui/packsack/XLEquipLayer.h"
#include "ui/packsack/XQEquipLayer.h"

#include <algorithm>

namespace packtest {
namespace {

class EquipsxLayerTest : public PackTest {
protected:
    std::shared_ptr<EquipsxLayer> openDetail(int64_t key) {
        open("equipsx", {key, gameData.EQUIPS_MSG[key]});
        return popup<EquipsxLayer>();
    }
    // The button closes the detail and opens exactly its own popup, on the mirror's own
    // record under the same key.
    template <class Popup>
    void expectHandedOn(const char* button, int64_t key) {
        SCOPED_TRACE(button);
        auto p = openDetail(key);
        ASSERT_NE(p->named(button), nullptr);
        ASSERT_TRUE(tap(p->named(button)));
        EXPECT_EQ(p->getParent(), nullptr);
        auto next = popup<Popup>();
        ASSERT_NE(next, nullptr) << "the button's own popup opens";
        EXPECT_EQ(next->table().index, key);
        EXPECT_EQ(next->table().data, gameData.EQUIPS_MSG[key]) << "the live record, not a copy";
        int followOns = 0;
        for (const auto& child : scene()->getChildren())
            followOns += bool(std::dynamic_pointer_cast<XQEquipLayer>(child)) +
                         bool(std::dynamic_pointer_cast<EquipqhLayer>(child)) +
                         bool(std::dynamic_pointer_cast<XLEquipLayer>(child)) +
                         bool(std::dynamic_pointer_cast<StandInLayer>(child));
        EXPECT_EQ(followOns, 1);
        next->removeFromParent();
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
        boot.forget();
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

TEST_F(EquipsxLayerTest, FollowOnButtonsOpenTheirPopupWithTheLiveRecordAndClose) {
    gameData.EQUIPS_MSG[4] = equip(1, 1, 0, 3);
    expectHandedOn<XQEquipLayer>("socket", 4);
    expectHandedOn<EquipqhLayer>("enhance", 4);
    expectHandedOn<XLEquipLayer>("refine", 4);
}

TEST_F(EquipsxLayerTest, ReplacingOpensTheChoiceOfTheWearersSlotWithThePieceAsTheCurrentOne) {
    const int64_t hero = 1;  // a strength hero
    gameData.EQUIPS_MSG[2] = equip(1, 1, hero, 5);   // the worn sword (main hand)
    gameData.EQUIPS_MSG[5] = equip(1);               // another sword in the bag
    gameData.EQUIPS_MSG[6] = equip(10001);           // a main hand any class wears
    gameData.EQUIPS_MSG[7] = equip(3);               // a bow: agility only
    gameData.EQUIPS_MSG[8] = equip(2);               // a shield: another slot
    gameData.EQUIPS_MSG[9] = equip(1, 1, 5);         // a sword another hero wears
    auto p = openDetail(2);
    ASSERT_TRUE(tap(p->named("replace")));
    EXPECT_EQ(p->getParent(), nullptr);
    auto choice = popup<SelectEquipLayer>();
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->smelting());
    // The slot and the class come from the wearer and the piece: only main hands the hero
    // may wear, after the worn piece itself.
    ASSERT_FALSE(choice->entries().empty());
    EXPECT_EQ(choice->entries()[0].bagKey, 2);
    EXPECT_EQ(choice->entries()[0].item, gameData.EQUIPS_MSG[2]);
    EXPECT_TRUE(choice->entries()[0].current);
    std::vector<int64_t> offered;
    for (size_t i = 1; i < choice->entries().size(); ++i) offered.push_back(choice->entries()[i].bagKey);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int64_t>{5, 6}));

    // Choosing exchanges the worn piece for the chosen one on that hero.
    size_t sword = choice->entries()[1].bagKey == 5 ? 1 : 2;
    native().calls.clear();
    choice->choose(sword);
    EXPECT_EQ(gameData.EQUIPS_MSG[2]->mID, 0);
    EXPECT_EQ(gameData.EQUIPS_MSG[5]->mID, hero);
    std::vector<kz::Args> moves;
    for (const auto& c : native().calls)
        if (c.messageId == MSG_ID::protoChangeItemPos) moves.push_back(c.values);
    EXPECT_EQ(moves, (std::vector<kz::Args>{{Value(2), Value(0)}, {Value(5), Value(hero)}}));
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
