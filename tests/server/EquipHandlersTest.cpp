// The stand-in server's work on one piece or one gem stack, on the shipped design tables:
// enhancement charges the client's price at every level and stops at 10; refines are
// remembered per piece, so a save answers the last refine paid for that piece; holes open
// in order from level 20 for the row's price; gems go in and out of open holes only; and
// every refusal leaves the bag and the purse as they were.

#include "ClientFixture.h"
#include "Harness.h"

#include "arenaprotocol.h"
#include "server/Doc.h"

#include <map>

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
using herogrid::server::at;
using herogrid::server::atKey;
using herogrid::server::num;

class EquipHandlers : public herogrid::test::ShippedDesignClient {
protected:
    EquipHandlers()
        : ShippedDesignClient([](const herogrid::server::DesignTables& d) { return !d.combat().EquipInfo.empty() &&
                                                                                  !d.combat().GemInfo.empty(); },
                              {"smith", "pw-smith", "铁匠"}) {}

    // A fresh unworn piece of that row under a new key, with strength 10 and endurance 6.
    int64_t piece(int64_t itemId, int64_t color, int64_t star) {
        Value e;
        at(e, "mType") = 1;
        at(e, "mItemID") = itemId;
        at(e, "mID") = 0;
        at(e, "mColor") = color;
        at(e, "mStar") = star;
        at(e, "mQiangHua") = 0;
        at(e, "mHoleCount") = 0;
        at(e, "mLiliang") = 10;
        at(e, "mMinjie") = 0;
        at(e, "mZhili") = 0;
        at(e, "mNaili") = 6;
        at(e, "mItemNum") = 1;
        return put(std::move(e));
    }
    int64_t stack(int64_t kind, int64_t itemId, int64_t count) {
        Value s;
        at(s, "mType") = kind;
        at(s, "mItemID") = itemId;
        at(s, "mID") = 0;
        at(s, "mColor") = 2;
        at(s, "mItemNum") = count;
        return put(std::move(s));
    }
    int64_t put(Value item) {
        int64_t key = player().nextBagKey++;
        player().bag[key] = *ItemRecord::decode(std::move(item));
        return key;
    }
    // The first row of that slot, colour and stars.
    int64_t row(int slot, int color, int star) {
        auto rows = design().combat().EquipInfo.scan(
            [&](const auto& r) { return r.TYPE == slot && r.COLOR == color && r.STAR == star; });
        if (rows.empty()) ADD_FAILURE() << "no row of slot " << slot << ", colour " << color << ", stars " << star;
        return rows.empty() ? 0 : rows.front()->ID;
    }
    int64_t money(int64_t PlayerRecord::*field) { return player().record.*field; }
    ItemRecord& item(int64_t key) { return *player().item(key); }
    static bool ok(const std::vector<Event>& es, int id) { return Harness::value(es, id, 1) == Value(true); }
    static int64_t paid(const std::vector<Event>& es) {
        const Event* e = Harness::find(es, MSG_ID::protoRemoveMoney);
        return e ? e->values()[1].asInt() : 0;
    }
    // Everything a refusal must leave alone.
    struct Snapshot {
        std::map<int64_t, ItemRecord> bag;
        PlayerRecord record;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() { return {player().bag, player().record}; }
};

TEST_F(EquipHandlers, EnhancementChargesTheShownPriceAtEveryLevelAndStopsAtTen) {
    // Own colour and stars, the row's slot: a white one-star main hand costs 7560 × (L + 1);
    // a green three-star ring (40000 × 0.8 × 1.26) 40320 × (L + 1).
    struct Case {
        int slot;
        int64_t color, star, perLevel;
    } cases[] = {{1, 1, 1, 7560}, {5, 2, 3, 40320}, {2, 5, 5, 157500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        int64_t key = piece(row(c.slot, 1, 1), c.color, c.star);
        player().record.mGold = int64_t(1) << 40;
        for (int64_t level = 0; level < 10; ++level) {
            auto es = send(MSG_ID::protoEquipStar, {Value(key)});
            ASSERT_EQ(Harness::replyOf(es, MSG_ID::protoEquipStar),
                      (kz::Args{Value(key), Value(true), Value(level + 1), Value("")}));
            EXPECT_EQ(paid(es), c.perLevel * (level + 1)) << "level " << level;
            EXPECT_EQ(Harness::value(es, MSG_ID::protoObtainItem, 1)["mQiangHua"], Value(level + 1));
        }
        Snapshot before = snapshot();
        auto es = send(MSG_ID::protoEquipStar, {Value(key)});
        EXPECT_EQ(Harness::value(es, MSG_ID::protoEquipStar, 1), Value(false));
        EXPECT_EQ(Harness::value(es, MSG_ID::protoEquipStar, 2), Value(10));
        EXPECT_TRUE(snapshot() == before) << "the cap charges nothing";
    }
    // Gold one short of the price refuses.
    int64_t key = piece(row(1, 1, 1), 1, 1);
    player().record.mGold = 7559;
    EXPECT_FALSE(ok(send(MSG_ID::protoEquipStar, {Value(key)}), MSG_ID::protoEquipStar));
    EXPECT_EQ(item(key).mQiangHua, 0);
    player().record.mGold = 7560;
    EXPECT_TRUE(ok(send(MSG_ID::protoEquipStar, {Value(key)}), MSG_ID::protoEquipStar));
    EXPECT_EQ(money(&PlayerRecord::mGold), 0);
}

TEST_F(EquipHandlers, ASaveAnswersTheLastRefinePaidForThatPiece) {
    // Two white two-star pieces (k = 2: bounds 8 to 80).
    int64_t a = piece(row(1, 1, 2), 1, 2), b = piece(row(2, 1, 2), 1, 2);
    auto refine = [&](int64_t key, int64_t mode) {
        return ok(send(MSG_ID::protoEquipXiLian, {Value(key), records::encode(item(key)), Value(mode)}), MSG_ID::protoEquipXiLian);
    };
    auto save = [&](int64_t key, int64_t strength, int64_t endurance) {
        return ok(send(MSG_ID::protoEquipXiLianSave, {Value(key), Value(strength), Value(0), Value(0), Value(endurance)}),
                  MSG_ID::protoEquipXiLianSave);
    };
    ASSERT_TRUE(refine(a, 1));
    ASSERT_TRUE(refine(b, 2));
    // Each piece keeps its own paid refine: a's gold draw, b's diamond draw.
    EXPECT_TRUE(save(a, 5 + 10, 8)) << "gold: strength 10 + 5; endurance 6 - 5 held up to 8";
    EXPECT_FALSE(save(b, 9, 6)) << "a diamond draw never lowers";
    EXPECT_EQ(item(b).mLiliang, 10);
    EXPECT_FALSE(save(b, 20, 16)) << "the refused save spent b's refine";
    EXPECT_EQ(item(a).mLiliang, 15);
    EXPECT_EQ(item(a).mNaili, 8);

    // A second refine of the same piece replaces the first: the save answers the last.
    ASSERT_TRUE(refine(a, 2));
    ASSERT_TRUE(refine(a, 1));
    EXPECT_FALSE(save(a, 25, 18)) << "the diamond draw was replaced by the gold one";
    ASSERT_TRUE(refine(a, 1));
    EXPECT_TRUE(save(a, 10, 13));

    // Gold price 2500 × k, diamonds never below one.
    int64_t gold = money(&PlayerRecord::mGold), diamonds = money(&PlayerRecord::mDiamond);
    ASSERT_TRUE(refine(b, 1));
    EXPECT_EQ(money(&PlayerRecord::mGold), gold - 5000);
    ASSERT_TRUE(refine(b, 2));
    EXPECT_EQ(money(&PlayerRecord::mDiamond), diamonds - 1);
    // A piece without a sub-attribute is not refined, and nothing is charged.
    int64_t bare = piece(row(1, 1, 2), 1, 2);
    item(bare).mLiliang = 0;
    item(bare).mNaili = 0;
    Snapshot before = snapshot();
    EXPECT_FALSE(refine(bare, 1));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(EquipHandlers, HolesOpenInOrderFromLevelTwentyForTheRowsPrice) {
    int64_t key = piece(row(1, 5, 5), 5, 5);  // orange: 50000 gold, then 100, 250, 500 diamonds
    player().record.mGold = 1000000;
    player().record.mDiamond = 10000;
    Snapshot low = snapshot();
    EXPECT_FALSE(ok(send(MSG_ID::protoEquipgEquipHole, {Value(key)}), MSG_ID::protoEquipgEquipHole));
    EXPECT_TRUE(snapshot() == low) << "below level 20 nothing opens";

    player().record.mLevel = 20;
    const std::pair<const char*, int64_t> prices[] = {{"mGold", 50000}, {"mDiamond", 100}, {"mDiamond", 250},
                                                      {"mDiamond", 500}};
    for (int64_t hole = 1; hole <= 4; ++hole) {
        auto es = send(MSG_ID::protoEquipgEquipHole, {Value(key)});
        ASSERT_TRUE(ok(es, MSG_ID::protoEquipgEquipHole)) << hole;
        const Event* charge = Harness::find(es, MSG_ID::protoRemoveMoney);
        ASSERT_NE(charge, nullptr);
        EXPECT_EQ(charge->values(), (kz::Args{Value(prices[hole - 1].first), Value(prices[hole - 1].second)}));
        EXPECT_EQ(item(key).mHoleCount, hole);
    }
    Snapshot full = snapshot();
    EXPECT_FALSE(ok(send(MSG_ID::protoEquipgEquipHole, {Value(key)}), MSG_ID::protoEquipgEquipHole));
    EXPECT_TRUE(snapshot() == full) << "a fifth hole does not exist";

    // Diamonds short of hole 2 of a green piece (40) refuse it.
    int64_t green = piece(row(1, 2, 1), 2, 1);
    ASSERT_TRUE(ok(send(MSG_ID::protoEquipgEquipHole, {Value(green)}), MSG_ID::protoEquipgEquipHole));
    player().record.mDiamond = 39;
    EXPECT_FALSE(ok(send(MSG_ID::protoEquipgEquipHole, {Value(green)}), MSG_ID::protoEquipgEquipHole));
    EXPECT_EQ(item(green).mHoleCount, 1);
}

TEST_F(EquipHandlers, GemsGoIntoOpenHolesAndComeBackOut) {
    std::erase_if(player().bag, [](const auto& entry) { return entry.second.mType == 3; });
    int64_t key = piece(row(1, 1, 1), 1, 1);
    item(key).mHoleCount = 2;
    int64_t gems = stack(3, 1, 2);
    int64_t empty = stack(3, 16, 0);
    int64_t potion = stack(2, 1, 3);
    struct Case {
        const char* what;
        kz::Args args;
    } refused[] = {
        {"a closed hole", {Value(key), Value(gems), Value(3)}},
        {"a used-up stack", {Value(key), Value(empty), Value(1)}},
        {"a prop", {Value(key), Value(potion), Value(1)}},
        {"no such piece", {Value(999), Value(gems), Value(1)}},
        {"no hole number", {Value(key), Value(gems)}},
        {"a piece given as the gem", {Value(key), Value(key), Value(1)}},
    };
    for (const Case& c : refused) {
        Snapshot before = snapshot();
        EXPECT_FALSE(ok(send(MSG_ID::protoAttachGem, c.args), MSG_ID::protoAttachGem)) << c.what;
        EXPECT_TRUE(snapshot() == before) << c.what;
    }

    auto es = send(MSG_ID::protoAttachGem, {Value(key), Value(gems), Value(2)});
    ASSERT_TRUE(ok(es, MSG_ID::protoAttachGem));
    EXPECT_EQ(item(gems).mItemNum, 1);
    EXPECT_EQ(item(key).mEmbedGem.at(2), 1);
    // Both the stack and the piece are pushed before the reply.
    EXPECT_NE(Harness::find(es, MSG_ID::protoObtainItem), nullptr);
    Snapshot filled = snapshot();
    EXPECT_FALSE(ok(send(MSG_ID::protoAttachGem, {Value(key), Value(gems), Value(2)}), MSG_ID::protoAttachGem))
        << "a filled hole takes no second gem";
    EXPECT_TRUE(snapshot() == filled);

    es = send(MSG_ID::protoDetachGem, {Value(key), Value(2)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoDetachGem)[1], Value(true));
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoDetachGem)[2], Value("宝石已卸下"));
    EXPECT_EQ(item(key).mEmbedGem.count(2), 0u);
    EXPECT_EQ(item(gems).mItemNum, 2) << "the gem went back onto its stack";
    es = send(MSG_ID::protoDetachGem, {Value(key), Value(2)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoDetachGem)[1], Value(false));
}

TEST_F(EquipHandlers, RefusedUpgradesAndDecompositionsLeaveTheGem) {
    // Only the stacks made here, so what comes out lands on them.
    std::erase_if(player().bag, [](const auto& entry) { return entry.second.mType == 3; });
    int64_t one = stack(3, 2, 1);    // a single level-2 gem
    int64_t top = stack(3, 15, 5);   // the top strength gem
    int64_t base = stack(3, 1, 4);   // level-1 gems
    player().record.mGold = 3000;
    struct Case {
        const char* what;
        int id;
        int64_t key;
    } cases[] = {
        {"one gem cannot upgrade", MSG_ID::protoRecruitOne, one},
        {"the top level has no next", MSG_ID::protoRecruitOne, top},
        {"a level-1 gem has nothing below", MSG_ID::protoResloveGem, base},
    };
    for (const Case& c : cases) {
        Snapshot before = snapshot();
        auto es = send(c.id, {Value(c.key)});
        EXPECT_EQ(Harness::value(es, c.id, 1), Value(item(c.key).mItemNum)) << c.what;
        EXPECT_TRUE(snapshot() == before) << c.what;
    }
    // A single level-2 gem decomposes into two of level 1.
    auto es = send(MSG_ID::protoResloveGem, {Value(one)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoResloveGem), (kz::Args{Value(one), Value(0)}));
    EXPECT_EQ(item(base).mItemNum, 6);
    // Exactly the price of level 1 (3000) upgrades; the gold is then gone.
    es = send(MSG_ID::protoRecruitOne, {Value(base)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoRecruitOne, 1), Value(4));
    EXPECT_EQ(money(&PlayerRecord::mGold), 0);
    Snapshot poor = snapshot();
    es = send(MSG_ID::protoRecruitOne, {Value(base)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoRecruitOne, 1), Value(4));
    EXPECT_TRUE(snapshot() == poor) << "without the gold nothing is spent";
}

}  // namespace
