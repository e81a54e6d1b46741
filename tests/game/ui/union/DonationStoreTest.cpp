// The donation panel and the exchange store, reached from the my-guild home as a player
// does: the day counts as donated only once the server accepts the gift, and the store
// sells exactly the item a cell shows for the contribution the guild detail holds.
#include "game/ui/union/UnionTestData.h"

#include <algorithm>
#include <cctype>

#include "tools/LuaTool.h"
#include "ui/union/DuihuanLayer.h"
#include "ui/union/JuanxianLayer.h"
#include "ui/union/PveGonghuiLayer.h"

namespace uniontest {
namespace {

Value stock(const std::string& item, int64_t number) { return record({{"itemid", item}, {"number", number}}); }

class DonationTest : public UnionTest {
protected:
    // Player 7001 of guild 21 (position 2 of the list) opens the donation panel.
    std::shared_ptr<JuanxianLayer> openPanel(Value date = Value()) {
        Value player = playerRecord({{"mUnionID", 21}, {"mLevel", 20}});
        if (!date.isNil()) player.set("mUnionContributeDate", date);
        enterMainScene(player);
        openGuild({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15000, 2)});
        if (!myGuild() || !tap(myGuild()->button("donation"))) return nullptr;
        return panel();
    }
    std::shared_ptr<JuanxianLayer> panel() { return std::dynamic_pointer_cast<JuanxianLayer>(sceneChild("JuanxianLayer")); }
    std::optional<std::string> date() { return gameData.USER_MSG->mUnionContributeDate; }
};

TEST_F(DonationTest, TheDayIsTakenOnlyWhenTheServerAcceptsTheGift) {
    auto p = openPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(tap(p->button("donate1")));
    const Value::List* sent = lastSent(MSG_ID::protoContribute);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, (Value::List{Value(2), Value(1)}));
    EXPECT_FALSE(date()) << "nothing is marked while the gift is pending";

    // Refused (gold short): the day stays open and the same button can be pressed again.
    deliver(MSG_ID::protoContribute, {Value(false)});
    EXPECT_FALSE(date());
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
    EXPECT_EQ(sends(MSG_ID::protoGetUnionList), 1u) << "only the list of the way in";
    ASSERT_TRUE(tap(p->button("donate2")));
    EXPECT_EQ(sends(MSG_ID::protoContribute), 2u);

    // Accepted: today's date in its eight digits, and the home asks for its fresh guild.
    deliver(MSG_ID::protoContribute, {Value(2)});
    ASSERT_TRUE(date());
    EXPECT_EQ(*date(), LuaTool::getYMD());
    const std::string written = *date();
    EXPECT_EQ(written.size(), 8u);
    EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](unsigned char c) { return std::isdigit(c); }));
    EXPECT_EQ(sends(MSG_ID::protoGetUnionList), 2u);
    deliver(MSG_ID::protoGetUnionList, {list({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15020, 2)})});
    EXPECT_EQ(myGuild()->guild().mExp, 15020);
    EXPECT_NE(panel(), nullptr) << "the panel stays open after a gift";

    // Any tier again the same day: hint 509 and nothing sent.
    for (const char* name : {"donate1", "donate3"}) {
        ASSERT_TRUE(tap(p->button(name)));
        EXPECT_TRUE(hinted(errorText(509)));
    }
    EXPECT_EQ(sends(MSG_ID::protoContribute), 2u);
}

TEST_F(DonationTest, TheStoredDateComparesByItsDigitsWhateverItsForm) {
    const int64_t today = *Value(LuaTool::getYMD()).toInt();
    struct Case {
        Value stored;
        bool refusedAtOnce;
    };
    for (const Case& c : {Case{Value(today), true}, Case{Value(LuaTool::getYMD()), true}, Case{Value(today - 1), false},
                          Case{Value(0), false}}) {
        auto p = openPanel(c.stored);
        ASSERT_NE(p, nullptr);
        size_t before = sends(MSG_ID::protoContribute);
        tap(p->button("donate1"));
        EXPECT_EQ(sends(MSG_ID::protoContribute) - before, c.refusedAtOnce ? 0u : 1u) << c.stored.toString();
        EXPECT_EQ(hinted(errorText(509)), c.refusedAtOnce) << c.stored.toString();
        boot.forget();
        p->removeFromParent();
    }
}

