// The shops' and the forge's offers as the client reads the server's replies: a shop
// offer by the offer record's one checked reader, one that does not read left out alone
// and every other keeping the place the server dealt it at, which a purchase names; a
// forge offer by the item's reader, with its own cost, which it cannot do without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/ShopRules.h"
#include "rules/SmeltRules.h"

namespace {

using engine::Value;

Value offer(Value key, Value state, Value money = Value()) {
    Value o(Value::Map{});
    o.set("ItemId", std::move(key));
    o.set("State", std::move(state));
    if (!money.isNil()) o.set("MoneyType", std::move(money));
    return o;
}

TEST(ShopOffers, EachOfferReadsAloneAndKeepsItsPlace) {
    struct Case {
        const char* what;
        Value sent;
        bool kept;
        std::string key = "";
        int64_t state = 0;
        int64_t money = store::kGold;
    };
    const Case cases[] = {
        {"a gold offer", offer("ID_3", 1, 1), true, "ID_3", 1, store::kGold},
        {"a diamond offer in stock", offer("ID_41", 5, 2), true, "ID_41", 5, store::kDiamonds},
        {"sold out", offer("ID_3", 0, 1), true, "ID_3", 0},
        {"no currency: gold", offer("ID_3", 1), true, "ID_3", 1, store::kGold},
        {"a key sent as a number", offer(12, 1), true, "12", 1},
        {"a stock as a digit text", offer("ID_3", "4"), true, "ID_3", 4},
        {"no goods key", offer(Value(), 1), false},
        {"an empty goods key", offer("", 1), false},
        {"a goods key that is a list", offer(Value(Value::List{}), 1), false},
        {"no stock", offer("ID_3", Value()), false},
        {"a stock below 0", offer("ID_3", -1), false},
        {"a stock that is a word", offer("ID_3", "many"), false},
        {"a currency that is a word", offer("ID_3", 1, "gold"), false},
        {"no record at all", Value(7), false},
    };
    for (const Case& c : cases) {
        // The offer under test stands second, between two good ones.
        auto offers = store::decodeOffers(Value(Value::List{offer("ID_1", 1), c.sent, offer("ID_2", 1)}));
        ASSERT_TRUE(offers) << c.what;
        ASSERT_EQ(offers->size(), c.kept ? 3u : 2u) << c.what;
        EXPECT_EQ(offers->front().position, 1) << c.what;
        EXPECT_EQ(offers->back().position, 3) << c.what << ": the next offer keeps its place";
        if (!c.kept) continue;
        const store::ShopOffer& o = (*offers)[1];
        EXPECT_EQ(o.position, 2) << c.what;
        EXPECT_EQ(o.ItemId, c.key) << c.what;
        EXPECT_EQ(o.State, c.state) << c.what;
        EXPECT_EQ(o.MoneyType, c.money) << c.what;
    }
    EXPECT_FALSE(store::decodeOffers(Value("offers")));
    EXPECT_FALSE(store::offersOfReply({Value(false)}));
}

// What the server writes from the offer record reads back as written.
TEST(ShopOffers, WhatTheRecordWritesReadsBack) {
    const std::vector<ShopOfferRecord> dealt = {{"ID_3", 1, 1}, {"ID_41", 5, 2}, {"ID_5", 0, 1}};
    auto offers = store::decodeOffers(records::encode(dealt));
    ASSERT_TRUE(offers);
    ASSERT_EQ(offers->size(), dealt.size());
    for (size_t i = 0; i < dealt.size(); ++i) {
        EXPECT_EQ(static_cast<const ShopOfferRecord&>((*offers)[i]), dealt[i]);
        EXPECT_EQ((*offers)[i].position, int64_t(i + 1));
    }
}

TEST(ForgeOffers, AnOfferIsAnItemWithTheCostItAddsToItsType) {
    const Value piece = Value::fromJson(R"({"mType": 1, "mItemID": 21, "mColor": 2, "mItemNum": 1, "mLiliang": 7,
        "mMinjie": 0, "mZhili": 0, "mNaili": 2})").value_or(Value());
    struct Case {
        const char* what;
        Value cost;
        bool kept;
        int64_t ownCost = 0;
    };
    const Case cases[] = {
        {"a cost", Value(200), true, 200},
        {"no cost", Value(), true, 0},
        {"a cost as a digit text", Value("300"), true, 300},
        {"a cost below 0", Value(-1), false},
        {"a cost that is a word", Value("dear"), false},
        {"a cost that is a flag", Value(true), false},
    };
    for (const Case& c : cases) {
        Value sent = piece;
        if (!c.cost.isNil()) sent.set("mRonglian", c.cost);
        auto offer = smelt::ForgeOffer::decode(sent);
        ASSERT_EQ(offer.has_value(), c.kept) << c.what;
        if (!offer) continue;
        EXPECT_EQ(offer->mRonglian, c.ownCost) << c.what;
        EXPECT_EQ(offer->item.mLiliang, 7) << c.what;
    }
    // A prop offer needs its count, as every prop does.
    EXPECT_FALSE(smelt::ForgeOffer::decode(Value::fromJson(R"({"mType": 2, "mItemID": 30, "mColor": 4})").value()));
}

}  // namespace
