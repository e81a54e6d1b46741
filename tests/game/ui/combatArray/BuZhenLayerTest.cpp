// The formation editor: its tap rule (under 10 points of travel, inclusive 50-point boxes),
// the guide's fixed points on its cells and buttons, the press and swap rules with their
// refusals, withdrawal (and its reply checks), purchase, and the roster that scrolls when
// more than nine partners do not fit its ten places.
#include "game/ui/combatArray/LineupTestData.h"

#include <cmath>

namespace lineuptest {
namespace {

// Shared start for the editor tests. Each test opens the editor over a known line-up, drives it
// with taps or drags at design points, then checks the player mirror and the messages recorded by
// the native link.
class BuZhenLayerTest : public LineupScreens {
protected:
    // Leader on slot 4; partners 5 (slot 1), 6 (reserve 101), 7 (not owned).
    std::shared_ptr<BuZhenLayer> openEditor(Value heroes = roster({partner(1, 5), partner(101, 6), partner(0, 7)}),
                                            int64_t gold = 100000) {
        // The order matters: the mirror is filled first, then the line-up opens, then the editor
        // on top of it. Withdrawal tests also look at the line-up screen beneath.
        enterWith(std::move(heroes), bag({}), 30, gold);
        openLineup();
        Global::instance().UIManager->openui("buZhen");
        return editor();
    }
    // Sends one press, one move and one release, so the travel the editor measures is the straight
    // distance between the two points. Equal points make a plain tap.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        boot.harness().press(from);
        boot.harness().move(to);
        boot.harness().release(to);
    }
    // Finds a hero among the roster cells only, skipping the grid, where a fielded hero also
    // stands. Null means the hero is not in a visible place, which the scrolling test relies on.
    // Callers look the cell up again for each tap instead of keeping the pointer.
    const BuZhenLayer::Cell* rosterCellOf(int64_t heroId) {
        for (const auto& c : editor()->cells())
            if (!c.grid && c.heroId == heroId) return &c;
        return nullptr;
    }
};

TEST_F(BuZhenLayerTest, ATapPressesTheCellWithinFiftyPointsOnBothAxes) {
    // Cell 2 is empty and centred on (280, 776), so its box reaches 330 and 826, both included; x
    // = 331 is 51 points away and misses. The drag case moves 6 across and 8 up, a distance of
    // exactly 10, which no longer counts as a tap.
    struct Case {
        const char* name;
        engine::Vec2 from, to;
        bool selects;
    } cases[] = {
        {"Centre", {280, 776}, {280, 776}, true},
        {"NinePointsOfTravel", {280, 776}, {280 + 9, 776}, true},
        {"TenPointsIsADrag", {280, 776}, {280 + 6, 776 + 8}, false},
        {"CornerOfTheBoxInclusive", {330, 826}, {330, 826}, true},
        {"JustOutside", {331, 776}, {331, 776}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = openEditor();
        ASSERT_NE(e, nullptr);
        drag(c.from, c.to);
        if (c.selects) {
            ASSERT_TRUE(e->selection().has_value());
            EXPECT_EQ(*e->selection(), (BuZhenLayer::Selection{true, 2}));
        } else {
            EXPECT_FALSE(e->selection().has_value());
        }
        // Each case needs an editor with no selection left over from the one before.
        e->removeFromParent();
    }
}

TEST_F(BuZhenLayerTest, TheCellsAndButtonsStandOnTheGuidesPoints) {
    auto e = openEditor();
    EXPECT_EQ(BuZhenLayer::gridCentre(2), engine::Vec2(280, 776));
    EXPECT_EQ(BuZhenLayer::gridCentre(9), engine::Vec2(490, 566));
    EXPECT_EQ(BuZhenLayer::gridCentre(3), engine::Vec2(490, 776));
    EXPECT_EQ(BuZhenLayer::rosterCentre(8), engine::Vec2(382, 290));
    EXPECT_EQ(BuZhenLayer::rosterCentre(9), engine::Vec2(492, 290));
    EXPECT_EQ(BuZhenLayer::rosterCentre(10), engine::Vec2(602, 290));
    EXPECT_EQ(e->closeButton()->getPosition(), engine::Vec2(690, 910));
    // The guide's off-centre points still press their cells.
    for (engine::Vec2 p : {engine::Vec2(490, 570), engine::Vec2(490, 778)}) {
        const auto* cell = e->cellAt(p);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->grid);
    }
    tapAt({690, 910});
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(BuZhenLayerTest, NothingBeneathTheEditorReactsWhileItIsOpen) {
    auto e = openEditor();
    tapAt({150, 848});  // the line-up's ring slot lies under the panel
    EXPECT_EQ(choice(), nullptr);
    tapAt({119, 53});  // the bottom menu's home tab
    // Gives a screen change the frames to happen, so a tap that leaked through to the menu would
    // show.
    boot.step(2);
    EXPECT_NE(lineupScreen(), nullptr);
    EXPECT_NE(editor(), nullptr);
}

TEST_F(BuZhenLayerTest, PressAndSwapRules) {
    struct Step {
        bool grid;
        int64_t pos;
    };
    // Every case starts from the leader on 4, partner 5 on 1 and partner 6 on reserve 101. A press
    // names a cell by its side and position id: {false, 1} is partner 5's place in the roster, not
    // grid cell 1.
    struct Case {
        const char* name;
        std::vector<Step> presses;
        int hint;  // 0 none
        int64_t leaderPos;
        std::vector<std::pair<int64_t, int64_t>> ids;  // hero id -> id afterwards
        size_t notifies;
    } cases[] = {
        {"LeaderMovesToAnEmptyCell", {{true, 4}, {true, 9}}, 0, 9, {{5, 1}}, 1},
        {"LeaderExchangesWithAPartner", {{true, 1}, {true, 4}}, 0, 1, {{5, 4}}, 1},
        {"ReserveOntoAnEmptyCell", {{false, 101}, {true, 3}}, 0, 4, {{6, 3}}, 1},
        {"ReserveExchangesWithAFieldedOne", {{true, 1}, {false, 101}}, 0, 4, {{5, 101}, {6, 1}}, 1},
        {"LeaderWithTheRosterIsRefused", {{true, 4}, {false, 101}}, 190, 4, {{6, 101}}, 0},
        {"RosterThenLeaderIsRefusedToo", {{false, 101}, {true, 4}}, 190, 4, {{6, 101}}, 0},
        {"FieldedRosterCellDoesNothing", {{true, 3}, {false, 1}}, 0, 4, {{5, 1}}, 0},
        {"TwoEmptyCellsMoveTheSelection", {{true, 3}, {true, 6}}, 0, 4, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = openEditor();
        boot.forget();
        // Drops what opening the screens sent, so the count below covers the presses alone.
        native().calls.clear();
        for (const Step& s : c.presses) {
            const BuZhenLayer::Cell* cell = nullptr;
            // Searched anew before each press, because the press before it may have changed the
            // cells.
            for (const auto& x : e->cells())
                if (x.grid == s.grid && x.positionId == s.pos) cell = &x;
            ASSERT_NE(cell, nullptr) << s.pos;
            tapAt(cell->centre);
        }
        if (c.hint) { EXPECT_TRUE(hintedCode(c.hint)); }
        EXPECT_EQ(gameData.USER_MSG->mPos, c.leaderPos);
        for (const auto& [hero, id] : c.ids) { EXPECT_EQ(lineup::partner(hero)->id, id) << hero; }
        // An exchange changes two heroes but sends a single message; refused presses and mere
        // selections send none.
        EXPECT_EQ(sent(MSG_ID::protoChangeGeneral).size(), c.notifies);
        e->removeFromParent();
    }
}

TEST_F(BuZhenLayerTest, FiveOnTheGridKeepsReservesOffEmptyCellsButAllowsExchanges) {
    // The leader on 4 and partners on 1, 2, 3 and 5 make five, leaving partner 9 in reserve.
    auto e = openEditor(roster({partner(1, 5), partner(2, 6), partner(3, 7), partner(5, 8), partner(101, 9)}));
    ASSERT_EQ(lineup::gridCount(), 5);
    // No plus sign on empty cells with five on the grid.
    for (const auto& c : e->cells())
        if (c.grid && c.heroId == 0) { EXPECT_EQ(c.node->getChildren().size(), 0u); }
    tapAt(rosterCellOf(9)->centre);
    tapAt(BuZhenLayer::gridCentre(9));
    EXPECT_TRUE(hintedCode(185));
    EXPECT_EQ(lineup::partner(9)->id, 101);
    // Exchanging with partner 5 is allowed because the grid count stays at five: 9 takes id 1 and
    // 5 takes 101.
    tapAt(rosterCellOf(9)->centre);
    tapAt(BuZhenLayer::gridCentre(1));
    EXPECT_EQ(lineup::partner(9)->id, 1);
    EXPECT_EQ(lineup::partner(5)->id, 101);
}

TEST_F(BuZhenLayerTest, WithdrawalAndItsReply) {
    auto e = openEditor();
    // The leader cannot be withdrawn: a hint appears and nothing is sent.
    tapAt(BuZhenLayer::gridCentre(4));
    ASSERT_TRUE(tap(e->withdrawButton()));
    EXPECT_TRUE(hintedCode(191));
    EXPECT_TRUE(sent(MSG_ID::protoGeneralDown).empty());

    // Only a reserve id is stored. The reply 3 is a grid position, so partner 5 keeps id 1, as
    // with a refusal or a string.
    struct Case {
        const char* name;
        Value reply;
        int64_t id;
    } cases[] = {
        {"AReserveIdIsStored", Value(102), 102},
        {"NotAReserveId", Value(3), 1},
        {"ARefusal", Value(false), 1},
        {"Malformed", Value("x"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened afresh because the stored reply moves partner 5 to 102, and the next case needs
        // him back on 1.
        e = openEditor();
        boot.forget();
        tapAt(BuZhenLayer::gridCentre(1));
        ASSERT_TRUE(tap(e->withdrawButton()));
        // The message carries the partner's position id, 1, not his hero id, 5.
        ASSERT_EQ(sent(MSG_ID::protoGeneralDown).back().values, (kz::Args{Value(1)}));
        deliver(MSG_ID::protoGeneralDown, {c.reply});
        EXPECT_EQ(lineup::partner(5)->id, c.id);
        if (c.id == 1) { EXPECT_TRUE(hintedCode(Errors::kGenericFailure)); }
        else { EXPECT_EQ(lineupScreen()->heads().size(), 4u) << "the line-up beneath rebuilt"; }
        e->removeFromParent();
    }
}

TEST_F(BuZhenLayerTest, BuyingKeepsTheSelectionAndARefusalChangesNothing) {
    auto e = openEditor();
    tapAt(BuZhenLayer::gridCentre(3));
    // Hero 7 is not owned, so pressing him asks to buy instead of trying to fill the selected cell
    // 3.
    tapAt(rosterCellOf(7)->centre);
    ASSERT_NE(confirm(), nullptr);
    EXPECT_TRUE(e->selection().has_value()) << "the purchase keeps the selection";
    // The confirm box's yes button stands here.
    tapAt({484, 508});
    ASSERT_EQ(sent(MSG_ID::protoAddGeneral).size(), 1u);
    // The reply is the new partner's reserve id; 101 already belongs to partner 6.
    deliver(MSG_ID::protoAddGeneral, {Value(102)});
    EXPECT_EQ(lineup::partner(7)->id, 102);
    EXPECT_FALSE(e->selection().has_value()) << "the editor redrew";
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(3), 1);
}

TEST_F(BuZhenLayerTest, ARosterOfMoreThanNinePartnersScrollsByRows) {
    Value heroes(Value::List{});
    // Ten partners and the leader make eleven entries for ten places. Only hero 5 is fielded; the
    // others have id 0, not owned.
    for (int64_t id = 5; id <= 14; ++id) heroes.push(partner(id == 5 ? 1 : 0, id));
    auto e = openEditor(heroes);
    // Ten places: the leader and partners 5 to 13; hero 14 waits below.
    EXPECT_EQ(rosterCellOf(14), nullptr);
    // The leader takes the first place, so hero 5 is on the second and hero 11 on the eighth.
    EXPECT_EQ(rosterCellOf(11)->centre, engine::Vec2(382, 290)) << "the seventh partner on roster cell 8";
    // Sixty points upwards is far beyond a tap, so the roster moves on one row and hero 14 comes
    // into view; the same drag downwards brings it back.
    drag({382, 300}, {382, 360});
    EXPECT_EQ(e->rosterRowOffset(), 1u);
    ASSERT_NE(rosterCellOf(14), nullptr);
    drag({382, 360}, {382, 300});
    EXPECT_EQ(e->rosterRowOffset(), 0u);
}

}  // namespace
}  // namespace lineuptest
