// The shops built over a context of their own, with no start-up of the game: a purchase
// goes out on the context's link with the offer's own kind and currency, a refusal leaves
// the offer on sale with a hint, a confirmed one marks it; the price is checked against
// the context's player and the top boxes show that player; the refresh popup answers
// the shop through the context's bus.
#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Label.h"
#include "game/ui/ContextFixture.h"
#include "tools/Texts.h"
#include "ui/store/JinbishopLayer.h"
#include "ui/store/ShuaxinshopLayer.h"

namespace {

using engine::Value;

Value offer(const char* key, int64_t state) {
    Value o(Value::Map{});
    o.set("ItemId", Value(key));
    o.set("State", Value(state));
    o.set("MoneyType", Value(int64_t(1)));
    return o;
}

// Gold-shop offers: ID_1 costs 4000 gold, ID_2 3000.
std::vector<store::ShopOffer> offers(std::initializer_list<const char*> keys) {
    Value::List list;
    for (const char* key : keys) list.push_back(offer(key, 1));
    return *store::decodeOffers(Value(std::move(list)));
}

std::string textOf(const engine::NodePtr& node) {
    auto label = std::dynamic_pointer_cast<engine::Label>(node);
    return label ? label->getString() : "";
}

class ShopInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        data.USER_MSG->heroid = 1;
        data.USER_MSG->mLevel = 7;
        data.USER_MSG->mGold = 3500;
        data.USER_MSG->mDiamond = 150;
        data.USER_MSG->mVIPLevel = 2;
    }

    std::shared_ptr<JinbishopLayer> openShop(std::vector<store::ShopOffer> shown) {
        return show(JinbishopLayer::create(std::move(shown), context));
    }
    // The hint a code shows: its text in the bound error table, or the stand-in naming
    // the code when none is bound (as here, without a start-up).
    static std::string hintOf(int code) {
        const auto& strings = Global::instance().STRINGS;
        const std::string* known = strings && strings->errors ? strings->errors->text(code) : nullptr;
        return known ? *known : texts::format("hint_unknown_code", {Value(int64_t(code))});
    }
    static std::optional<std::string> lastHint() {
        const auto& items = HintLabelDialog::shown().items();
        return items.empty() ? std::nullopt : std::optional<std::string>(items.back());
    }
};

TEST_F(ShopInContext, APurchaseGoesOutOnItsOwnLinkAndIsMarkedOnlyWhenConfirmed) {
    const std::optional<PlayerRecord> gamePlayer = gameData.USER_MSG;
    auto shop = openShop(offers({"ID_1", "ID_2"}));
    // The top boxes are the context's player's.
    EXPECT_EQ(textOf(shop->control("topText1")), texts::get("common_level") + "7");
    EXPECT_EQ(textOf(shop->control("topText2")), "3500");
    EXPECT_EQ(textOf(shop->control("topText3")), "150");
    EXPECT_EQ(textOf(shop->control("topText4")), texts::get("common_vip") + "2");

    // 4000 gold against the context's 3500: refused here, nothing sent.
    HintLabelDialog::forgetShown();
    ASSERT_TRUE(harness.tap(*shop->cellPart(0, "buy")));
    EXPECT_TRUE(link->sent.empty());
    EXPECT_EQ(lastHint(), hintOf(121));

    // 3000 gold: sent to the game server with the offer's position, goods kind and key,
    // and the currency.
    ASSERT_TRUE(harness.tap(*shop->cellPart(1, "buy")));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoShopBuy);
    EXPECT_FALSE(link->sent[0].center);
    EXPECT_EQ(link->sent[0].values, (Value::List{Value(store::kGoldShop), Value(shop->offers()[1].position),
                                                 Value(int64_t(1)), Value("ID_2"), Value(int64_t(1))}));

    // The server refuses: the offer stays on sale and the player is told.
    HintLabelDialog::forgetShown();
    ASSERT_TRUE(link->answer(MSG_ID::protoShopBuy, {Value(false)}));
    harness.step();
    EXPECT_EQ(lastHint(), hintOf(Errors::kGenericFailure));
    EXPECT_NE(shop->cellPart(1, "buy"), nullptr);
    EXPECT_EQ(shop->cellPart(1, "soldOut"), nullptr);

    // Asked again and confirmed: marked sold out, the other offer untouched.
    ASSERT_TRUE(harness.tap(*shop->cellPart(1, "buy")));
    ASSERT_EQ(link->sent.size(), 2u);
    ASSERT_TRUE(link->answer(MSG_ID::protoShopBuy, {Value(int64_t(1))}));
    harness.step();
    EXPECT_EQ(shop->cellPart(1, "buy"), nullptr);
    EXPECT_NE(shop->cellPart(1, "soldOut"), nullptr);
    EXPECT_NE(shop->cellPart(0, "buy"), nullptr);
    EXPECT_TRUE(harness.hasTextContaining(texts::get("common_sold_out")));

    // The game's own mirror is not read or touched.
    EXPECT_EQ(gameData.USER_MSG.has_value(), gamePlayer.has_value());
}

TEST_F(ShopInContext, TheRefreshPopupAnswersTheShopThroughTheContextsBus) {
    auto shop = openShop(offers({"ID_1"}));
    auto popup = show(ShuaxinshopLayer::create(store::kGoldShop, context));
    ASSERT_TRUE(harness.tap(*popup->confirmButton()));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoUpDateJinBiShop);
    EXPECT_EQ(link->sent[0].values, (Value::List{Value(store::kGoldShop)}));

    // A reply that is no offers array changes nothing; the popup stays.
    ASSERT_TRUE(link->answer(MSG_ID::protoUpDateJinBiShop, {Value(false)}));
    EXPECT_EQ(shop->offers().size(), 1u);
    EXPECT_NE(popup->getParent(), nullptr);

    ASSERT_TRUE(harness.tap(*popup->confirmButton()));
    ASSERT_TRUE(link->answer(MSG_ID::protoUpDateJinBiShop, {Value(Value::List{offer("ID_2", 1), offer("ID_1", 1)})}));
    harness.step();
    ASSERT_EQ(shop->offers().size(), 2u);
    EXPECT_EQ(shop->offers()[0].ItemId, "ID_2");
    EXPECT_EQ(shop->cells(), 2u);
    EXPECT_EQ(popup->getParent(), nullptr) << "the popup closes once the shop has the new offers";
}

}  // namespace
