// The equipment choice: the hero-slot filter (slot, class, worn), the replacement's two
// notifies in order, the smelting mode's list and its "sendRLequip" hand-over, and the
// gain after the score.
#include "game/ui/combatArray/LineupTestData.h"

#include <array>

namespace lineuptest {
namespace {

// Every test fills the player's mirror with enterWith, opens the layer by its registered name and
// looks it up again with choice(). That lookup gives null once the layer has left the scene, which
// is how the tests see that it closed.
class SelectEquipLayerTest : public LineupScreens {
protected:
    // Keeps the display order, so comparing with it checks order as well as membership. The result
    // of choice() is used unchecked, so a test must first assert that the layer is open.
    std::vector<int64_t> listed() {
        std::vector<int64_t> keys;
        for (const auto& e : choice()->entries()) keys.push_back(e.bagKey);
        return keys;
    }
};

TEST_F(SelectEquipLayerTest, TheHeroSlotListFilters) {
    // 1 sword (class 1), 3 bow (class 2), 10001 (any class), 2 shield (slot 2), one worn sword.
    enterWith(roster({partner(1, 5)}), bag({{14, 10001}, {11, 1}, {12, 3}, {13, 2}, {15, 1, 5}}));
    // Sword 15 is worn by hero 5 and so is missing from the leader's main-hand list. Bag key 14 is
    // seeded first, yet 11 is expected ahead of it: the seeding order does not decide the list.
    struct Case {
        const char* name;
        int64_t hero;
        int slot;
        std::vector<int64_t> keys;
    } cases[] = {
        {"StrengthHeroMainHand", kLeaderHero, 1, {11, 14}},
        {"OffHand", kLeaderHero, 2, {13}},
        {"AgilityPartnerMainHand", 6, 1, {12, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no worn key or record passed, the slot opens as an empty one. The cast matters
        // because the argument keeps its exact type, and an int is not an int64_t.
        Global::instance().UIManager->openui("selectEquip", {c.hero, int64_t(c.slot)});
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(listed(), c.keys);
        EXPECT_FALSE(choice()->smelting());
        // Takes this row's layer away, so that the next lookup can only find the one the next row
        // opens.
        choice()->removeFromParent();
    }
}

TEST_F(SelectEquipLayerTest, ReplacingTakesTheOldOffFirstThenPutsTheNewOn) {
    enterWith(roster({}), bag({{21, 1, kLeaderHero}, {22, 1}}));
    auto old = gameData.EQUIPS_MSG.at(21);
    // A replacement passes four arguments: hero, slot, the worn piece's bag key and its record.
    Global::instance().UIManager->openui("selectEquip", {kLeaderHero, int64_t(1), int64_t(21), old});
    auto c = choice();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->entries().size(), 2u);
    EXPECT_TRUE(c->entries()[0].current);
    EXPECT_EQ(c->entryButton(0), nullptr) << "the current item has no button";
    // Drops the calls recorded while entering and opening, leaving only those of the tap.
    native().calls.clear();
    ASSERT_TRUE(tap(c->entryButton(1)));
    // Wearer 0 means back in the bag, so 21 is freed before 22 goes to hero 1.
    EXPECT_EQ(itemMoves(), (std::vector<std::pair<int64_t, int64_t>>{{21, 0}, {22, kLeaderHero}}));
    EXPECT_EQ(wearer(21), 0);
    EXPECT_EQ(wearer(22), kLeaderHero);
    EXPECT_EQ(choice(), nullptr);
}

TEST_F(SelectEquipLayerTest, FromTheLineupAnEmptySlotOpensTheListAndEquippingRedrawsThePage) {
    // Strength 2 adds 20 to the sword's score, which gives the power check below a clear rise to
    // find.
    enterWith(roster({}), bag({{31, 1, 0, 2}}));
    auto l = openLineup();
    int64_t before = l->shownPower();
    ASSERT_TRUE(tap(l->slotButton(1)));
    ASSERT_NE(choice(), nullptr);
    ASSERT_TRUE(tap(choice()->entryButton(0)));
    EXPECT_EQ(itemMoves(), (std::vector<std::pair<int64_t, int64_t>>{{31, kLeaderHero}}));
    EXPECT_GT(lineupScreen()->shownPower(), before) << "the page follows through showHero";
}

TEST_F(SelectEquipLayerTest, SmeltingModeListsEveryUnwornUnchosenItemAndHandsOverTheKey) {
    enterWith(roster({}), bag({{41, 1}, {42, 3}, {43, 7, kLeaderHero}, {44, 10001}}));
    std::vector<int64_t> got;
    // Stands in for the smelting screen's receiver. A missing or non-integer key is recorded as
    // -1, which matches no bag key.
    Global::instance().CallManger->registerFn("sendRLequip", [&got](const CallManger::Args& a) {
        got.push_back(a.empty() ? -1 : a[0].toInt().value_or(-1));
    });
    // The rows give the same choice, key 42 and five zeros, in each container type accepted. An
    // empty any, an empty Value and a zero all count as no hero, which selects smelting mode.
    struct Case {
        const char* name;
        ScreenArgs args;
    } cases[] = {
        {"AnArray", {std::any(), std::array<int64_t, 6>{42, 0, 0, 0, 0, 0}}},
        {"AVector", {std::any(), std::vector<int64_t>{42, 0, 0, 0, 0, 0}}},
        {"AValueList", {engine::Value(), engine::Value(Value::List{Value(42), Value(0), Value(0), Value(0), Value(0), Value(0)})}},
        {"AZeroForNothing", {int64_t(0), std::vector<int64_t>{42, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::instance().UIManager->openui("selectEquip", c.args);
        ASSERT_NE(choice(), nullptr);
        EXPECT_TRUE(choice()->smelting());
        // Of the four pieces 42 is already chosen and 43 is worn, so 41 and 44 stay and button 1
        // stands for 44.
        EXPECT_EQ(listed(), (std::vector<int64_t>{41, 44})) << "not worn, not chosen; any slot or class";
        native().calls.clear();
        got.clear();
        ASSERT_TRUE(tap(choice()->entryButton(1)));
        EXPECT_EQ(got, (std::vector<int64_t>{44}));
        EXPECT_TRUE(itemMoves().empty()) << "smelting mode changes and sends nothing";
        EXPECT_EQ(wearer(44), 0);
        EXPECT_EQ(choice(), nullptr);
    }
    // Neither a hero and a slot nor a list: nothing opens.
    Global::instance().UIManager->openui("selectEquip", {std::any(), int64_t(3)});
    EXPECT_EQ(choice(), nullptr);
    // Closing hands over nothing.
    Global::instance().UIManager->openui("selectEquip", cases[0].args);
    got.clear();
    ASSERT_TRUE(tap(choice()->closeButton()));
    EXPECT_TRUE(got.empty());
}

TEST_F(SelectEquipLayerTest, AnItemWithoutEnhancementShowsAGainOfZero) {
    enterWith(roster({}), bag({{51, 1}}));
    Global::instance().UIManager->openui("selectEquip", {kLeaderHero, int64_t(1)});
    EXPECT_TRUE(showsText(choice(), "(+0)"));
    EXPECT_TRUE(showsText(choice(), "主属性：5 ~ 10"));
}

}  // namespace
}  // namespace lineuptest
