// The stand-in server's bag: what a sale sells and pays, that any bad key refuses the whole
// sale, and gem bags, chests and fragments spending only what the player holds, refusing
// when the bag has no room, and pushing what they give before the reply.

#include "Harness.h"

#include "arenaprotocol.h"
#include "server/Doc.h"

#include <algorithm>

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
using herogrid::server::at;
using herogrid::server::atKey;
using herogrid::server::num;

// SetUp enters a single role, so the first player in the store is the one under test. Tests place
// items in the server's bag directly with put, act through real messages with send, and then
// compare the reply, the pushes and the stored bag.
class BagHandlers : public testing::Test {
protected:
    void SetUp() override { h_.enterNewRole("bagger", "pw-bagger", "行者", 1); }

    herogrid::server::Player& player() {
        int64_t id = h_.server.store().players().begin()->first;
        return *h_.server.store().player(id);
    }
    // Encodes the bag into a separate value, so a copy taken before a request can be compared with
    // the bag after it.
    Value bag() { return records::encode(h_.server.store().players().begin()->second.bag); }
    // Puts a stack (or a piece) under a fresh key of the server's bag.
    int64_t put(int64_t kind, int64_t itemId, int64_t count, int64_t wearer = 0) {
        // Built as a document and decoded like a stored item. The key is taken from the player's
        // own counter, which moves on, so an item the server adds later does not land on the same
        // key. A wearer of 0 means the piece is not worn.
        auto& p = player();
        Value item;
        at(item, "mType") = kind;
        at(item, "mItemID") = itemId;
        at(item, "mID") = wearer;
        at(item, "mColor") = 2;
        at(item, "mStar") = 1;
        at(item, "mItemNum") = count;
        int64_t key = p.nextBagKey++;
        p.bag[key] = *ItemRecord::decode(item);
        return key;
    }
    std::vector<Event> send(int id, kz::Args values) { return h_.request(id, std::move(values)); }
    // The message's position among what came back; the reply must follow every push.
    static size_t position(const std::vector<Event>& es, int id) {
        for (size_t i = 0; i < es.size(); ++i)
            if (es[i].messageId() == id) return i;
        // A missing message counts as coming after everything else, so the checks that a push
        // precedes the reply also fail when the push was not sent.
        return es.size();
    }

    Harness h_;
};

TEST_F(BagHandlers, ASaleSellsAPieceWholeAndOneUnitOfAStack) {
    int64_t piece = put(1, 1, 1);
    int64_t potions = put(2, 1, 5);
    int64_t gold = h_.server.store().players().begin()->second.record.mGold;
    auto es = send(MSG_ID::protoSellItem, {Value(Value::List{Value(piece), Value(potions)})});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSellItem), (kz::Args{Value(1)}));
    EXPECT_LT(position(es, MSG_ID::protoObtainMoney), position(es, MSG_ID::protoSellItem));
    EXPECT_EQ(bag().find(piece), nullptr);
    EXPECT_EQ(bag()[potions]["mItemNum"], Value(4));
    // The piece pays 200 * 2 * 1 = 400, the factors matching the mColor 2 and mStar 1 that put
    // writes, and one potion pays 50, so the sale adds 450.
    EXPECT_EQ(h_.server.store().players().begin()->second.record.mGold, gold + 200 * 2 * 1 + 50);

    int64_t last = put(3, 1, 1);
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSellItem, {Value(Value::List{Value(last)})}), MSG_ID::protoSellItem),
              (kz::Args{Value(1)}));
    EXPECT_EQ(bag().find(last), nullptr) << "a stack leaves with its last unit";
}

TEST_F(BagHandlers, AnyBadKeyRefusesTheWholeSale) {
    // A piece that could be sold by itself. Most cases list it first, before the bad key, so a
    // sale that worked key by key would already have removed it.
    int64_t piece = put(1, 1, 1);
    int64_t worn = put(1, 2, 1, 1);
    int64_t empty = put(2, 1, 0);
    struct Case {
        const char* what;
        kz::Args args;
    };
    const Case cases[] = {
        {"a worn piece", {Value(Value::List{Value(piece), Value(worn)})}},
        {"an empty stack", {Value(Value::List{Value(piece), Value(empty)})}},
        {"a key named twice", {Value(Value::List{Value(piece), Value(piece)})}},
        {"a key not in the bag", {Value(Value::List{Value(piece), Value(9999)})}},
        {"no keys", {Value(Value::List{})}},
        {"not a list", {Value(piece)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value before = bag();
        // A copy, not a reference, so it still holds the old values after the request. As a
        // refusal changes nothing, the cases can share one bag without resetting it.
        PlayerRecord record = h_.server.store().players().begin()->second.record;
        auto es = send(MSG_ID::protoSellItem, c.args);
        EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSellItem), (kz::Args{Value(0)}));
        EXPECT_EQ(bag(), before);
        EXPECT_EQ(h_.server.store().players().begin()->second.record, record);
        EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainMoney), nullptr);
    }
}

