// The refine popup: the bounds and prices of the piece's row, the clamp order of a draw
// with a fixed random source, what a refine and a save send (the save in the order
// strength, intelligence, agility, endurance), the diamond price that is never 0, and a
// popup that never changes the record it shows.
#include "game/ui/packsack/EquipFixture.h"

#include <deque>

#include "ui/packsack/XLEquipLayer.h"

namespace equiptest {
namespace {

class XLEquipLayerTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // Draws come from this queue (the range's low end once it is empty).
        XLEquipLayer::setRandomSource([this](int64_t lo, int64_t hi) {
            ranges.emplace_back(lo, hi);
            if (draws.empty()) return lo;
            int64_t r = draws.front();
            draws.pop_front();
            return r;
        });
    }
    void TearDown() override {
        XLEquipLayer::setRandomSource(nullptr);
        EquipTest::TearDown();
    }
    std::deque<int64_t> draws;
    std::vector<std::pair<int64_t, int64_t>> ranges;
};

TEST_F(XLEquipLayerTest, BoundsAndPricesComeFromTheRow) {
    // Rows by (COLOR, STAR): ids 1 (1, 1), 19 (1, 2), 37 (2, 1); k = (COLOR − 1) × 5 + STAR.
    struct Case {
        int64_t itemId, k;
    } cases[] = {{1, 1}, {19, 2}, {37, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemId);
        // The record's own colour and stars play no part.
        ItemRecord r = *equip(c.itemId, 5, 0, 5);
        EXPECT_EQ(EquipAttrMax(r), 40 * c.k);
        EXPECT_EQ(EquipAttrMin(EquipAttrMax(r)), 4 * c.k);
        EXPECT_EQ(XiLianGold(r), 2500 * c.k);
        EXPECT_EQ(XiLianDiamonds(r), std::max<int64_t>(1, c.k / 2));
    }
    ItemRecord none = *equip(999);
    EXPECT_EQ(EquipAttrMax(none), 0);
    EXPECT_EQ(XiLianGold(none), 0);
    EXPECT_EQ(XiLianDiamonds(none), 0);
}

TEST_F(XLEquipLayerTest, ADrawIsHeldToTheLowerBoundThenTheUpper) {
    // Row 37 (k = 6): bounds 24 to 240.
    ItemRecord r = *equip(37);
    struct Case {
        const char* what;
        bool gold;
        int64_t value, r, result;
    } cases[] = {
        {"gold inside", true, 100, -5, 95},
        {"gold below the bounds, whatever r", true, 7, 5, 24},
        {"gold below the bounds, lowest r", true, 7, -5, 24},
        {"gold pushed under the lower bound", true, 26, -5, 24},
        {"gold over the upper bound", true, 239, 5, 240},
        {"gold far over the bounds", true, 900, -5, 240},
        {"diamonds inside never lower", false, 100, 0, 100},
        {"diamonds over the upper bound", false, 236, 10, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draws = {c.r};
        ranges.clear();
        EXPECT_EQ(c.gold ? EquipGeneralXiLian(r, c.value) : EquipDiamondsXiLian(r, c.value), c.result);
        ASSERT_EQ(ranges.size(), 1u);
        const std::pair<int64_t, int64_t> range = c.gold ? std::pair<int64_t, int64_t>(-5, 5) : std::pair<int64_t, int64_t>(0, 10);
        EXPECT_EQ(ranges[0], range);
    }
    ranges.clear();
    EXPECT_EQ(EquipGeneralXiLian(r, 0), 0);
    EXPECT_EQ(EquipDiamondsXiLian(r, 0), 0);
    EXPECT_TRUE(ranges.empty()) << "a 0 draws nothing";
}

TEST_F(XLEquipLayerTest, ARefineThenASaveSendTheDrawnValues) {
    // Row 19: white two stars, k = 2, bounds 8 to 80, 5000 gold or 1 diamond.
    auto piece = putPiece(3, 19, 1, 2);
    piece->mLiliang = 20, piece->mMinjie = 0, piece->mZhili = 30, piece->mNaili = 40;
    piece->mQiangHua = 4;
    const ItemRecord before = *piece;
    setMoney(5000, 0);
    auto p = openWith<XLEquipLayer>("equipxl", 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*piece, before) << "opening changes nothing, the enhancement level included";
    EXPECT_TRUE(shows("5000/5000"));
    EXPECT_FALSE(shows("敏捷：")) << "no row for an attribute the piece lacks";

    // Strength, intelligence, endurance draw in the order strength, agility, intelligence,
    // endurance (agility, being 0, draws nothing).
    draws = {5, -5, 3};
    ASSERT_TRUE(tap(p->named("refine")));
    ASSERT_EQ(sends(MSG_ID::protoEquipXiLian), 1u);
    kz::Args sent = lastSent(MSG_ID::protoEquipXiLian);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Value(3));
    EXPECT_EQ(sent[1]["mLiliang"], Value(20));
    EXPECT_EQ(sent[1]["mNaili"], Value(40));
    EXPECT_EQ(sent[2], Value(1));
    EXPECT_EQ(p->state().mLiliang, 25);
    EXPECT_EQ(p->state().mMinjie, 0);
    EXPECT_EQ(p->state().mZhili, 25);
    EXPECT_EQ(p->state().mNaili, 43);
    EXPECT_EQ(p->named("save"), nullptr) << "the save waits for the server's word";

    deliver(MSG_ID::protoEquipXiLian, {Value(), true, ""});
    ASSERT_NE(p->named("save"), nullptr);
    ASSERT_NE(p->named("cancel"), nullptr);
    EXPECT_EQ(p->named("refine"), nullptr);

    // Switching the mode keeps the drawn values and the save button.
    ASSERT_TRUE(tap(p->named("diamond")));
    EXPECT_TRUE(shows("钻石消耗："));
    EXPECT_TRUE(shows("1/0"));
    EXPECT_NE(p->named("save"), nullptr);
    EXPECT_EQ(p->state().mZhili, 25);

    ASSERT_TRUE(tap(p->named("save")));
    EXPECT_EQ(lastSent(MSG_ID::protoEquipXiLianSave), (kz::Args{Value(3), Value(25), Value(25), Value(0), Value(43)}));
    EXPECT_EQ(*piece, before) << "the popup writes no saved value itself";
    // The item push brings the new values, into the mirror's object, before the reply.
    Value pushed = entrytest::record({{"mType", 1}, {"mItemID", 19}, {"mID", 0}, {"mColor", 1}, {"mStar", 2},
                                      {"mQiangHua", 4}, {"mLiliang", 25}, {"mZhili", 25}, {"mNaili", 43}});
    deliver(MSG_ID::protoObtainItem, {3, pushed});
    deliver(MSG_ID::protoEquipXiLianSave, {Value(), true, ""});
    EXPECT_EQ(gameData.EQUIPS_MSG[3], piece);
    EXPECT_EQ(piece->mNaili, 43);
    EXPECT_EQ(p->state().yincang, 1);
    EXPECT_EQ(p->state().mLiliang, 0);
    ASSERT_NE(p->named("refine"), nullptr);
}

