// Forging, shop refreshes and the black market on the shipped design tables: a forge
// reply says by its status whether it forged, a refused refresh spends nothing, a refresh
// charges 100 diamonds and deals new offers, a purchase must name the currency and goods
// kind of the offer the server dealt, and the black market comes and goes with logins.
// What the server keeps of its offers is what the client's forge and shop readers read
// from its replies.

#include "ClientFixture.h"

#include "arenaprotocol.h"
#include "rules/ShopRules.h"
#include "rules/SmeltRules.h"
#include "server/Player.h"
#include "server/Rules.h"

#include <map>

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::server::num;
using herogrid::test::Event;
using herogrid::test::Harness;

// The fixture plays one role, 铁匠, logged in on account smith, and its predicate holds only for
// design tables whose ShopInfo has entries. The tests arrange a situation by writing the server's
// own player object directly, send the message as the client would, then compare the reply with
// that object. Two kinds of counting meet here: a reply's values count from 0, while a list held
// in a Value counts from 1, so forge type 1 is table[1] but stands in reply[0] when sent alone.
class ShopForge : public herogrid::test::ShippedDesignClient {
protected:
    ShopForge()
        : ShippedDesignClient([](const herogrid::server::DesignTables& d) { return !d.combat().ShopInfo.empty(); },
                              {"smith", "pw-smith", "铁匠"}) {}

    // Each call asks the server again, so two results compared with each other show whether the
    // offers it keeps have changed in between.
    Value forgeTable() { return Harness::value(send(MSG_ID::protoEquipForgeGet, {}), MSG_ID::protoEquipForgeGet, 0); }
    // The argument is the shop's number, 1 or 3 for the shops that can be refreshed below and 4
    // for the black market. The result is the offer list alone, without the rest of the reply.
    Value offers(int64_t type) {
        return Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(type)}), MSG_ID::protoLoadShopInfo, 0);
    }
    // The login has to be pumped through before the entry is confirmed, since confirming belongs
    // to a session that the login opens. The events of both steps come back together, the login
    // data among them.
    std::vector<Event> relogin() {
        h_->net->Login("smith", "pw-smith");
        h_->pump();
        h_->net->EnterConfirm();
        h_->pump();
        return h_->take();
    }
};

TEST_F(ShopForge, AForgeReplySaysByItsStatusWhetherItForged) {
    Value table = forgeTable();
    ASSERT_EQ(table.size(), 3u);
    // The price is 500 on top of the offer's own mRonglian. An offer of 300 would cost 800: a
    // balance of 799 is refused and stays 799, a balance of 800 forges and ends at 0.
    const int64_t cost = 500 + num(table[1], "mRonglian");
    player().record.mRonglian = cost - 1;
    auto es = send(MSG_ID::protoEquipForge, {Value(1)});
    auto reply = Harness::replyOf(es, MSG_ID::protoEquipForge);
    // A refusal for lack of value has the same four places as a success, so the reader must look
    // at the last one: 0 there means forged, another number means not. The balance in the third
    // place cannot tell, as a forge may well leave 0.
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[2], Value(cost - 1)) << "the value is untouched";
    EXPECT_EQ(reply[3], Value(612));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainItem), nullptr);

    player().record.mRonglian = cost;
    es = send(MSG_ID::protoEquipForge, {Value(1)});
    reply = Harness::replyOf(es, MSG_ID::protoEquipForge);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[1], Value(1));
    EXPECT_EQ(reply[2], Value(0)) << "a forge that spends everything still says it forged";
    EXPECT_EQ(reply[3], Value(0));
    EXPECT_NE(Harness::find(es, MSG_ID::protoObtainItem), nullptr);
    EXPECT_EQ(player().record.mRonglian, 0);
    // A type outside 1 to 3, or one that is no number, gets a single false instead of the
    // four-place reply, so a reader has to check the length before it looks for the status.
    for (const Value& bad : {Value(0), Value(4), Value("x")})
        EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoEquipForge, {bad}), MSG_ID::protoEquipForge),
                  (kz::Args{Value(false)}));
}