TEST_F(DonationTest, AReplyAfterThePanelClosedStillMarksTheDay) {
    auto p = openPanel();
    ASSERT_NE(p, nullptr);
    tap(p->button("donate3"));
    // The wait cover holds the touches meanwhile; the panel goes some other way.
    p->removeFromParent();
    EXPECT_EQ(panel(), nullptr);
    deliver(MSG_ID::protoContribute, {Value(3)});
    ASSERT_TRUE(date());
    EXPECT_EQ(*date(), LuaTool::getYMD());
}

TEST_F(DonationTest, ATabOfThePanelsMenuTakesThePanelAwayFirst) {
    for (const char* tab : {"home", "pack", "store"}) {
        auto p = openPanel();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(tap(p->button(tab))) << tab;
        boot.step(1);
        EXPECT_EQ(panel(), nullptr) << tab << ": no panel stays over the new screen";
        EXPECT_EQ(myGuild(), nullptr) << tab;
    }
}

class GuildStoreTest : public UnionTest {
protected:
    void enterWithStock(Value table) {
        enterMainScene(playerRecord({{"mUnionID", 21}, {"mLevel", 20}, {"mUnionShopTable", std::move(table)}}));
        openGuild({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15000, 2)});
    }
    Value memberWith(int64_t id, int64_t contribution) {
        Value m = member(id, id == 7001 ? "勇者" : "丙");
        m.set("mContribute", contribution);
        return m;
    }
    std::shared_ptr<DuihuanLayer> openStore(const Value& d) {
        if (!myGuild() || !tap(myGuild()->button("exchange"))) return nullptr;
        deliver(MSG_ID::protoGetUnionInfo, {d});
        return store();
    }
    std::shared_ptr<DuihuanLayer> store() {
        return myGuild() ? std::dynamic_pointer_cast<DuihuanLayer>(myGuild()->getChildByName("DuihuanLayer")) : nullptr;
    }
};

TEST_F(GuildStoreTest, CellsFollowTheStockAndSkipWhatNamesNoRow) {
    // Entry 1 offers the prop its stock names (prop 2, not the first of its ITEM_ID);
    // entry 3 is sold out; entry 12 offers a piece of its pool; the shipped "Id_10301",
    // an unknown prop and a key of no entry get no cell.
    enterWithStock(record({{"ID_12", stock("ID_181", 1)},
                           {"ID_1", stock("ID_2", 4)},
                           {"ID_3", stock("ID_3", 0)},
                           {"ID_4", stock("ID_4", 2)},
                           {"ID_18", stock("Id_10301", 1)},
                           {"ID_2", stock("ID_99999", 3)},
                           {"Id_5", stock("ID_5", 1)}}));
    auto s = openStore(detail(8, {memberWith(7001, 5000), memberWith(8, 0)}));
    ASSERT_NE(s, nullptr);
    std::vector<int64_t> ids;
    for (const auto& c : s->cells()) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 4, 12})) << "by entry, the bad ones left out";
    EXPECT_TRUE(boot.harness().hasTextContaining("中经验药水")) << "the cell shows the stock's prop";
    EXPECT_TRUE(boot.harness().hasTextContaining("当前贡献值：5000"));

    // The sold-out cell has its mark and no button; the cells after it keep theirs.
    ASSERT_NE(s->cellNode(1), nullptr);
    EXPECT_NE(s->cellNode(1)->getChildByName("soldOut"), nullptr);
    EXPECT_EQ(s->buyButton(1), nullptr);
    EXPECT_NE(s->buyButton(2), nullptr);
    EXPECT_NE(s->buyButton(3), nullptr);

    // The message names the prop the cell shows, and the equipment the stock names.
    ASSERT_TRUE(tap(s->buyButton(0)));
    const Value::List* sent = lastSent(MSG_ID::protoUnionBuyItem);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, (Value::List{Value(2), Value(1), Value(2), Value(2)}));
    deliver(MSG_ID::protoGetUnionInfo, {detail(8, {memberWith(7001, 4800)})});
    s = store();
    ASSERT_TRUE(tap(s->buyButton(3)));
    sent = lastSent(MSG_ID::protoUnionBuyItem);
    EXPECT_EQ(*sent, (Value::List{Value(2), Value(12), Value(1), Value(181)}));
    EXPECT_EQ(gameData.USER_MSG->mUnionStoreItem, (std::map<int64_t, int64_t>{{1, 1}, {12, 1}}));
    EXPECT_EQ(gameData.USER_MSG->mUnionShopTable.at("ID_1").number, 4) << "the count shown stays";
}

