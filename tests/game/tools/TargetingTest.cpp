// The fourteen target kinds on small fixed line-ups: the two scan orders (centre, left,
// right columns), rows, columns, areas, the fixed reach and summoning tables, allies, and
// the guarded entry that refuses targets once the opposing side is empty.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "tools/SkillTool.h"

using namespace battletest;

namespace {

SkillTool& skills() { return SkillTool::shared(); }

// Cells as "E r,c" / "O r,c" text, so a failure shows the whole list.
std::string show(const std::vector<CellRef>& cells) {
    // Row comes before column: E marks the opposing side and O the own one, so the opposing cell
    // with y 2 and x 3 reads E2,3. List order is kept, so the tests check the order of targets as
    // well; no cells give an empty text.
    std::string out;
    for (const CellRef& c : cells) {
        if (!out.empty()) out += " ";
        out += (c.benemy ? "E" : "O") + std::to_string(c.y) + "," + std::to_string(c.x);
    }
    return out;
}

// Slots run row by row, three to a row, with column 1 the centre, 2 the left and 3 the right: slot
// 6 is row 2, column 3.
Lineup onSlots(std::initializer_list<int> slots, int64_t hero) {
    Lineup l;
    for (int s : slots) l[s] = unit(hero);
    return l;
}

}  // namespace

TEST(Targeting, ScanOrdersPickTheirPrimaryTarget) {
    BattleEnv env;
    // The second case shows the two scan orders part: with units at E2,2 and E2,3, kind 1 takes
    // E2,3 in A's own column, while kinds 2, 3 and 6 start from E2,2. Kind 2 then adds the rest of
    // the row. Kind 6 adds neighbours only, and left and right are not neighbours because the
    // centre lies between them, so it stops at E2,2.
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
        auto field = fieldWith(onSlots({k.attackerSlot}, 1), onSlots(k.enemySlots, 15));
        auto a = field->getRoleNode(k.attackerSlot);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(show(skills().getRolesBy1(*a)), k.kind1) << k.name;
        EXPECT_EQ(show(skills().getRolesBy2(*a)), k.kind2) << k.name;
        EXPECT_EQ(show(skills().getRolesBy3(*a)), k.kind3) << k.name;
        EXPECT_EQ(show(skills().getRolesBy6(*a)), k.kind6) << k.name;
    }
}

TEST(Targeting, RowsColumnsAreasAndAllies) {
    BattleEnv env;
    // The opposing side leaves only cells 1,2 and 3,3 empty, so those two can never appear with an
    // E below.
    auto field = fieldWith(onSlots({1, 2, 4, 5, 9}, 1), onSlots({1, 3, 4, 5, 6, 7, 8}, 15));
    auto a = field->getRoleNode(1);
    EXPECT_EQ(show(skills().getRolesBy3(*a)), "E1,1 E2,1 E3,1");
    EXPECT_EQ(show(skills().getRolesBy5(*a)), "E1,1 E1,3 E2,1 E2,2 E2,3 E3,1 E3,2");
    EXPECT_EQ(show(skills().getRolesBy7(*a)), "E1,1 E1,3 E2,2 E2,3 E3,1 E3,2") << "the grid's centre is left out";
    // Kind 8 takes its cells from a fixed table chosen by A's place, so the order is the table's
    // and not slot order: E2,2 comes before E2,1.
    EXPECT_EQ(show(skills().getRolesBy8(*a)), "E1,1 E1,3 E2,2 E2,1 E2,3 E3,1");
    EXPECT_EQ(show(skills().getRolesBy8(*field->getRoleNode(5))), "E1,1 E2,2") << "(2,2) reaches three cells";
    EXPECT_EQ(show(skills().getRolesBy9(*a)), "O1,1 O1,2") << "own row, A included";
    EXPECT_EQ(show(skills().getRolesBy12(*a)), "O1,1 O1,2 O2,1 O2,2 O3,3");
    EXPECT_EQ(show(skills().getRolesBy14(*a)), "O1,1");
    EXPECT_EQ(show(skills().getRolesBy10(*field->getRoleNode(4))), "O1,1 O2,2 O2,1") << "A itself last";
    EXPECT_EQ(show(skills().getRolesBy10(*field->getRoleNode(2))), "O2,2 O1,1 O1,2");
    EXPECT_EQ(show(skills().getRolesBy(15, *a)), "");
    EXPECT_EQ(show(skills().getRolesBy(0, *a)), "");

    // Opposing units carry the tag 100 plus their slot, so 104 is the unit at E2,1.
    field->getRoleNode(104)->bDie = true;  // fading: occupied, but never a target
    EXPECT_EQ(show(skills().getRolesBy3(*a)), "E1,1 E3,1");

    auto back = fieldWith(onSlots({8}, 1), onSlots({1, 3}, 15));
    EXPECT_EQ(show(skills().getRolesBy8(*back->getRoleNode(8))), "") << "(3,2) reaches only (1,2), empty";
}

TEST(Targeting, NeighboursOfAPrimaryInTheMiddleRow) {
    BattleEnv env;
    auto field = fieldWith(onSlots({1}, 1), onSlots({4, 5, 6, 7}, 15));
    // With the front row empty the primary is E2,1; the cell behind it follows, then its left and
    // right.
    EXPECT_EQ(show(skills().getRolesBy6(*field->getRoleNode(1))), "E2,1 E3,1 E2,2 E2,3");
}