TEST_F(BagHandlers, OpeningSpendsWhatIsHeldAndPushesTheYieldFirst) {
    int64_t bags = put(2, 8, 3);
    auto es = send(MSG_ID::protoOpenGemBag, {Value(8), Value(2)});
    // The reply names the stack's key, then 1 for opened or 0 for refused.
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoOpenGemBag), (kz::Args{Value(bags), Value(1)}));
    EXPECT_LT(position(es, MSG_ID::protoObtainItem), position(es, MSG_ID::protoOpenGemBag));
    EXPECT_EQ(Harness::value(es, MSG_ID::protoObtainItem, 1)["mType"], Value(3));
    EXPECT_EQ(bag()[bags]["mItemNum"], Value(1));

    struct Case {
        const char* what;
        int id;
        kz::Args args;
    };
    // One gem bag is left at this point, so asking for two is one too many. The new role starts
    // with two mystery chests, so three is one too many there as well.
    const Case refused[] = {
        {"more than held", MSG_ID::protoOpenGemBag, {Value(8), Value(2)}},
        {"a chest the player has not", MSG_ID::protoOpenHuangBox, {Value(10), Value(1)}},
        {"more mystery chests than held", MSG_ID::protoOpenShenMiBox, {Value(11), Value(3)}},
        {"a gem bag through the chest message", MSG_ID::protoOpenShenMiBox, {Value(8), Value(1)}},
        {"no count", MSG_ID::protoOpenGemBag, {Value(8)}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Value before = bag();
        auto reply = Harness::replyOf(send(c.id, c.args), c.id);
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_EQ(reply[1], Value(0));
        EXPECT_EQ(bag(), before);
    }
    // The last bag can still be opened after all the refusals, and the stack's key goes with it.
    es = send(MSG_ID::protoOpenGemBag, {Value(8), Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoOpenGemBag)[1], Value(1));
    EXPECT_EQ(bag().find(bags), nullptr) << "the emptied stack is gone, as on the client";
}

TEST_F(BagHandlers, ChestsNeedRoomForWhatTheyGive) {
    auto& p = player();
    // Leaves exactly one free place. Worn pieces are not counted, so the limit is set from the
    // unworn ones.
    p.capacity = p.unwornEquipment() + 1;
    int64_t chests = *player().findStack(2, 11);  // the new role's two
    auto reply = Harness::replyOf(send(MSG_ID::protoOpenShenMiBox, {Value(11), Value(2)}), MSG_ID::protoOpenShenMiBox);
    // One of the two chests would have fitted, but the request is refused as a whole, and the next
    // one, for a single chest, still finds both.
    EXPECT_EQ(reply, (kz::Args{Value(chests), Value(0)})) << "two pieces into one free place";
    reply = Harness::replyOf(send(MSG_ID::protoOpenShenMiBox, {Value(11), Value(1)}), MSG_ID::protoOpenShenMiBox);
    EXPECT_EQ(reply, (kz::Args{Value(chests), Value(1)}));
    EXPECT_EQ(bag()[chests]["mItemNum"], Value(1));
}

TEST_F(BagHandlers, FragmentsCombineTenAtATimeIntoTheirPiece) {
    // One short of the ten a piece costs. The same stack is then raised to ten, so the count is
    // the only thing that differs between the two requests.
    int64_t fragments = put(2, 12, 9);
    auto es = send(MSG_ID::protoSuiPianHeCheng, {Value(12)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSuiPianHeCheng), (kz::Args{Value(fragments), Value(0)}));
    player().bag[fragments].mItemNum = 10;
    es = send(MSG_ID::protoSuiPianHeCheng, {Value(12)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSuiPianHeCheng), (kz::Args{Value(fragments), Value(1)}));
    Value made = Harness::value(es, MSG_ID::protoObtainItem, 1);
    EXPECT_EQ(made["mType"], Value(1));
    // The piece the fragment's row names; without the tables one of the rules' six sets.
    bool tables = !h_.server.world().design().combat().PropInfo.empty();
    // Without tables the expected id is 13 + 12 % 6, which is 13 + 0 = 13, since % binds tighter
    // than +. With them it is the 10001 of the fragment's row.
    EXPECT_EQ(made["mItemID"], Value(tables ? 10001 : 13 + 12 % 6));
    EXPECT_EQ(bag().find(fragments), nullptr);
    // A potion is no fragment.
    put(2, 1, 10);
    // Ten potions would meet the count, so this refusal comes from the item itself.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSuiPianHeCheng, {Value(1)}), MSG_ID::protoSuiPianHeCheng)[1], Value(0));
}

}  // namespace