TEST_F(ShopForge, ThreePiecesSmeltedAtOnceYieldTheLowestOfThem) {
    Value::List keys;
    for (const auto& [k, item] : player().bag)
        if (item.mType == 1 && item.mID == 0) keys.push_back(Value(k));
    ASSERT_GE(keys.size(), 3u) << "a new role holds three pieces";
    // The yield is tested for exactly three pieces, and the bag may hold more that pass the
    // filter.
    keys.resize(3);
    // The start of 99 only has to lie above the real colours, so that the first piece replaces it.
    // Value and yield take their colour from different sources: the value counts 100 for each step
    // of the colour stored in the item, while the lowest colour is looked up in the design table
    // by item id. Stored colours 1, 1 and 2 would pay 400.
    int64_t lowestColor = 99, value = 0;
    for (const Value& k : keys) {
        const ItemRecord& item = *player().item(k.asInt());
        value += 100 * item.mColor;
        lowestColor = std::min(lowestColor, design().equipColor(item.mItemID));
    }
    const int64_t before = player().record.mRonglian;
    auto es = send(MSG_ID::protoRongLian, {Value(keys), Value(3)});
    auto reply = Harness::replyOf(es, MSG_ID::protoRongLian);
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0], Value(before + value));
    ASSERT_EQ(reply[1].size(), 1u);
    const Event* pushed = Harness::find(es, MSG_ID::protoObtainItem);
    ASSERT_NE(pushed, nullptr);
    // Which piece comes back is not predicted, only its colour. The id is therefore read from the
    // pushed item, and the reply must then name that same id with its colour as a pair.
    const int64_t given = pushed->values().at(1)["mItemID"].asInt();
    EXPECT_EQ(reply[1][1], (Value(Value::List{Value(given), Value(design().equipColor(given))})));
    EXPECT_EQ(design().equipColor(given), lowestColor);
    for (const Value& k : keys) EXPECT_EQ(player().item(k.asInt()), nullptr);
}

