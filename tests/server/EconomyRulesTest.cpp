// Rules that must never give something for nothing, on the shipped design tables through
// a real client: a smelted piece is gone for good, a guild dungeon is won only at its
// level, a refine always costs and a saved refine holds only what the paid draw can give.

#include "ClientFixture.h"

#include "arenaprotocol.h"
#include "server/Player.h"

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::server::atKey;
using herogrid::server::num;
using herogrid::test::Event;
using herogrid::test::Harness;

class EconomyRules : public herogrid::test::ShippedDesignClient {
protected:
    EconomyRules()
        : ShippedDesignClient(
              [](const herogrid::server::DesignTables& d) {
                  return !d.combat().EquipInfo.empty() && !d.combat().UnionPveInfo.empty();
              },
              {"trader", "pw-trader", "商人"}) {}

    // The key of an unworn piece in the bag.
    int64_t unwornPiece() {
        for (const auto& [k, item] : player().bag)
            if (item.mType == 1 && item.mID == 0) return k;
        ADD_FAILURE() << "no unworn piece in a new role's bag";
        return 0;
    }
    size_t pieces() {
        size_t n = 0;
        for (const auto& [k, item] : player().bag) n += item.mType == 1;
        return n;
    }
    bool pushed(const std::vector<Event>& es, int id) { return Harness::find(es, id) != nullptr; }
};

TEST_F(EconomyRules, ASmeltedPieceLeavesTheBagForGoodWithItsGems) {
    int64_t key = unwornPiece();
    ItemRecord& piece = *player().item(key);
    piece.mColor = 5;  // orange: the piece that used to come back
    piece.mEmbedGem[1] = 1;
    size_t before = pieces();
    int64_t value = player().record.mRonglian;

    auto es = send(MSG_ID::protoRongLian, {Value(Value::List{Value(key)}), Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoRongLian), (kz::Args{Value(value + 500), Value(Value::List{})}));
    EXPECT_FALSE(pushed(es, MSG_ID::protoObtainItem));
    EXPECT_EQ(player().item(key), nullptr);
    EXPECT_EQ(pieces(), before - 1);

    // The same key again is nothing to smelt.
    es = send(MSG_ID::protoRongLian, {Value(Value::List{Value(key)}), Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoRongLian), (kz::Args{Value(false)}));
    EXPECT_EQ(player().record.mRonglian, value + 500);
}

TEST_F(EconomyRules, AGuildDungeonIsWonOnlyByALeaderOfItsLevel) {
    player().record.mLevel = 20;  // old enough to found a guild
    ASSERT_NE(Harness::value(send(MSG_ID::protoCreateUnion, {Value("公会")}), MSG_ID::protoCreateUnion, 0), Value(false));
    for (int64_t dungeon : {1, 8, 15}) {
        const auto* row = design().combat().UnionPveInfo.find(dungeon);
        ASSERT_NE(row, nullptr);
        player().record.mLevel = row->LEVEL - 1;
        int64_t gold = player().record.mGold;
        auto es = send(MSG_ID::protoUnionFight, {Value(dungeon), Value(3)});
        EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoUnionFight), (kz::Args{Value(false)})) << dungeon;
        EXPECT_EQ(player().record.mGold, gold) << dungeon;

        player().record.mLevel = row->LEVEL;
        es = send(MSG_ID::protoUnionFight, {Value(dungeon), Value(3)});
        EXPECT_TRUE(Harness::replyOf(es, MSG_ID::protoUnionFight).empty()) << dungeon;
        EXPECT_EQ(player().record.mGold, gold + row->GLOD) << dungeon;
        // The refused win used no attempt: two are left.
        for (const auto& f : player().record.mUnionFightMap)
            if (f.mMapID == dungeon) {
                EXPECT_EQ(f.mCount, 1) << dungeon;
            }
    }
}

class Refine : public EconomyRules {
protected:
    // An unworn piece on the first white one-star row (k = 1: bounds 4 to 40, gold price
    // 2500, a diamond price the client rounds to 0), with strength 10 only.
    void SetUp() override {
        EconomyRules::SetUp();
        if (HasFatalFailure()) return;
        auto rows = design().combat().EquipInfo.scan([](const auto& r) { return r.COLOR == 1 && r.STAR == 1; });
        ASSERT_FALSE(rows.empty());
        key_ = unwornPiece();
        ItemRecord& piece = *player().item(key_);
        piece.mItemID = rows.front()->ID;
        piece.mLiliang = 10;
        piece.mMinjie = 0;
        piece.mZhili = 0;
        piece.mNaili = 0;
    }
    bool refine(int64_t mode) {
        auto es = send(MSG_ID::protoEquipXiLian, {Value(key_), records::encode(*player().item(key_)), Value(mode)});
        return Harness::value(es, MSG_ID::protoEquipXiLian, 1) == Value(true);
    }
    // Strength, intelligence, agility, endurance, as the client sends them.
    bool save(int64_t strength, int64_t intelligence = 0) {
        auto es = send(MSG_ID::protoEquipXiLianSave,
                       {Value(key_), Value(strength), Value(intelligence), Value(0), Value(0)});
        return Harness::value(es, MSG_ID::protoEquipXiLianSave, 1) == Value(true);
    }
    int64_t key_ = 0;
};

TEST_F(Refine, ADiamondRefineOfTheLowestRowCostsADiamond) {
    int64_t diamonds = player().record.mDiamond;
    ASSERT_TRUE(refine(2));
    EXPECT_EQ(player().record.mDiamond, diamonds - 1);
    player().record.mDiamond = 0;
    EXPECT_FALSE(refine(2));
}

TEST_F(Refine, ASaveHoldsOnlyWhatThePaidDrawCanGive) {
    struct Case {
        const char* what;
        int64_t mode;  // 0: no refine paid before the save
        int64_t strength, intelligence;
        bool saved;
    } cases[] = {
        {"gold, the top of its draw", 1, 15, 0, true},
        {"gold, the bottom of its draw", 1, 5, 0, true},
        {"gold, beyond its draw", 1, 16, 0, false},
        {"gold, the row's top bound", 1, 40, 0, false},
        {"diamonds, the top of their draw", 2, 20, 0, true},
        {"diamonds, below the old value", 2, 9, 0, false},
        {"an attribute the piece lacks", 1, 12, 7, false},
        {"no refine paid", 0, 12, 0, false},
    };
    for (const auto& c : cases) {
        player().item(key_)->mLiliang = 10;
        if (c.mode) {
            ASSERT_TRUE(refine(c.mode)) << c.what;
        }
        EXPECT_EQ(save(c.strength, c.intelligence), c.saved) << c.what;
        EXPECT_EQ(player().item(key_)->mLiliang, c.saved ? c.strength : 10) << c.what;
        // One paid refine, one try at saving it.
        EXPECT_FALSE(save(c.strength)) << c.what;
    }
}

}  // namespace
