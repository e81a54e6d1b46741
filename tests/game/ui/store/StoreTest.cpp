// The shop hub and its shops: the black-market countdown from the appearance time, the
// shops built from short and long offer arrays, purchases sent with the offer's own kind
// and currency and marked only when confirmed, refreshes that replace the offers only with
// a usable reply, and a bottom menu inside a shop that leaves no shop behind.
#include "engine/Time.h"
#include "game/ui/packsack/PackFixture.h"
#include "ui/store/JinbishopLayer.h"
#include "ui/store/ShuaxinshopLayer.h"
#include "ui/store/StoreEquipSxLayer.h"
#include "ui/store/StoreLayer.h"
#include "ui/store/ZhekoushopLayer.h"
#include "ui/store/ZuanshishopLayer.h"

namespace packtest {
namespace {

// The epoch second that SetUp pins the clock to. Appearance times below are offsets from it, so
// each expected countdown is exact to the second and does not depend on when the test runs.
constexpr int64_t kNow = 1717243200;

// One offer in the shape of a server reply. MoneyType 1 is gold and 2 is diamonds; State is 1 for
// a plain offer on sale, and the diamond shop shows it as the number of units left.
Value shopOffer(const char* key, int64_t state, int64_t money = 1) {
    Value o(Value::Map{});
    o.set("ItemId", Value(key));
    o.set("State", Value(state));
    o.set("MoneyType", Value(money));
    return o;
}
// Gold-shop entries ID_1.. (ID_1 costs 4000 gold), n of them.
Value goldOffers(int n) {
    Value::List list;
    // Keys start at ID_1, not ID_0, so cell i holds ID_(i+1): cell 0 costs 4000 gold and cell 1
    // costs 3000. With n = 0 the loop does not run and the reply is an empty list.
    for (int i = 1; i <= n; ++i) list.push_back(shopOffer(("ID_" + std::to_string(i)).c_str(), 1));
    return Value(std::move(list));
}

class StoreTest : public PackTest {
protected:
    void SetUp() override {
        // The clock is pinned before the base fixture runs, so whatever the start-up reads from it
        // is already kNow.
        engine::Clock::setFixedEpochSeconds(kNow);
        PackTest::SetUp();
    }
    // Releases the pinned time, which is process-wide and would otherwise carry over into later
    // tests.
    void TearDown() override { engine::Clock::setFixedEpochSeconds(std::nullopt); }