// What three pieces smelted at once give back, by their colours: the piece of the lowest
// colour among those smelting may give, and never an orange one, so three orange pieces
// give nothing back (and still pay their smelting value).
TEST_F(ShopForge, SmeltingNeverGivesAnOrangePieceBack) {
    // Collects the ids in rising order, asking for a colour only once the id is known to be in
    // EquipInfo. Ids above 1000 are not looked at.
    auto idsOfColor = [](int64_t color) {
        std::vector<int64_t> ids;
        for (int64_t id = 1; id <= 1000; ++id)
            if (design().combat().EquipInfo.find(id) && design().equipColor(id) == color) ids.push_back(id);
        return ids;
    };
    struct Case {
        const char* what;
        std::vector<int64_t> colors;
        int64_t yieldColor;  // 0: nothing comes back
    };
    // Traced by the rules above: 5, 4, 5 pays 1400 and gives back a 4; 3, 5, 1 pays 900 and gives
    // back a 1; four orange pay 2000 and give nothing, so a fourth piece does not change the
    // outcome.
    const Case cases[] = {
        {"three orange", {5, 5, 5}, 0},
        {"two orange and a purple", {5, 4, 5}, 4},
        {"white, blue and orange", {3, 5, 1}, 1},
        {"four orange", {5, 5, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value::List keys;
        int64_t value = 0;
        // Counts how many ids of each colour this case has used, so that equal colours get
        // different items: three orange pieces take the first, second and third orange id. The
        // assertion before each use keeps the index inside the list.
        std::map<int64_t, size_t> taken;
        for (int64_t color : c.colors) {
            auto ids = idsOfColor(color);
            ASSERT_GT(ids.size(), taken[color]) << "the shipped table has pieces of colour " << color;
            Value piece;
            at(piece, "mType") = 1;
            at(piece, "mItemID") = ids[taken[color]++];
            at(piece, "mID") = 0;
            at(piece, "mColor") = color;
            at(piece, "mItemNum") = 1;
            // The key comes from the player's own counter, which moves on with each piece, so no
            // two pieces of a case land on the same key.
            int64_t key = player().nextBagKey++;
            player().bag[key] = *ItemRecord::decode(piece);
            keys.push_back(Value(key));
            value += 100 * color;
        }
        // All cases run on one player whose balance keeps growing, so the starting balance is read
        // anew for each of them.
        const int64_t before = player().record.mRonglian;
        auto es = send(MSG_ID::protoRongLian, {Value(keys), Value(int64_t(keys.size()))});
        auto reply = Harness::replyOf(es, MSG_ID::protoRongLian);
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_EQ(reply[0], Value(before + value));
        for (const Value& k : keys) EXPECT_EQ(player().item(k.asInt()), nullptr);
        const Event* pushed = Harness::find(es, MSG_ID::protoObtainItem);
        // With no yield the reply keeps its second place, holding an empty list, and no item is
        // pushed. The case has to end here because the checks below read the pushed event.
        if (c.yieldColor == 0) {
            EXPECT_EQ(reply[1].size(), 0u);
            EXPECT_EQ(pushed, nullptr);
            continue;
        }
        ASSERT_EQ(reply[1].size(), 1u);
        ASSERT_NE(pushed, nullptr);
        const int64_t given = pushed->values().at(1)["mItemID"].asInt();
        EXPECT_EQ(design().equipColor(given), c.yieldColor);
        EXPECT_EQ(reply[1][1], (Value(Value::List{Value(given), Value(c.yieldColor)})));
    }
}

TEST_F(ShopForge, AForgeRefreshSpendsOneOnlyWhenItHappens) {
    const int64_t left = player().record.mEquipRefresh;
    ASSERT_GT(left, 0);
    Value before = forgeTable();
    auto reply = Harness::replyOf(send(MSG_ID::protoEquipRefresh, {Value(2)}), MSG_ID::protoEquipRefresh);
    ASSERT_EQ(reply.size(), 1u);
    // A refresh that happened answers with the new offer as a map; a refused one answers false.
    // Type 2 was asked for, so the same offer must then stand at place 2 of the table.
    EXPECT_TRUE(reply[0].isMap());
    EXPECT_EQ(player().record.mEquipRefresh, left - 1);
    Value after = forgeTable();
    EXPECT_EQ(after[1], before[1]) << "only the refreshed type changes";
    EXPECT_EQ(after[2], reply[0]);

    // With nothing left the count must stay at 0 and not fall to -1, and the whole table must
    // still equal the one read after the successful refresh.
    player().record.mEquipRefresh = 0;
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoEquipRefresh, {Value(1)}), MSG_ID::protoEquipRefresh),
              (kz::Args{Value(false)}));
    EXPECT_EQ(player().record.mEquipRefresh, 0);
    EXPECT_EQ(forgeTable(), after);
}

