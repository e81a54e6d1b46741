// The socket popup: hole prices by the row's colour, the order of the hole-opening checks,
// a confirmation that sends once, the gem list (no used-up stacks, one row per three bag
// places), attaching and detaching with what the server answers, and the events it
// applies when it goes.
#include "game/ui/packsack/EquipFixture.h"

#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/ConfirmDialog.h"
#include "engine/ui/ListView.h"
#include "net/WaitDialog.h"
#include "ui/packsack/XQEquipLayer.h"

namespace equiptest {
namespace {

class XQEquipLayerTest : public EquipTest {
protected:
    void setLevel(int64_t level) { gameData.USER_MSG->mLevel = level; }
    std::shared_ptr<ConfirmDialog> dialog(const std::shared_ptr<XQEquipLayer>& p) {
        return std::dynamic_pointer_cast<ConfirmDialog>(p->named("confirm"));
    }
    // The mirror after the server's item push for the piece under key 1.
    void pushPiece(int64_t holes, std::initializer_list<std::pair<int64_t, int64_t>> gems = {}) {
        Value embed(Value::Map{});
        for (auto [hole, gem] : gems) embed.set(hole, entrytest::record({{"mItemID", gem}}));
        Value pushed = entrytest::record({{"mType", 1}, {"mItemID", 1}, {"mID", 0}, {"mColor", 1}, {"mStar", 1},
                                          {"mHoleCount", holes}, {"mEmbedGem", embed}, {"mLiliang", 5}});
        deliver(MSG_ID::protoObtainItem, {1, pushed});
    }
};

TEST_F(XQEquipLayerTest, HolePricesFollowTheRowsColour) {
    // Rows: 1 white, 37 green, 91 orange (by the table's order of colours).
    struct Case {
        int64_t itemId;
        int64_t prices[4];
    } cases[] = {{1, {10000, 20, 50, 100}}, {37, {20000, 40, 100, 200}}};
    for (const Case& c : cases)
        for (int64_t h = 1; h <= 4; ++h) EXPECT_EQ(DaKongPrice(c.itemId, h), c.prices[h - 1]) << c.itemId << " hole " << h;
    const EquipInfoRow* orange = nullptr;
    for (const auto& entry : COMBAT_INFO.EquipInfo)
        if (entry.row.COLOR == 5) orange = orange ? orange : &entry.row;
    ASSERT_NE(orange, nullptr);
    EXPECT_EQ(DaKongPrice(orange->ID, 1), 50000);
    EXPECT_EQ(DaKongPrice(orange->ID, 2), 100);
    EXPECT_EQ(DaKongPrice(orange->ID, 3), 250);
    EXPECT_EQ(DaKongPrice(orange->ID, 4), 500);
    EXPECT_EQ(DaKongPrice(999, 1), 0) << "no row";
    EXPECT_EQ(DaKongPrice(1, 0), 0);
    EXPECT_EQ(DaKongPrice(1, 5), 0);
}

TEST_F(XQEquipLayerTest, OpeningAHoleChecksTheLevelThenTheOrder) {
    auto piece = putPiece(1, 37, 2);
    piece->mHoleCount = 1;
    setLevel(19);
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    ASSERT_NE(p, nullptr);
    for (const char* hole : {"hole2", "hole3"}) {
        boot.forget();
        ASSERT_TRUE(tap(p->named(hole)));
        EXPECT_TRUE(hinted(hintText(XQEquipLayer::kLevelHint))) << hole;
        EXPECT_EQ(dialog(p), nullptr);
    }
    setLevel(20);
    ASSERT_TRUE(tap(p->named("hole3")));
    EXPECT_TRUE(hinted("请先开第2孔"));
    EXPECT_EQ(dialog(p), nullptr);
    ASSERT_TRUE(tap(p->named("hole2")));
    auto box = dialog(p);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(shows("开孔将消耗40钻石"));

    // Confirmed, then again once the wait for the reply was given up (the cover gone, the
    // reply slot empty) with the box still up: one request.
    ASSERT_TRUE(tap(box->yesButton()));
    EXPECT_EQ(sends(MSG_ID::protoEquipgEquipHole), 1u);
    EXPECT_EQ(lastSent(MSG_ID::protoEquipgEquipHole), (kz::Args{Value(1)}));
    remove_wait_dialog();
    Global::instance().netManager->dropPendingCallbacks();
    ASSERT_TRUE(tap(box->yesButton()));
    EXPECT_EQ(sends(MSG_ID::protoEquipgEquipHole), 1u);
    ASSERT_TRUE(tap(box->noButton()));
    EXPECT_EQ(dialog(p), nullptr);
}

TEST_F(XQEquipLayerTest, AnOpenedHoleComesFromTheMirror) {
    putPiece(1, 1);
    setLevel(20);
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    ASSERT_TRUE(tap(p->named("hole1")));
    EXPECT_TRUE(shows("开孔将消耗10000金币"));
    ASSERT_TRUE(tap(dialog(p)->yesButton()));
    pushPiece(1);
    deliver(MSG_ID::protoEquipgEquipHole, {Value(), true, ""});
    EXPECT_EQ(dialog(p), nullptr) << "the rebuild takes the dialog with it";
    EXPECT_EQ(p->table().data->mHoleCount, 1);
    EXPECT_EQ(p->table().data, gameData.EQUIPS_MSG[1]);
    EXPECT_EQ(p->named("hole1")->getChildByName("icon"), nullptr) << "an open empty hole shows nothing";
    EXPECT_NE(p->named("hole2")->getChildByName("icon"), nullptr) << "a closed hole shows its lock";

    // A refusal rebuilds with the piece as it was and says so.
    ASSERT_TRUE(tap(p->named("hole2")));
    ASSERT_TRUE(tap(dialog(p)->yesButton()));
    boot.forget();
    deliver(MSG_ID::protoEquipgEquipHole, {Value(), false, "refused"});
    EXPECT_TRUE(hinted(failureText()));
    EXPECT_EQ(p->table().data->mHoleCount, 1);
    EXPECT_EQ(dialog(p), nullptr);
}

TEST_F(XQEquipLayerTest, TheGemListOffersOnlyGemsThatAreThere) {
    putPiece(1, 1);
    putGems(10, 1, 3);
    putGems(11, 16, 0);  // used up
    putGems(12, 31, 1);
    gameData.PACKS_MSG[13] = goods(2, 1, 5);  // a prop
    gameData.EQUIPS_MAX_SIZE = 50;
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    EXPECT_EQ(p->offeredGems(), (std::vector<int64_t>{10, 12}));
    EXPECT_EQ(p->named("gem11"), nullptr);
    auto list = std::dynamic_pointer_cast<engine::ListView>(p->named("gems"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 16u) << "floor(50 / 3) rows";
    // More stacks than cells: those beyond are not listed.
    gameData.EQUIPS_MAX_SIZE = 5;  // one row of three
    for (int64_t k = 20; k < 25; ++k) putGems(k, 2, 1);
    p->removeFromParent();
    p = openWith<XQEquipLayer>("equipxq", 1);
    EXPECT_EQ(p->offeredGems().size(), 3u);
}

TEST_F(XQEquipLayerTest, AttachingNeedsAChoiceAndKeepsItWhenRefused) {
    auto piece = putPiece(1, 1);
    piece->mHoleCount = 2;
    putGems(10, 1, 3);
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    ASSERT_TRUE(tap(p->named("hole1")));
    EXPECT_TRUE(hinted(hintText(XQEquipLayer::kNoGemHint)));
    EXPECT_EQ(sends(MSG_ID::protoAttachGem), 0u);

    ASSERT_TRUE(tap(p->named("gem10")));
    EXPECT_EQ(p->mGemIndex(), 10);
    ASSERT_TRUE(tap(p->named("hole2")));
    EXPECT_EQ(lastSent(MSG_ID::protoAttachGem), (kz::Args{Value(1), Value(10), Value(2)}));
    ASSERT_TRUE(tap(p->named("hole2")));
    EXPECT_EQ(sends(MSG_ID::protoAttachGem), 1u) << "one request at a time";
    deliver(MSG_ID::protoAttachGem, {Value(), false, "refused"});
    EXPECT_EQ(p->mGemIndex(), 10) << "a refusal keeps the choice";
    EXPECT_EQ(gameData.PACKS_MSG[10]->mItemNum, 3);

    // Accepted: the pushes bring the piece with its gem and the stack one lower.
    ASSERT_TRUE(tap(p->named("hole2")));
    deliver(MSG_ID::protoObtainItem,
            {10, entrytest::record({{"mType", 3}, {"mItemID", 1}, {"mColor", 2}, {"mItemNum", 2}})});
    pushPiece(2, {{2, 1}});
    deliver(MSG_ID::protoAttachGem, {Value(), true, ""});
    EXPECT_FALSE(p->mGemIndex());
    EXPECT_EQ(gameData.PACKS_MSG[10]->mItemNum, 2);
    EXPECT_NE(p->named("hole2")->getChildByName("icon"), nullptr);
    EXPECT_TRUE(shows("1级力量宝石\n力量+10"));

    // A stack a push used up since it was chosen is no choice.
    ASSERT_TRUE(tap(p->named("gem10")));
    gameData.PACKS_MSG[10]->mItemNum = 0;
    boot.forget();
    ASSERT_TRUE(tap(p->named("hole1")));
    EXPECT_TRUE(hinted(hintText(XQEquipLayer::kNoGemHint)));
    EXPECT_EQ(sends(MSG_ID::protoAttachGem), 2u);
}

TEST_F(XQEquipLayerTest, DetachingShowsTheServersWordsOrTheGenericOnesForARefusal) {
    auto piece = putPiece(1, 1);
    piece->mHoleCount = 1;
    piece->mEmbedGem = {{1, 1}};
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    struct Case {
        const char* what;
        Value::List reply;
        const char* hint;  // null: no hint at all; kFailure: the generic failure
    } cases[] = {
        {"refused with its text", {Value(), false, "该孔没有宝石"}, "该孔没有宝石"},
        {"detached with its text", {Value(), true, "宝石已卸下"}, "宝石已卸下"},
        {"refused without a text", {Value(), false}, kFailure},
        {"refused with an empty text", {Value(), false, ""}, kFailure},
        {"detached with an empty text", {Value(), true, ""}, nullptr},
        {"detached without a text", {Value(), true}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot.forget();
        ASSERT_TRUE(tap(p->named("hole1")));
        auto box = dialog(p);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(shows("是否卸下宝石"));
        ASSERT_TRUE(tap(box->yesButton()));
        EXPECT_EQ(lastSent(MSG_ID::protoDetachGem), (kz::Args{Value(1), Value(1)}));
        deliver(MSG_ID::protoDetachGem, c.reply);
        if (!c.hint) EXPECT_FALSE(hinted("")) << "a success is no failure";
        else EXPECT_TRUE(hinted(c.hint == kFailure ? failureText() : c.hint));
        EXPECT_EQ(dialog(p), nullptr) << "rebuilt in every case";
    }
    // Cancel sends nothing.
    const size_t before = sends(MSG_ID::protoDetachGem);
    ASSERT_TRUE(tap(p->named("hole1")));
    ASSERT_TRUE(tap(dialog(p)->noButton()));
    EXPECT_EQ(dialog(p), nullptr);
    EXPECT_EQ(sends(MSG_ID::protoDetachGem), before);
}

TEST_F(XQEquipLayerTest, AGemWithoutARowLeavesItsHoleBlank) {
    auto piece = putPiece(1, 1);
    piece->mHoleCount = 2;
    piece->mEmbedGem = {{1, 999}, {2, 16}};
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    EXPECT_EQ(p->named("hole1")->getChildByName("icon"), nullptr);
    EXPECT_NE(p->named("hole2")->getChildByName("icon"), nullptr);
    EXPECT_TRUE(shows("敏捷+"));
    // Four sub-attributes of 0 leave only the first three lines.
    EXPECT_FALSE(shows("力量："));
    EXPECT_TRUE(shows("主属性："));
}

TEST_F(XQEquipLayerTest, LeavingTellsTheBagThenTheLineUp) {
    putPiece(1, 1);
    recordEvents({"updataPack", "showHero"});
    auto p = openWith<XQEquipLayer>("equipxq", 1);
    ASSERT_TRUE(tap(p->named("close")));
    EXPECT_EQ(applied, (std::vector<std::string>{"updataPack", "showHero"}));
}

}  // namespace
}  // namespace equiptest
