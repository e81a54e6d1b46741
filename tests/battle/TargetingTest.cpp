// The fourteen target kinds on small fixed line-ups of plain combatants: the two scan
// orders (centre, left, right columns), rows, columns, areas, the fixed reach and
// summoning tables, allies, and the guarded entry that refuses targets once the opposing
// side is empty.
#include <gtest/gtest.h>

#include "tests/battle/RulesSupport.h"

using namespace rulestest;

namespace {

// Cells as "E r,c" / "O r,c" text, so a failure shows the whole list.
std::string show(const std::vector<CellRef>& cells) {
    std::string out;
    for (const CellRef& c : cells) {
        if (!out.empty()) out += " ";
        // y is the row counted from the front and x the column in the order centre, left, right,
        // so enemy slot 6 prints as E2,3 and own slot 9 as O3,3.
        out += (c.benemy ? "E" : "O") + std::to_string(c.y) + "," + std::to_string(c.x);
    }
    return out;
}

// The cells of a target kind from the combatant on an own or enemy tag.
std::string kind(const Field& f, int kind, int tag) { return show(f.field.targets(kind, *f.at(tag))); }

}  // namespace

// Kind 1 takes the first hit of one scan order, while kinds 2, 3 and 6 start from the primary of
// the other. The first two cases tell them apart: a left attacker facing centre and right gets
// E1,1 from kind 1 but E1,3 from the rest. Kind 2 then adds the rest of the row, kind 6 only the
// neighbours, so left never brings in right.
TEST(Targeting, ScanOrdersPickTheirPrimaryTarget) {
    struct Case {
        const char* name;
        int attackerSlot;
        std::initializer_list<int> enemySlots;
        std::string kind1, kind2, kind3, kind6;
    } cases[] = {
        // A in the left column; the opposing front row holds only centre and right.
        {"front row centre and right, A left", 2, {1, 3}, "E1,1", "E1,3 E1,1", "E1,3", "E1,3 E1,1"},
        // Opposing front row empty, A right, the middle row holds left and right.
        {"middle row left and right, A right", 3, {5, 6}, "E2,3", "E2,2 E2,3", "E2,2", "E2,2"},
        {"A centre takes the centre first", 1, {1, 2, 3}, "E1,1", "E1,1 E1,2 E1,3", "E1,1", "E1,1 E1,2 E1,3"},
        {"A right, front row full", 3, {1, 2, 3}, "E1,3", "E1,3 E1,1 E1,2", "E1,3", "E1,3 E1,1"},
        {"nobody there", 1, {}, "", "", "", ""},
    };
    for (const Case& k : cases) {
        Field f(onSlots({k.attackerSlot}, 1), onSlots(k.enemySlots, 15));
        // The helper dereferences the attacker, so a missing one has to end the test here.
        ASSERT_NE(f.at(k.attackerSlot), nullptr);
        EXPECT_EQ(kind(f, 1, k.attackerSlot), k.kind1) << k.name;
        EXPECT_EQ(kind(f, 2, k.attackerSlot), k.kind2) << k.name;
        EXPECT_EQ(kind(f, 3, k.attackerSlot), k.kind3) << k.name;
        EXPECT_EQ(kind(f, 6, k.attackerSlot), k.kind6) << k.name;
    }
}

TEST(Targeting, RowsColumnsAreasAndAllies) {
    Field f(onSlots({1, 2, 4, 5, 9}, 1), onSlots({1, 3, 4, 5, 6, 7, 8}, 15));
    EXPECT_EQ(kind(f, 3, 1), "E1,1 E2,1 E3,1");
    EXPECT_EQ(kind(f, 5, 1), "E1,1 E1,3 E2,1 E2,2 E2,3 E3,1 E3,2");
    EXPECT_EQ(kind(f, 7, 1), "E1,1 E1,3 E2,2 E2,3 E3,1 E3,2") << "the grid's centre is left out";
    // The order comes from the reach table, not from the slots: (2,2) is listed before (2,1).
    // Empty cells such as (1,2) are passed over.
    EXPECT_EQ(kind(f, 8, 1), "E1,1 E1,3 E2,2 E2,1 E2,3 E3,1");
    EXPECT_EQ(kind(f, 8, 5), "E1,1 E2,2") << "(2,2) reaches three cells";
    EXPECT_EQ(kind(f, 9, 1), "O1,1 O1,2") << "own row, A included";
    EXPECT_EQ(kind(f, 12, 1), "O1,1 O1,2 O2,1 O2,2 O3,3");
    EXPECT_EQ(kind(f, 14, 1), "O1,1");
    EXPECT_EQ(kind(f, 10, 4), "O1,1 O2,2 O2,1") << "A itself last";
    EXPECT_EQ(kind(f, 10, 2), "O2,2 O1,1 O1,2");
    // The kinds run from 1 to 14. A number on either side of that range gives an empty list, not
    // some default target.
    EXPECT_EQ(kind(f, 15, 1), "");
    EXPECT_EQ(kind(f, 0, 1), "");

    // Enemy tags are the slot plus 100, so 104 stands on (2,1), the middle of the column listed
    // above.
    f.at(104)->bDie = true;  // fading: occupied, but never a target
    EXPECT_EQ(kind(f, 3, 1), "E1,1 E3,1");

    Field back(onSlots({8}, 1), onSlots({1, 3}, 15));
    EXPECT_EQ(kind(back, 8, 8), "") << "(3,2) reaches only (1,2), empty";
}

