// The forging view: the cost check, forge and refresh replies that count only when they
// say they succeeded (a reply's type index among them), and the offer texts.
#include "game/ui/packsack/PackFixture.h"
#include "ui/smelt/SmeltLayer.h"

namespace packtest {
namespace {

// An offer as the server describes it: the item's fields, with its own smelting cost in mRonglian.
// Rolls are added under their field names, so an offer without rolls lacks those fields altogether
// and does not carry zeros.
Value offer(int64_t kind, int64_t itemId, int64_t ownCost,
            std::initializer_list<std::pair<const char*, int64_t>> rolls = {}) {
    Value o(Value::Map{});
    o.set("mType", Value(kind));
    o.set("mItemID", Value(itemId));
    o.set("mColor", Value(int64_t(2)));
    o.set("mItemNum", Value(int64_t(1)));
    o.set("mRonglian", Value(ownCost));
    for (const auto& [name, v] : rolls) o.set(name, Value(v));
    return o;
}

// One offer for each type index, in order, so type 1 sits at position 0 and type 3 at position 2.
// Only the first, the normal offer, takes a cost.
Value table(int64_t normalCost = 0) {
    return Value(Value::List{offer(1, 1, normalCost), offer(1, 2, 0), offer(2, 4, 0)});
}

// forgeView brings the screen to the forging view: it sets the player's smelting value and
// refreshes, opens the screen, taps the tab and delivers the offer table. The view turns to
// forging once a full table has arrived, so the tests cannot start from the tap alone. After a
// change of type or a reply they fetch the layer again through screen().
class ForgeTest : public PackTest {
protected:
    std::shared_ptr<SmeltLayer> forgeView(int64_t smeltingValue, int64_t refreshes = 3, Value offers = table()) {
        gameData.USER_MSG->mRonglian = smeltingValue;
        // The count is given twice, here in the player's record and below in the load reply, and
        // both must agree.
        gameData.USER_MSG->mEquipRefresh = refreshes;
        open("smelt");
        auto s = screen();
        EXPECT_TRUE(tap(s->control("forgeTab")));
        deliver(MSG_ID::protoEquipForgeGet, {offers, Value(refreshes)});
        EXPECT_EQ(s->view(), SmeltLayer::View::Forging);
        return s;
    }
    std::shared_ptr<SmeltLayer> screen() { return std::dynamic_pointer_cast<SmeltLayer>(mainSlot()); }
    // Gives an empty string for a null node and for a node that is no label, so a missing control
    // fails a text comparison and does not crash.
    static std::string textOf(const engine::NodePtr& n) {
        auto l = std::dynamic_pointer_cast<engine::Label>(n);
        return l ? l->getString() : "";
    }
    // The texts in child order, which the tests index by position; a missing offerText control
    // gives an empty list.
    static std::vector<std::string> offerLines(const SmeltLayer& s) {
        std::vector<std::string> lines;
        if (auto texts = s.control("offerText"))
            for (const auto& c : texts->getChildren()) lines.push_back(textOf(c));
        return lines;
    }
};

TEST_F(ForgeTest, AForgeIsSentOnlyWhenTheValueCoversBaseAndOwnCost) {
    // A forge costs 500 plus the offer's own cost: with an own cost of 100, a value of 600 is
    // enough and 599 is not.
    struct Case {
        const char* what;
        int64_t value;
        int64_t ownCost;
        bool sent;
    };
    const Case cases[] = {
        {"500 covers a normal offer of no own cost", 500, 0, true},
        {"an own cost of 1 is one too many", 500, 1, false},
        {"499 is short", 499, 0, false},
        {"exactly base and own cost", 600, 100, true},
        {"one short of base and own cost", 599, 100, false},
        {"more than enough", 9000, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = forgeView(c.value, 3, table(c.ownCost));
        // The line shows the price the button checks: base and own cost together.
        EXPECT_EQ(textOf(s->control("cost")), std::to_string(500 + c.ownCost) + "/" + std::to_string(c.value));
        // The sends add up over the cases, so only the difference across this tap counts.
        size_t before = sends(MSG_ID::protoEquipForge);
        boot.forget();
        ASSERT_TRUE(tap(s->control("forge")));
        EXPECT_EQ(sends(MSG_ID::protoEquipForge) - before, c.sent ? 1u : 0u);
        // The hint and the request exclude each other: 612 shows exactly when nothing is sent.
        EXPECT_EQ(hinted(hintText(612)), !c.sent);
        // Answers the request that went out, so the next case does not start with one still open.
        if (c.sent) deliver(MSG_ID::protoEquipForge, {false});
    }
}

TEST_F(ForgeTest, OnlyAReplyThatSaysSoIsASuccessfulForge) {
    // A full reply holds the next offer, the type index, the new smelting value and the status. It
    // succeeds with a status of 0 or an empty text, a type index from 1 to 3 and an offer that is
    // an item.
    struct Case {
        const char* what;
        kz::Args reply;
        bool success;
    };
    const Value next = offer(1, 3, 0);
    const Case cases[] = {
        {"status 0", {next, Value(2), Value(8000), Value(0)}, true},
        {"an empty status text", {next, Value(2), Value(8000), Value("")}, true},
        {"a refusal carrying a smelting value of 0", {next, Value(2), Value(0), Value(612)}, false},
        {"a refusal text, the value changed", {next, Value(2), Value(10), Value("熔炼值不足")}, false},
        {"the lone false", {Value(false)}, false},
        {"type index 0", {next, Value(0), Value(8000), Value(0)}, false},
        {"type index 4", {next, Value(4), Value(8000), Value(0)}, false},
        {"no status at all", {next, Value(2), Value(8000)}, false},
        {"an offer that is no item", {Value("x"), Value(2), Value(8000), Value(0)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = forgeView(11000);
        ASSERT_TRUE(tap(s->control("type2")));
        // Fetched again after choosing the type, as the later checks must read the layer now in
        // the main slot.
        s = screen();
        ASSERT_EQ(s->forgeType(), 2);
        ASSERT_TRUE(tap(s->control("forge")));
        boot.forget();
        deliver(MSG_ID::protoEquipForge, c.reply);
        s = screen();
        if (c.success) {
            EXPECT_EQ(gameData.USER_MSG->mRonglian, 8000);
            EXPECT_EQ(s->forgeType(), 2);
            // Position 1 belongs to type 2, where item 2 stood before the forge.
            EXPECT_EQ((*s->forgeTable())[1].item.mItemID, 3) << "the next offer of the forged type";
            EXPECT_TRUE(hinted(hintText(610)));
        } else {
            // The value stays at 11000 even where the refused reply carries 0, 10 or 8000; nothing
            // is taken from a reply before it has passed as a whole.
            EXPECT_EQ(gameData.USER_MSG->mRonglian, 11000);
            EXPECT_EQ((*s->forgeTable())[1].item.mItemID, 2);
            EXPECT_TRUE(hinted(hintText(611)));
            EXPECT_FALSE(hinted(hintText(610)));
        }
    }
}

TEST_F(ForgeTest, ARefreshCountsOnlyWhenItHappened) {
    auto s = forgeView(100, 2);
    ASSERT_TRUE(tap(s->control("type3")));
    s = screen();
    ASSERT_TRUE(tap(s->control("refresh")));
    // The type index is the request's only value.
    EXPECT_EQ(lastSent(MSG_ID::protoEquipRefresh), (kz::Args{Value(3)}));
    deliver(MSG_ID::protoEquipRefresh, {false});
    EXPECT_EQ(gameData.USER_MSG->mEquipRefresh, 2) << "a refused refresh spends nothing";
    EXPECT_TRUE(hinted(failureText()));

    ASSERT_TRUE(tap(screen()->control("refresh")));
    // This reply holds just the new offer. Its place in the table follows from the type asked for,
    // and the count goes from 2 to 1 on the client's side.
    deliver(MSG_ID::protoEquipRefresh, {offer(2, 5, 0)});
    s = screen();
    EXPECT_EQ(gameData.USER_MSG->mEquipRefresh, 1);
    EXPECT_TRUE(hinted(hintText(613)));
    EXPECT_EQ(s->forgeType(), 1) << "the normal offer shows after any refresh";
    EXPECT_EQ((*s->forgeTable())[2].item.mItemID, 5);
    EXPECT_EQ(textOf(s->control("refreshes")), "免费的剩余刷新次数：1次");

    gameData.USER_MSG->mEquipRefresh = 0;
    s = forgeView(100, 0);
    EXPECT_EQ(textOf(s->control("refreshes")), "免费的剩余刷新次数：0次");
    // Two refreshes have been sent by now, so the check compares against this count and not
    // against 0.
    size_t before = sends(MSG_ID::protoEquipRefresh);
    ASSERT_TRUE(tap(s->control("refresh")));
    EXPECT_EQ(sends(MSG_ID::protoEquipRefresh), before);
}

TEST_F(ForgeTest, OfferTextsShowTheRollsItHasAndAHalfScore) {
    // Equipment row 1: a main-hand sword, attack 5 to 10, the strength class.
    auto s = forgeView(
        0, 3, Value(Value::List{offer(1, 1, 0, {{"mMinjie", 2}, {"mNaili", 4}}), offer(1, 2, 0), offer(2, 4, 0)}));
    auto lines = offerLines(*s);
    // Fatal, because the lines are indexed up to 3 and copied from 4 on; a shorter list would be
    // read past its end.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], "主手(力量)");
    EXPECT_EQ(lines[2], "评分:27.5") << "7.5 and 2 agility times 10; endurance does not count";
    EXPECT_EQ(lines[3], "主属性：5/10");
    // Comparing everything up to the end also proves that no line follows the two rolls.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string>{"绑定属性", "敏捷：2", "耐力：4"}));
    // No rolls: the heading alone.
    s = forgeView(0, 3, table());
    lines = offerLines(*s);
    EXPECT_EQ(lines.back(), "绑定属性");
    // The special offer: a prop's name and description.
    ASSERT_TRUE(tap(s->control("type3")));
    EXPECT_EQ(offerLines(*screen()).size(), 2u);
    // A load reply without an offer per type opens nothing.
    open("smelt");
    ASSERT_TRUE(tap(screen()->control("forgeTab")));
    // One offer where three are needed: the table is turned down and the smelting view stays.
    deliver(MSG_ID::protoEquipForgeGet, {Value(Value::List{offer(1, 1, 0)}), Value(3)});
    EXPECT_EQ(screen()->view(), SmeltLayer::View::Smelting);
    // The smelting tab starts over with empty slots.
    s = forgeView(0);
    ASSERT_TRUE(tap(s->control("smeltTab")));
    EXPECT_EQ(screen()->view(), SmeltLayer::View::Smelting);
    EXPECT_FALSE(screen()->forgeTable().has_value());
}

}  // namespace
}  // namespace packtest