TEST_F(GuildStoreTest, ThePriceTestAndTheFreshContribution) {
    enterWithStock(record({{"ID_1", stock("ID_1", 5)}}));  // price 100
    auto s = openStore(detail(8, {memberWith(7001, 99), memberWith(8, 0)}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(tap(s->buyButton(0)));
    EXPECT_TRUE(hinted(errorText(281)));
    EXPECT_EQ(sends(MSG_ID::protoUnionBuyItem), 0u);

    // A fresh detail comes only after a purchase: the store is made again with 100.
    s->removeFromParent();
    s = openStore(detail(8, {memberWith(7001, 100)}));
    ASSERT_TRUE(tap(s->buyButton(0)));
    EXPECT_EQ(sends(MSG_ID::protoUnionBuyItem), 1u) << "exactly the price is enough";
    EXPECT_EQ(store()->contribution(), 100) << "shown as held until the server says otherwise";
    ASSERT_NE(store()->buyButton(0), nullptr) << "the cell stays buyable";
    deliver(MSG_ID::protoGetUnionInfo, {detail(8, {memberWith(7001, 0)})});
    EXPECT_EQ(store()->contribution(), 0);
    EXPECT_TRUE(boot.harness().hasTextContaining("当前贡献值：0"));
    EXPECT_FALSE(boot.harness().hasTextContaining("当前贡献值：100")) << "no second drawing beneath";
}

TEST_F(GuildStoreTest, WithoutTheOwnMemberEntryTheContributionIsZero) {
    enterWithStock(record({{"ID_1", stock("ID_1", 5)}}));
    auto s = openStore(detail(8, {memberWith(8, 90000)}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contribution(), 0);
    EXPECT_TRUE(boot.harness().hasTextContaining("当前贡献值：0"));
    EXPECT_TRUE(boot.harness().hasTextContaining("贡献值按0计"));
    ASSERT_TRUE(tap(s->buyButton(0)));
    EXPECT_TRUE(hinted(errorText(281)));
    EXPECT_EQ(sends(MSG_ID::protoUnionBuyItem), 0u);
}

TEST_F(GuildStoreTest, AnEmptyStockShowsTheBoardAndTheCoverTakesTheTouches) {
    enterWithStock(Value(Value::Map{}));
    auto s = openStore(detail(8, {memberWith(7001, 10)}));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->cells().empty());
    EXPECT_EQ(s->list()->getItemCount(), 0u);
    EXPECT_TRUE(boot.harness().hasTextContaining("消耗贡献值可以兑换公会奖励"));
    // The home's dungeon and functions buttons lie beneath the empty list.
    for (const char* name : {"pve", "functions"}) {
        auto under = myGuild()->button(name);
        ASSERT_NE(under, nullptr);
        tap(under);
    }
    EXPECT_EQ(myGuild()->getChildByName("PveGonghuiLayer"), nullptr);
    EXPECT_EQ(sends(MSG_ID::protoGetUnionInfo), 1u) << "only the store's own request";
}

}  // namespace
}  // namespace uniontest