TEST_F(ShopForge, AShopRefreshCostsAHundredDiamondsAndDealsAnew) {
    struct Case {
        const char* what;
        int64_t diamonds;
        int64_t allowance;
        bool refreshed;
    };
    // Each refused case lacks just one of the two conditions: 99 diamonds with 5 refreshes left,
    // then 500 diamonds with none left. The last has exactly enough of both and ends at 0 diamonds
    // and 0 refreshes.
    const Case cases[] = {
        {"99 diamonds", 99, 5, false},
        {"no refresh left today", 500, 0, false},
        {"exactly 100 diamonds", 100, 1, true},
    };
    for (int messageId : {MSG_ID::protoUpDateJinBiShop, MSG_ID::protoUpDateZheKouShop}) {
        const int64_t type = messageId == MSG_ID::protoUpDateJinBiShop ? 1 : 3;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(type) + ": " + c.what);
            // Read before the request, so that a refusal can be shown to leave the offers alone
            // and a refresh to replace them.
            Value before = offers(type);
            player().record.mDiamond = c.diamonds;
            player().record.mCleanShopDatetimes = c.allowance;
            auto es = send(messageId, {Value(type)});
            auto reply = Harness::replyOf(es, messageId);
            if (!c.refreshed) {
                EXPECT_EQ(reply, (kz::Args{Value(false)}));
                EXPECT_EQ(player().record.mDiamond, c.diamonds);
                EXPECT_EQ(offers(type), before);
                continue;
            }
            ASSERT_EQ(reply.size(), 1u);
            EXPECT_EQ(player().record.mDiamond, 0);
            EXPECT_EQ(player().record.mCleanShopDatetimes, c.allowance - 1);
            EXPECT_NE(reply[0], before);
            EXPECT_EQ(offers(type), reply[0]);
        }
    }
    // The wrong shop number for the message is refused.
    player().record.mDiamond = 500;
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUpDateJinBiShop, {Value(3)}), MSG_ID::protoUpDateJinBiShop),
              (kz::Args{Value(false)}));
}

TEST_F(ShopForge, APurchaseMustNameTheDealtOffersCurrencyAndKind) {
    // Both balances are ample, so that a refusal below comes from the request itself and not from
    // a lack of money.
    player().record.mGold = 1000000;
    player().record.mDiamond = 100000;
    Value discount = offers(3);
    ASSERT_EQ(discount.size(), 8u);
    const Value& first = discount[1];
    const int64_t money = num(first, "MoneyType", 1);
    struct Case {
        const char* what;
        kz::Args request;
    };
    // A request lists shop, place, goods kind, item id and money type. Each row departs from the
    // accepted request further down in one of these only, so each check is tried alone. The
    // discount shop deals 8 offers, which makes 9 the first place past them.
    const Case refused[] = {
        {"the other currency", {Value(3), Value(1), Value(1), first["ItemId"], Value(money == 2 ? 1 : 2)}},
        {"the prop kind for equipment", {Value(3), Value(1), Value(2), first["ItemId"], Value(money)}},
        {"another offer's goods", {Value(3), Value(1), Value(1), Value("ID_1"), Value(money)}},
        {"a place past the offers", {Value(3), Value(9), Value(1), first["ItemId"], Value(money)}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A copy of the whole record, so that a refusal which changed any field, not just a
        // balance, would show.
        PlayerRecord record = player().record;
        auto es = send(MSG_ID::protoShopBuy, c.request);
        EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoShopBuy), (kz::Args{Value(0)}));
        EXPECT_EQ(player().record, record);
        EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainItem), nullptr);
    }
    auto es = send(MSG_ID::protoShopBuy, {Value(3), Value(1), Value(1), first["ItemId"], Value(money)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoShopBuy), (kz::Args{Value(1)}));
    // The offer was read before the purchase, so its State is the old count: a State of 3 must now
    // load as 2.
    EXPECT_EQ(offers(3)[1]["State"], Value(num(first, "State") - 1)) << "a stocked offer counts down";
}

TEST_F(ShopForge, TheBlackMarketComesAtALoginAndStaysAnHour) {
    // A new role finds the merchant there from its first login, a second ago.
    EXPECT_EQ(player().record.mBlackMarketTime, clock_ - 1);
    const int64_t first = clock_ - 1;
    // An hour later is too soon: this login must leave the old time in place. The next step adds
    // the full interval on top of that hour, which puts the second login past the due time.
    clock_ += 3600;
    relogin();
    EXPECT_EQ(player().record.mBlackMarketTime, first) << "not back before its time";
    clock_ += herogrid::server::rules::kBlackMarketEvery;
    auto es = relogin();
    EXPECT_EQ(player().record.mBlackMarketTime, clock_ - 1);
    const Event* login = Harness::find(es, MSG_ID::protoLoginProData);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->values().at(1)["mBlackMarketTime"], Value(clock_ - 1));
    // Loading the black market answers with no offers.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoLoadShopInfo, {Value(4)}), MSG_ID::protoLoadShopInfo),
              (kz::Args{Value(Value::List{})}));
}