TEST_F(XLEquipLayerTest, RefusalsAndShortMoney) {
    auto piece = putPiece(3, 1, 1, 2);  // row 1: k = 1, a diamond price of 1, not 0
    piece->mLiliang = 10;
    setMoney(100000, 0);
    auto p = openWith<XLEquipLayer>("equipxl", 3);
    ASSERT_TRUE(tap(p->named("diamond")));
    EXPECT_TRUE(shows("1/0")) << "a white one-star piece's diamond refine is shown at 1";
    ASSERT_TRUE(tap(p->named("refine")));
    EXPECT_EQ(sends(MSG_ID::protoEquipXiLian), 0u) << "no diamonds, no refine, no hint";

    ASSERT_TRUE(tap(p->named("gold")));
    draws = {5};
    ASSERT_TRUE(tap(p->named("refine")));
    ASSERT_EQ(sends(MSG_ID::protoEquipXiLian), 1u);
    deliver(MSG_ID::protoEquipXiLian, {Value(), false, "refused"});
    EXPECT_TRUE(hinted(failureText()));
    EXPECT_EQ(p->state().yincang, 1);
    EXPECT_EQ(p->state().mLiliang, 0) << "an unpaid draw is dropped";

    ASSERT_TRUE(tap(p->named("refine")));
    deliver(MSG_ID::protoEquipXiLian, {Value(), true, ""});
    boot.forget();
    ASSERT_TRUE(tap(p->named("save")));
    deliver(MSG_ID::protoEquipXiLianSave, {Value(), false, "out of bounds"});
    EXPECT_TRUE(hinted(failureText()));
    EXPECT_EQ(piece->mLiliang, 10);
    EXPECT_EQ(p->state().yincang, 1);
    EXPECT_NE(p->state().mLiliang, 0) << "a refused save keeps showing its values";

    // Cancel drops what was drawn and sends nothing.
    ASSERT_TRUE(tap(p->named("refine")));
    deliver(MSG_ID::protoEquipXiLian, {Value(), true, ""});
    const size_t saves = sends(MSG_ID::protoEquipXiLianSave);
    ASSERT_TRUE(tap(p->named("cancel")));
    EXPECT_EQ(p->state().mLiliang, 0);
    EXPECT_EQ(sends(MSG_ID::protoEquipXiLianSave), saves);

    // A piece without sub-attributes is not refined.
    piece->mLiliang = 0;
    p->removeFromParent();
    p = openWith<XLEquipLayer>("equipxl", 3);
    ASSERT_TRUE(tap(p->named("refine")));
    EXPECT_EQ(sends(MSG_ID::protoEquipXiLian), 3u);
}

TEST_F(XLEquipLayerTest, TheScoreGainIsTheOneOfLevelOneWhateverTheLevel) {
    auto piece = putPiece(3, 1, 1, 2);
    piece->mQiangHua = 7;
    piece->mLiliang = 4;
    // Row 1: MIN_ATK 5, MAX_ATK 10. Base score floor(15 / 2) + 10 × 4 = 47; at level 1,
    // floor(15 × 1.05 / 2) + 40 = 47: a gain of 0, where level 7 would give 3.
    auto p = openWith<XLEquipLayer>("equipxl", 3);
    EXPECT_TRUE(shows("47(+0)"));
    EXPECT_EQ(piece->mQiangHua, 7);
    EXPECT_TRUE(shows("5~10")) << "the unenhanced main attribute";
}

TEST_F(XLEquipLayerTest, ClosingTellsTheBagAndTheLineUp) {
    putPiece(3, 1, 1, 2)->mLiliang = 4;
    recordEvents({"updataPack", "showHero"});
    auto p = openWith<XLEquipLayer>("equipxl", 3);
    ASSERT_TRUE(tap(p->named("close")));
    EXPECT_EQ(applied, (std::vector<std::string>{"updataPack", "showHero"}));
}

}  // namespace
}  // namespace equiptest
