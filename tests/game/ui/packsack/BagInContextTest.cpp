// The bag and its popups built over a context of their own, with no start-up of the game:
// a mirror and the design tables the test filled, a link that records what is sent and an
// event bus of the test's own. What a sale or an expansion sends goes through that link,
// a refusal shows its hint and changes nothing, a confirmed one changes that mirror alone
// and the bag beneath shows it, told through that bus.
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Label.h"
#include "game/ui/ContextFixture.h"
#include "tools/Texts.h"
#include "ui/packsack/AddbpLayer.h"
#include "ui/packsack/ItemSxLayer.h"
#include "ui/packsack/PacksackLayer.h"

namespace {

using engine::Value;

class BagInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        data.USER_MSG->mDiamond = 500;
        data.EQUIPS_MAX_SIZE = 50;
        gamePacks = gameData.PACKS_MSG.size();
        gameCapacity = gameData.EQUIPS_MAX_SIZE;
    }
    void TearDown() override {
        EXPECT_EQ(gameData.PACKS_MSG.size(), gamePacks) << "the game's mirror is not touched";
        EXPECT_EQ(gameData.EQUIPS_MAX_SIZE, gameCapacity) << "the game's mirror is not touched";
    }

    static std::shared_ptr<ItemRecord> prop(int64_t itemId, int64_t count) {
        auto r = std::make_shared<ItemRecord>();
        r->mType = 2, r->mItemID = itemId, r->mItemNum = count, r->mColor = 2;
        return r;
    }
    std::shared_ptr<PacksackLayer> openBag() { return show(PacksackLayer::create(context)); }
    // The words the hint layer has for a code, as the player reads them.
    static std::string hintFor(int code) {
        const auto& strings = Global::instance().STRINGS;
        if (const std::string* known = strings && strings->errors ? strings->errors->text(code) : nullptr)
            return *known;
        return texts::format("hint_unknown_code", {Value(int64_t(code))});
    }
    static std::string lastHint() {
        const auto& items = HintLabelDialog::shown().items();
        return items.empty() ? std::string() : items.back();
    }
    static std::string capacityText(const PacksackLayer& bag) {
        for (const auto& c : bag.content("capacity")->getParent()->getChildren())
            if (c->getName() == "capacityText") return std::dynamic_pointer_cast<engine::Label>(c)->getString();
        return "";
    }

    size_t gamePacks = 0;
    std::optional<int64_t> gameCapacity;
};

TEST_F(BagInContext, SellingAPropGoesThroughItsLinkAndTheBagShowsTheSale) {
    data.PACKS_MSG[3] = prop(1, 1);
    data.PACKS_MSG[8] = prop(2, 4);
    auto bag = openBag();
    ASSERT_TRUE(harness.tap(*bag->goodsTab()));
    ASSERT_EQ(bag->shownKeys(), (std::vector<int64_t>{3, 8}));
    auto popup = show(ItemSxLayer::create(3, data.PACKS_MSG[3], context));
    ASSERT_NE(popup, nullptr);

    ASSERT_TRUE(harness.tap(*popup->named("sell")));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoSellItem);
    EXPECT_FALSE(link->sent[0].center);
    EXPECT_EQ(link->sent[0].values, (ServerLink::Values{Value(Value::List{Value(3)})}));

    // Refused: the hint, and nothing else changes.
    const size_t before = hintsShown();
    ASSERT_TRUE(link->answer(MSG_ID::protoSellItem, {Value(false)}));
    EXPECT_EQ(hintsShown(), before + 1);
    EXPECT_EQ(lastHint(), hintFor(Errors::kGenericFailure));
    EXPECT_EQ(data.PACKS_MSG.at(3)->mItemNum, 1);
    EXPECT_NE(popup->getParent(), nullptr);
    EXPECT_EQ(bag->shownKeys(), (std::vector<int64_t>{3, 8}));

    // Confirmed: the last prop of the stack goes, the popup closes, the grid is redrawn.
    ASSERT_TRUE(harness.tap(*popup->named("sell")));
    ASSERT_EQ(link->sent.size(), 2u);
    ASSERT_TRUE(link->answer(MSG_ID::protoSellItem, {Value(1)}));
    EXPECT_EQ(hintsShown(), before + 1) << "a sale shows no hint";
    EXPECT_EQ(data.PACKS_MSG.count(3), 0u);
    EXPECT_EQ(data.PACKS_MSG.at(8)->mItemNum, 4);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(bag->shownKeys(), (std::vector<int64_t>{8})) << "the bag heard the redraw on the context's bus";
}

TEST_F(BagInContext, AnExpansionSendsTheCapacityAndOnlyABoundedReplyIsStored) {
    auto bag = openBag();
    EXPECT_EQ(capacityText(*bag), "0/50");
    auto popup = show(AddbpLayer::create(context));

    ASSERT_TRUE(harness.tap(*popup->named("confirm")));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoExpandBaggage);
    EXPECT_EQ(link->sent[0].values, (ServerLink::Values{Value(50)}));

    // A capacity past the largest is no answer: the hint, the mirror as it was.
    const size_t before = hintsShown();
    ASSERT_TRUE(link->answer(MSG_ID::protoExpandBaggage, {Value(AddbpLayer::kMaxCapacity + 10)}));
    EXPECT_EQ(lastHint(), hintFor(Errors::kGenericFailure));
    EXPECT_EQ(hintsShown(), before + 1);
    EXPECT_EQ(data.EQUIPS_MAX_SIZE, 50);
    EXPECT_NE(popup->getParent(), nullptr);

    ASSERT_TRUE(harness.tap(*popup->named("confirm")));
    ASSERT_TRUE(link->answer(MSG_ID::protoExpandBaggage, {Value(60)}));
    EXPECT_EQ(data.EQUIPS_MAX_SIZE, 60);
    EXPECT_EQ(popup->getParent(), nullptr);
    bag = std::dynamic_pointer_cast<PacksackLayer>(harness.scene()->getChildByName("PacksackLayer"));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(capacityText(*bag), "0/60") << "the bag rebuilt on the context's bus";
}

TEST_F(BagInContext, WithoutALinkNothingIsSentAndNothingChanges) {
    data.PACKS_MSG[3] = prop(1, 2);
    context.link.reset();
    auto popup = show(ItemSxLayer::create(3, data.PACKS_MSG[3], context));
    ASSERT_TRUE(harness.tap(*popup->named("sell")));
    auto expand = show(AddbpLayer::create(context));
    ASSERT_TRUE(harness.tap(*expand->named("confirm")));
    EXPECT_TRUE(link->sent.empty());
    EXPECT_EQ(data.PACKS_MSG.at(3)->mItemNum, 2);
    EXPECT_EQ(data.EQUIPS_MAX_SIZE, 50);
}

}  // namespace