TEST_F(ShopForge, TheOffersSentReadBackThroughTheClientsReadersAsTheServerKeepsThem) {
    auto table = smelt::decodeTable(forgeTable());
    ASSERT_TRUE(table);
    // The server's list counts from 0, so type 3 is kept at index 2, where the refresh further
    // down must put its new offer.
    const auto& kept = player().forgeOffers;
    ASSERT_EQ(kept.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("forge type " + std::to_string(i + 1));
        EXPECT_EQ((*table)[i].item, kept[i]);
        // The server's copy may lack this value while the client's reader always yields one, so
        // its presence is checked before the two are compared.
        ASSERT_TRUE(kept[i].mRonglian);
        EXPECT_EQ((*table)[i].mRonglian, *kept[i].mRonglian);
    }
    auto refreshed = smelt::refreshed(Harness::replyOf(send(MSG_ID::protoEquipRefresh, {Value(3)}), MSG_ID::protoEquipRefresh));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->item, player().forgeOffers[2]);
    EXPECT_EQ(refreshed->item.mType, 2) << "the third type offers a prop";

    // The black market is left out because it answers with no offers, and each shop here must have
    // some for the comparison to mean anything.
    for (int64_t type : {store::kGoldShop, store::kDiamondShop, store::kDiscountShop}) {
        SCOPED_TRACE("shop " + std::to_string(type));
        auto offers = store::offersOfReply(Harness::replyOf(send(MSG_ID::protoLoadShopInfo, {Value(type)}),
                                                            MSG_ID::protoLoadShopInfo));
        ASSERT_TRUE(offers);
        ASSERT_TRUE(player().shop);
        const auto& dealt = player().shop->offers(type);
        ASSERT_TRUE(dealt);
        ASSERT_EQ(offers->size(), dealt->size());
        ASSERT_FALSE(offers->empty());
        for (size_t i = 0; i < offers->size(); ++i) {
            // The client's offer is a ShopOfferRecord with its place added. The cast compares just
            // the part the server keeps, and the place, counted from 1, is checked on its own.
            EXPECT_EQ(static_cast<const ShopOfferRecord&>((*offers)[i]), (*dealt)[i]);
            EXPECT_EQ((*offers)[i].position, int64_t(i + 1));
        }
    }
}

// A forge table saved in a shape the forge cannot read is dealt anew, instead of being
// sent as it was to a forge that then shows nothing.
TEST_F(ShopForge, ASavedForgeTableThatDoesNotReadIsDealtAnew) {
    const Value empty = Value(Value::Map{});
    // The first two tables have the right length of three, so counting entries is not enough to
    // find them unreadable; the last is not a list at all.
    for (const Value& saved : {Value(Value::List{empty, empty, empty}), Value(Value::List{Value(1), Value(2), Value(3)}),
                               Value("offers")}) {
        SCOPED_TRACE(saved.toString());
        // Saves the player, swaps in the unreadable table and loads the result. Loading must
        // succeed in spite of it, so one bad table does not cost the player the rest of the
        // record. The loaded player then takes the live one's place, and the next forge request is
        // answered from it.
        Value doc = player().toDocument();
        at(doc, "forgeOffers") = saved;
        auto loaded = herogrid::server::Player::fromDocument(doc);
        ASSERT_TRUE(loaded);
        player() = std::move(*loaded);
        EXPECT_TRUE(smelt::decodeTable(forgeTable()));
    }
}

}  // namespace