TEST(Targeting, KindSevenFindsNothingWhenOnlyTheCentreStands) {
    BattleEnv env;
    auto field = fieldWith(onSlots({1}, 1), onSlots({4}, 15));
    auto a = field->getRoleNode(1);
    EXPECT_EQ(show(skills().getRolesBy7(*a)), "");
    SkillInfoRow row;
    // T_LOCK picks the target kind for getBeAtkRoles. Slot 4 is cell 2,1, the one kind 7 leaves
    // out, so the result is empty although an enemy stands.
    row.T_LOCK = 7;
    EXPECT_TRUE(skills().getBeAtkRoles(a.get(), &row).empty());
}

TEST(Targeting, LowestHpRatioAmongAllies) {
    BattleEnv env;
    auto field = fieldWith(onSlots({2, 4, 9}, 1), onSlots({1}, 15));
    auto a = field->getRoleNode(9);
    EXPECT_EQ(show(skills().getRolesBy11(*a)), "O1,2") << "all full: the lowest slot";
    field->getRoleNode(9)->mHp = field->getRoleNode(9)->mAllHp / 2;
    EXPECT_EQ(show(skills().getRolesBy11(*a)), "O3,3") << "A itself can be chosen";
    // Slots 4 and 9 are now both at one half; A stands in slot 9 and gets no preference.
    field->getRoleNode(4)->mHp = field->getRoleNode(4)->mAllHp / 2;
    EXPECT_EQ(show(skills().getRolesBy11(*a)), "O2,1") << "a tie goes to the lower slot";
}

TEST(Targeting, SummoningPlaceIsTheFirstCellNotOccupiedAtAll) {
    BattleEnv env;
    auto field = fieldWith(onSlots({1, 2, 4, 5, 9}, 1), onSlots({1}, 15));
    auto a = field->getRoleNode(1);
    // The result here is a free cell, not a unit: slots 3, 6, 7 and 8 are open and 3 comes first.
    EXPECT_EQ(show(skills().getRolesBy13(*a)), "O1,3");
    auto full = fieldWith(onSlots({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), onSlots({1}, 15));
    EXPECT_EQ(show(skills().getRolesBy13(*full->getRoleNode(5))), "");
    auto fading = fieldWith(onSlots({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), onSlots({1}, 15));
    fading->getRoleNode(3)->bDie = true;
    EXPECT_EQ(show(skills().getRolesBy13(*fading->getRoleNode(5))), "") << "a fading unit still holds its cell";
    fading->removeChildByTag(3);
    EXPECT_EQ(show(skills().getRolesBy13(*fading->getRoleNode(5))), "O1,3");
}

TEST(Targeting, RandomTargetAmongTheLivingOnly) {
    BattleEnv env;
    auto field = fieldWith(onSlots({1}, 1), onSlots({1, 3, 4}, 15));
    auto a = field->getRoleNode(1);
    // The draw is a place in the list of living enemies, counted from 1: slots 1, 3 and 4 stand,
    // so a 2 picks slot 3. The upper bound asked for is the number living, which drops from 3 to 2
    // once unit 101 has fallen.
    ScriptedDraws draws({2, 3});
    EXPECT_EQ(show(skills().getRolesBy4(*a)), "E1,3");
    ASSERT_EQ(draws.asked.size(), 1u);
    EXPECT_EQ(draws.asked[0], (std::pair<int64_t, int64_t>{1, 3}));
    field->getRoleNode(101)->bDie = true;
    EXPECT_EQ(show(skills().getRolesBy4(*a)), "E2,1") << "drawn among the two living";
    EXPECT_EQ(draws.asked[1], (std::pair<int64_t, int64_t>{1, 2}));
    field->getRoleNode(103)->bDie = true;
    field->getRoleNode(104)->bDie = true;
    EXPECT_EQ(show(skills().getRolesBy4(*a)), "");
    EXPECT_EQ(draws.asked.size(), 2u) << "no draw without a living target";
}

TEST(Targeting, GuardedEntry) {
    BattleEnv env;
    auto field = fieldWith(onSlots({1, 2}, 1), onSlots({1}, 15));
    auto a = field->getRoleNode(1);
    SkillInfoRow heal;
    heal.T_LOCK = 12;
    EXPECT_EQ(skills().getBeAtkRoles(a.get(), &heal).size(), 2u);
    // The guard goes by this counter, not by the field: the enemy in slot 1 still stands, yet a
    // zero refuses even a heal.
    COMBAT_DATA.enemy_sum = 0;
    EXPECT_TRUE(skills().getBeAtkRoles(a.get(), &heal).empty()) << "no heal once the enemies are gone";
    // Set back to 1 so the refusals that follow have a cause of their own: first the unknown kind
    // 15, then, with kind 12 restored, the fallen attacker.
    COMBAT_DATA.enemy_sum = 1;
    heal.T_LOCK = 15;
    EXPECT_TRUE(skills().getBeAtkRoles(a.get(), &heal).empty());
    heal.T_LOCK = 12;
    a->bDie = true;
    EXPECT_TRUE(skills().getBeAtkRoles(a.get(), &heal).empty());
    EXPECT_TRUE(skills().getBeAtkRoles(nullptr, &heal).empty());
    EXPECT_EQ(skills().getRoleSum(false), COMBAT_DATA.hero_sum);
    EXPECT_EQ(skills().getRoleSum(true), COMBAT_DATA.enemy_sum);
}