TEST(Targeting, NeighboursOfAPrimaryInTheMiddleRow) {
    // With no enemy in front, the centre of the middle row becomes the primary. The cell behind it
    // is listed before the two beside it.
    Field f(onSlots({1}, 1), onSlots({4, 5, 6, 7}, 15));
    EXPECT_EQ(kind(f, 6, 1), "E2,1 E3,1 E2,2 E2,3");
}

TEST(Targeting, KindSevenFindsNothingWhenOnlyTheCentreStands) {
    Field f(onSlots({1}, 1), onSlots({4}, 15));
    EXPECT_EQ(kind(f, 7, 1), "");
    // The guarded entry passes the empty list on without falling back to another kind, so a caller
    // can get no target while an enemy still stands.
    SkillInfoRow row;
    row.T_LOCK = 7;
    EXPECT_TRUE(f.field.attackTargets(*f.at(1), &row).empty());
}

TEST(Targeting, LowestHpRatioAmongAllies) {
    Field f(onSlots({2, 4, 9}, 1), onSlots({1}, 15));
    EXPECT_EQ(kind(f, 11, 9), "O1,2") << "all full: the lowest slot";
    f.at(9)->mHp = f.at(9)->mAllHp / 2;
    EXPECT_EQ(kind(f, 11, 9), "O3,3") << "A itself can be chosen";
    // Slots 4 and 9 are now both at half, so only the tie rule decides between them.
    f.at(4)->mHp = f.at(4)->mAllHp / 2;
    EXPECT_EQ(kind(f, 11, 9), "O2,1") << "a tie goes to the lower slot";
}

TEST(Targeting, SummoningPlaceIsTheFirstCellNotOccupiedAtAll) {
    Field f(onSlots({1, 2, 4, 5, 9}, 1), onSlots({1}, 15));
    EXPECT_EQ(kind(f, 13, 1), "O1,3");
    Field full(onSlots({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), onSlots({1}, 15));
    EXPECT_EQ(kind(full, 13, 5), "");
    Field fading(onSlots({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), onSlots({1}, 15));
    fading.at(3)->bDie = true;
    EXPECT_EQ(kind(fading, 13, 5), "") << "a fading unit still holds its cell";
    // Setting bDie does not free the cell; leaving the field does, and only then can something be
    // summoned there.
    fading.field.leave(*fading.at(3));
    EXPECT_EQ(kind(fading, 13, 5), "O1,3");
}

TEST(Targeting, RandomTargetAmongTheLivingOnly) {
    Field f(onSlots({1}, 1), onSlots({1, 3, 4}, 15));
    // Draws count from 1 up to the number of living enemies in slot order, so the first draw of 2
    // among slots 1, 3 and 4 gives slot 3, (1,3).
    ScriptedDraws draws({2, 3});
    EXPECT_EQ(kind(f, 4, 1), "E1,3");
    ASSERT_EQ(draws.asked.size(), 1u);
    EXPECT_EQ(draws.asked[0], (std::pair<int64_t, int64_t>{1, 3}));
    f.at(101)->bDie = true;
    EXPECT_EQ(kind(f, 4, 1), "E2,1") << "drawn among the two living";
    EXPECT_EQ(draws.asked[1], (std::pair<int64_t, int64_t>{1, 2}));
    f.at(103)->bDie = true;
    f.at(104)->bDie = true;
    EXPECT_EQ(kind(f, 4, 1), "");
    EXPECT_EQ(draws.asked.size(), 2u) << "no draw without a living target";
}

TEST(Targeting, GuardedEntry) {
    Field f(onSlots({1, 2}, 1), onSlots({1}, 15));
    Fighter& a = *f.at(1);
    SkillInfoRow heal;
    heal.T_LOCK = 12;
    EXPECT_EQ(f.field.attackTargets(a, &heal).size(), 2u);
    // The enemy still stands on its cell and kind 12 aims at allies, so only the counter can empty
    // this list.
    f.state.enemy_sum = 0;
    EXPECT_TRUE(f.field.attackTargets(a, &heal).empty()) << "no heal once the enemies are gone";
    f.state.enemy_sum = 1;
    heal.T_LOCK = 15;
    EXPECT_TRUE(f.field.attackTargets(a, &heal).empty());
    EXPECT_TRUE(f.field.attackTargets(a, nullptr).empty()) << "no row, no targets";
    heal.T_LOCK = 12;
    // The second ally is still alive, so the list is empty because the attacker itself is dying.
    a.bDie = true;
    EXPECT_TRUE(f.field.attackTargets(a, &heal).empty());
    EXPECT_EQ(f.field.livingCount(false), f.state.hero_sum);
    EXPECT_EQ(f.field.livingCount(true), f.state.enemy_sum);
}