    // Null whenever the main slot holds another screen, so this also tells whether the hub is the
    // current screen.
    std::shared_ptr<StoreLayer> hub() { return std::dynamic_pointer_cast<StoreLayer>(mainSlot()); }
    std::shared_ptr<StoreLayer> openHub() {
        open("store");
        // The step matters: a hub that finds the market already over rebuilds itself on the next
        // frame, and callers get it after that rebuild, when builds() is 2 instead of 1.
        boot.step();
        return hub();
    }
    // Walks the real path into a shop: tap its button on the hub, check that the load request
    // names the shop's type (1 gold, 2 diamond, 3 discount), deliver the offers, then step one
    // frame. It uses EXPECT because googletest's ASSERT macros need a function returning void, so
    // a failure does not stop here; the result is null if no such shop opened, and callers must
    // check it.
    template <class Shop>
    std::shared_ptr<Shop> openShop(const char* button, int64_t type, Value offers) {
        auto h = openHub();
        EXPECT_TRUE(tap(h->control(button)));
        EXPECT_EQ(lastSent(MSG_ID::protoLoadShopInfo), (kz::Args{Value(type)}));
        deliver(MSG_ID::protoLoadShopInfo, {offers});
        boot.step();
        return popup<Shop>();
    }
    static std::string textOf(const engine::NodePtr& n) {
        auto l = std::dynamic_pointer_cast<engine::Label>(n);
        return l ? l->getString() : "";
    }
    static std::string countOnBox(const engine::NodePtr& box) {
        // The count is recognised only by its anchor at the right edge (x == 1) among the box's
        // direct children. The first match wins, so another right-anchored label added to the box
        // could be taken for the count. An empty string means there is none.
        for (const auto& c : box->getChildren())
            if (auto l = std::dynamic_pointer_cast<engine::Label>(c); l && l->getAnchorPoint().x == 1)
                return l->getString();
        return "";
    }
};

// A market lasts 3600 seconds from its appearance, and the first drawn value is already one second
// lower: appeared 3500 seconds ago leaves 100 and shows 00:01:39, that is 99. An appearance 5
// seconds ahead leaves 3605 and shows 01:00:04.
TEST_F(StoreTest, TheBlackMarketCountsDownFromItsAppearance) {
    struct Case {
        const char* what;
        int64_t appearedAgo;  // seconds before now
        // The value expected in isexistheishi once the hub is open. It can be false while a
        // countdown is still drawn, as in the last case, so it is checked apart from the label.
        bool flagAfterBuild;
        const char* shown;  // the countdown at once; null: the inactive button
    };
    const Case cases[] = {
        {"100 seconds left: 99 at once", 3500, true, "倒计时：00:01:39"},
        {"just under an hour left", 1, true, "倒计时：00:59:58"},
        {"no time left: gone before it is drawn", 3600, false, nullptr},
        {"long gone", 9000, false, nullptr},
        {"an appearance not yet past: this build still counts", -5, false, "倒计时：01:00:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.USER_MSG->mBlackMarketTime = kNow - c.appearedAgo;
        // Set again for each case, since an earlier one may have left it false and the hub would
        // then open without a market.
        gameData.isexistheishi = true;
        auto h = openHub();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(gameData.isexistheishi, c.flagAfterBuild);
        auto label = h->control("countdown");
        if (c.shown) {
            EXPECT_EQ(textOf(label), c.shown);
            EXPECT_EQ(h->builds(), 1);
        } else {
            EXPECT_EQ(label, nullptr);
            EXPECT_EQ(h->builds(), 2) << "rebuilt on the next frame, with the inactive button";
        }
    }
    // The hub rebuilds itself a second after it shows zero.
    gameData.USER_MSG->mBlackMarketTime = kNow - 3597;
    // With 3 seconds left the label starts at 2 and reaches zero two seconds later. Zero stays on
    // screen for one more second with builds() still 1; only after that does the hub rebuild,
    // clear the flag and drop the countdown.
    gameData.isexistheishi = true;
    auto h = openHub();
    EXPECT_EQ(textOf(h->control("countdown")), "倒计时：00:00:02");
    boot.advance(2.0f);
    boot.step();
    EXPECT_EQ(textOf(h->control("countdown")), "倒计时：00:00:00");
    EXPECT_EQ(h->builds(), 1);
    boot.advance(1.0f);
    boot.step(2);
    EXPECT_EQ(h->builds(), 2);
    EXPECT_FALSE(gameData.isexistheishi);
    EXPECT_EQ(h->control("countdown"), nullptr);
    // Without a market the button only looks inactive; with one it only loads.
    gameData.USER_MSG->mBlackMarketTime = kNow - 10;
    gameData.isexistheishi = true;
    h = openHub();
    ASSERT_TRUE(tap(h->control("blackMarket")));
    // The black market loads as type 4. Unlike the other three types, its reply opens no shop and
    // leaves the same hub object in place with its buttons.
    EXPECT_EQ(lastSent(MSG_ID::protoLoadShopInfo), (kz::Args{Value(4)}));
    deliver(MSG_ID::protoLoadShopInfo, {Value(Value::List{})});
    EXPECT_EQ(hub(), h);
    EXPECT_NE(h->control("gold"), nullptr) << "the hub does not change";
}

// Rows hold four cells, so five offers need two rows. The gold shop builds as many cells as it has
// offers, the discount shop cuts nine down to eight, and the diamond shop fills up to eight
// places, so five offers leave three marked empty.
TEST_F(StoreTest, ShopsShowTheOffersTheyHaveAndNeverReadPastThem) {
    struct Case {
        const char* what;
        const char* button;
        int64_t type;
        Value offers;
        // Places built, counting the empty ones: the diamond case expects 8 here although only 5
        // offers arrive.
        size_t cells;
        size_t rows;
        size_t empty;
    };
    Value::List nine;
    for (int i = 0; i < 9; ++i) nine.push_back(shopOffer("ID_62", 2));
    Value::List fiveProps;
    for (int i = 0; i < 5; ++i) fiveProps.push_back(shopOffer("ID_102", 3, 2));
    const Case cases[] = {
        {"gold shop, five offers: two rows, the second with one", "gold", 1, goldOffers(5), 5, 2, 0},
        {"gold shop, eight offers: two full rows", "gold", 1, goldOffers(8), 8, 2, 0},
        {"gold shop, none: an empty list", "gold", 1, Value(Value::List{}), 0, 0, 0},
        {"discount shop, nine offers: the first eight", "discount", 3, Value(nine), 8, 2, 0},
        {"diamond shop, five offers: eight places, three empty", "diamond", 2, Value(fiveProps), 8, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = openHub();
        ASSERT_TRUE(tap(h->control(c.button)));
        deliver(MSG_ID::protoLoadShopInfo, {c.offers});
        boot.step();
        store::ShopLayer* shop = nullptr;
        // The shop class differs from case to case, so the search goes by the shared base class
        // instead of popup<Shop>(). The raw pointer is usable only while the scene still holds the
        // shop.
        for (const auto& child : scene()->getChildren())
            if (auto s = dynamic_cast<store::ShopLayer*>(child.get())) shop = s;
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->kind().type, c.type);
        EXPECT_EQ(shop->cells(), c.cells);
        EXPECT_EQ(shop->grid()->getItemCount(), c.rows);
        size_t empty = 0;
        // cellPart gives null for a part the cell does not have, so each comparison adds 1 for a
        // place drawn as empty and 0 for one with an offer.
        for (size_t i = 0; i < shop->cells(); ++i) empty += shop->cellPart(i, "empty") != nullptr;
        EXPECT_EQ(empty, c.empty);
        EXPECT_TRUE(h->getChildren().empty()) << "the hub is emptied under the shop";
        // Taken off the scene so that the next case's search cannot find this shop.
        shop->removeFromParent();
    }
    // A refused load opens nothing and keeps the hub.
    auto h = openHub();
    ASSERT_TRUE(tap(h->control("gold")));
    // The reply is false instead of a list. The hub must keep its buttons here, because it is
    // emptied only when a shop really opens.
    deliver(MSG_ID::protoLoadShopInfo, {false});
    EXPECT_EQ(popup<JinbishopLayer>(), nullptr);
    EXPECT_NE(h->control("gold"), nullptr);
    EXPECT_TRUE(hinted(failureText()));
    // Offers that arrive after the hub has gone open no shop over another screen.
    ASSERT_TRUE(tap(h->control("gold")));
    // The request is still unanswered when the home screen replaces the hub, so the reply that
    // follows reaches a screen that did not ask for it.
    open("home");
    boot.step();
    deliver(MSG_ID::protoLoadShopInfo, {goldOffers(2)});
    boot.step();
    EXPECT_EQ(popup<JinbishopLayer>(), nullptr);
    EXPECT_EQ(mainSlot()->getName(), "HomeLayer");
}

// A goods key the pool lacks is the server's text: its line reaches the log escaped and
// cut short, however long it is and whatever it holds, and the shop still opens.
TEST_F(StoreTest, AGoodsKeyNamingNoPoolRowIsLoggedEscapedAndShort) {
    // A right-to-left override (three bytes in UTF-8), a NUL, a bell, a newline and 2996 letters,
    // 3002 bytes in all. The NUL is added as a one-character std::string because a plain literal
    // would end at it.
    const std::string hostile = "\xe2\x80\xae" + std::string(1, '\0') + "\a\n" + std::string(2996, 'x');
    Value offer = shopOffer("ID_1", 1);
    // Set a second time from a std::string: shopOffer takes a C string, which would end at the NUL
    // and lose the rest of the key.
    offer.set("ItemId", Value(hostile));
    auto h = openHub();
    boot.forget();
    ASSERT_TRUE(tap(h->control("gold")));
    // The second offer has a known key, so the list mixes a row that cannot be found with one that
    // can.
    deliver(MSG_ID::protoLoadShopInfo, {Value(Value::List{offer, shopOffer("ID_2", 1)})});
    boot.step();
    ASSERT_NE(popup<JinbishopLayer>(), nullptr);
    EXPECT_TRUE(boot.log().contains("shop: no pool row \\u202e\\x00\\x07\\nxxx")) << boot.log().all();
    for (const auto& line : boot.log().lines()) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 80);
        // The raw pieces are std::string objects for the sake of the NUL: searched for as a C
        // string it would be empty, and find would report a match in every line.
        for (std::string raw : {std::string("\xe2\x80\xae"), std::string(1, '\0'), std::string("\a"), std::string("\n")})
            EXPECT_EQ(line.find(raw), std::string::npos) << line.substr(0, 80);
    }
}

// Runs each shop in turn with just enough or just too little money, so both sides of the price
// check are covered. A refused or confirmed reply is delivered by hand after each request, because
// the offer may change only on the reply and not on the tap.
TEST_F(StoreTest, BuyingSendsTheOffersOwnKindAndCurrencyAndMarksOnlyAConfirmation) {
    // ID_1 costs 4000 gold; exactly that is enough.
    gameData.USER_MSG->mGold = 4000;
    auto gold = openShop<JinbishopLayer>("gold", 1, goldOffers(3));
    ASSERT_NE(gold, nullptr);
    ASSERT_TRUE(tap(gold->cellPart(0, "buy")));
    // The values are shop type, position, goods kind, key and currency. The position counts from
    // 1, so cell 0 is sent as 1. The diamond shop's request below differs in kind (2) and currency
    // (2).
    EXPECT_EQ(lastSent(MSG_ID::protoShopBuy), (kz::Args{Value(1), Value(1), Value(1), Value("ID_1"), Value(1)}));
    // A reply of 0 is a refusal and 1 a confirmation. After the refusal the same cell must still
    // have its buy button, which the next tap relies on.
    deliver(MSG_ID::protoShopBuy, {Value(0)});
    EXPECT_EQ(gold->offers()[0].State, 1) << "a refused purchase stays on sale";
    EXPECT_TRUE(hinted(failureText()));
    ASSERT_TRUE(tap(gold->cellPart(0, "buy")));
    deliver(MSG_ID::protoShopBuy, {Value(1)});
    EXPECT_EQ(textOf(gold->cellPart(0, "soldOut")), "已售罄");
    EXPECT_EQ(gold->cellPart(0, "buy"), nullptr);
    EXPECT_EQ(gameData.USER_MSG->mGold, 4000) << "money changes only by the server's pushes";
    // A sold-out box still opens the preview.
    ASSERT_TRUE(tap(gold->cellPart(0, "box")));
    auto preview = popup<StoreEquipSxLayer>();
    ASSERT_NE(preview, nullptr);
    std::vector<std::string> lines;
    // The preview names its text lines line1 to line7. A missing one would read as an empty string
    // and show up in the comparison below.
    for (int i = 1; i <= 7; ++i) lines.push_back(textOf(preview->getChildByName("line" + std::to_string(i))));
    EXPECT_EQ(lines, (std::vector<std::string>{"主手", "评分：???", "主属性：5~10", "力量：???", "敏捷：???",
                                               "智力：???", "耐力：???"}));
    preview->removeFromParent();
    // One gold short.
    gameData.USER_MSG->mGold = 2999;
    boot.forget();
    ASSERT_TRUE(tap(gold->cellPart(1, "buy")));  // ID_2: 3000 gold
    EXPECT_TRUE(hinted(hintText(121)));
    gold->removeFromParent();

    // The discount shop pays in the offer's own currency.
    gameData.USER_MSG->mGold = 0;
    gameData.USER_MSG->mDiamond = 3;  // ID_62 costs 3 diamonds or 3600 gold
    // The same goods are offered twice, for diamonds and for gold. With 3 diamonds and no gold the
    // first must go through and the second must be refused, which fails if the shop checks the
    // wrong balance or a fixed currency.
    auto discount = openShop<ZhekoushopLayer>("discount", 3,
                                              Value(Value::List{shopOffer("ID_62", 1, 2), shopOffer("ID_62", 4, 1)}));
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(countOnBox(discount->cellPart(0, "box")), "") << "no stock count on equipment";
    ASSERT_TRUE(tap(discount->cellPart(0, "buy")));
    EXPECT_EQ(lastSent(MSG_ID::protoShopBuy), (kz::Args{Value(3), Value(1), Value(1), Value("ID_62"), Value(2)}));
    deliver(MSG_ID::protoShopBuy, {Value(1)});
    EXPECT_EQ(textOf(discount->cellPart(0, "soldOut")), "已售罄");
    boot.forget();
    ASSERT_TRUE(tap(discount->cellPart(1, "buy")));
    EXPECT_TRUE(hinted(hintText(121))) << "gold price, diamonds do not help";
    discount->removeFromParent();

    // The diamond shop shows the units left on the box and counts them down.
    gameData.USER_MSG->mDiamond = 5;  // ID_102: 5 diamonds
    auto diamond = openShop<ZuanshishopLayer>("diamond", 2, Value(Value::List{shopOffer("ID_102", 3, 2)}));
    ASSERT_NE(diamond, nullptr);
    // State 3 appears as the count on the box. A confirmed purchase lowers it to 2, where the gold
    // and discount offers above turn to sold out at once.
    EXPECT_EQ(countOnBox(diamond->cellPart(0, "box")), "3");
    ASSERT_TRUE(tap(diamond->cellPart(0, "buy")));
    EXPECT_EQ(lastSent(MSG_ID::protoShopBuy), (kz::Args{Value(2), Value(1), Value(2), Value("ID_102"), Value(2)}));
    deliver(MSG_ID::protoShopBuy, {Value(1)});
    EXPECT_EQ(countOnBox(diamond->cellPart(0, "box")), "2");
}

// The popup checks the diamonds (at least 100) and the remaining allowance before sending. The
// shop then swaps its offers only if the reply is a list; anything else leaves both the shop and
// the popup as they were.
TEST_F(StoreTest, ARefreshReplacesTheOffersOnlyWithAUsableReply) {
    struct Case {
        const char* what;
        int64_t diamonds;
        // Zero still passes, as the first case shows; the refusal with hint 123 comes at -1.
        int64_t allowance;
        bool sent;
        int hint;  // 0: none
    };
    const Case checks[] = {
        {"exactly 100 diamonds", 100, 0, true, 0},
        {"99 diamonds", 99, 5, false, 120},
        {"the limit reached", 500, -1, false, 123},
    };
    for (const Case& c : checks) {
        SCOPED_TRACE(c.what);
        gameData.USER_MSG->mDiamond = c.diamonds;
        gameData.USER_MSG->mCleanShopDatetimes = c.allowance;
        auto gold = openShop<JinbishopLayer>("gold", 1, goldOffers(2));
        ASSERT_TRUE(tap(gold->control("refresh")));
        auto refresh = popup<ShuaxinshopLayer>();
        ASSERT_NE(refresh, nullptr);
        gameData.USER_MSG->mDiamond = 1000;  // a push after the popup opened does not count
        // Requests from earlier cases stay in the count, so only the difference across the tap is
        // meaningful.
        size_t before = sends(MSG_ID::protoUpDateJinBiShop);
        boot.forget();
        ASSERT_TRUE(tap(refresh->confirmButton()));
        EXPECT_EQ(sends(MSG_ID::protoUpDateJinBiShop) - before, c.sent ? 1u : 0u);
        if (c.hint) {
            EXPECT_TRUE(hinted(hintText(c.hint)));
        }
        // A refused reply ends the request and leaves the popup standing, so the lines below can
        // remove popup and shop in the same way for sent and unsent cases.
        if (c.sent) deliver(MSG_ID::protoUpDateJinBiShop, {false});
        refresh->removeFromParent();
        gold->removeFromParent();
    }

    gameData.USER_MSG->mDiamond = 300;
    gameData.USER_MSG->mCleanShopDatetimes = 3;
    auto discount = openShop<ZhekoushopLayer>("discount", 3, Value(Value::List{shopOffer("ID_62", 2)}));
    ASSERT_TRUE(tap(discount->control("refresh")));
    auto refresh = popup<ShuaxinshopLayer>();
    // One reply is a refusal and the other a number where a list is expected; both must end in the
    // same failure hint. The popup stays on the scene each time, so its button can be tapped again
    // in the next round and once more after the loop.
    for (const kz::Args& bad : {kz::Args{Value(false)}, kz::Args{Value(7)}}) {
        boot.forget();
        ASSERT_TRUE(tap(refresh->confirmButton()));
        // Each shop refreshes through its own message, this one for discount and
        // protoUpDateJinBiShop for gold, with the shop's type as the single value.
        EXPECT_EQ(lastSent(MSG_ID::protoUpDateZheKouShop), (kz::Args{Value(3)}));
        deliver(MSG_ID::protoUpDateZheKouShop, bad);
        EXPECT_TRUE(hinted(failureText()));
        EXPECT_EQ(discount->offers().size(), 1u) << "the offers stay";
        EXPECT_NE(refresh->getParent(), nullptr);
    }
    // Changed after the shop was built and before the reply, so 777 can reach the top box only if
    // the rebuild reads the player record again.
    gameData.USER_MSG->mGold = 777;
    ASSERT_TRUE(tap(refresh->confirmButton()));
    deliver(MSG_ID::protoUpDateZheKouShop, {Value(Value::List{shopOffer("ID_63", 1), shopOffer("ID_64", 1, 2)})});
    EXPECT_EQ(refresh->getParent(), nullptr);
    ASSERT_EQ(discount->offers().size(), 2u);
    EXPECT_EQ(discount->offers()[0].ItemId, "ID_63");
    EXPECT_EQ(textOf(discount->getChildByName("topText2")), "777") << "the boxes read the record at the rebuild";
}

// A shop lies over the emptied hub, so leaving it must both remove the shop and put a full screen
// in the main slot. Three ways out are tried: another tab, the shop tab and the close button.
TEST_F(StoreTest, ABottomMenuTabInsideAShopLeavesNoShopBehind) {
    auto gold = openShop<JinbishopLayer>("gold", 1, goldOffers(4));
    ASSERT_NE(gold, nullptr);
    auto menu = menuOf(gold);
    ASSERT_NE(menu, nullptr);
    // Inside a shop the menu reports tab 5, while the button that leads back to the hub is number
    // 6; the two numbers are not interchangeable.
    EXPECT_EQ(menu->currentTab(), 5);
    ASSERT_TRUE(tap(menu->tabButton(1)));
    boot.step();
    EXPECT_EQ(popup<JinbishopLayer>(), nullptr);
    // The test's own pointer keeps the shop object alive after it leaves the scene, so its parent
    // can still be read.
    EXPECT_EQ(gold->getParent(), nullptr);
    EXPECT_EQ(mainSlot()->getName(), "HomeLayer");
    // The shop's event must be unregistered along with it; a handler left behind would be called
    // for a shop that is no longer on the scene.
    EXPECT_FALSE(Global::instance().CallManger->isRegister("updataShopStore"));

    // The shop tab itself leads to a new hub with no shop over it.
    auto diamond = openShop<ZuanshishopLayer>("diamond", 2, Value(Value::List{}));
    ASSERT_TRUE(tap(menuOf(diamond)->tabButton(6)));
    boot.step();
    EXPECT_EQ(popup<ZuanshishopLayer>(), nullptr);
    ASSERT_NE(hub(), nullptr);
    // The gold button proves that the hub was built anew, since the old one had lost its children
    // when the shop opened.
    EXPECT_NE(hub()->control("gold"), nullptr);
    // The close button does the same.
    auto discount = openShop<ZhekoushopLayer>("discount", 3, Value(Value::List{}));
    ASSERT_TRUE(tap(discount->control("close")));
    boot.step();
    EXPECT_EQ(popup<ZhekoushopLayer>(), nullptr);
    EXPECT_NE(hub()->control("gold"), nullptr);
}

}  // namespace
}  // namespace packtest
