// The battle grid of the catalogue: every cell's point, scale and draw order, the
// GridSlot arithmetic, and the drawing rules the numbers must keep.
#include <gtest/gtest.h>

#include "commonData/combatInfo/CombatInfo.h"

namespace {

// Expected values for one cell, first our side and then the enemy's. They are written out here
// instead of being derived, so a change to the catalogue's numbers shows up as a failure.
struct Cell {
    int slot;
    float ourX, ourY, ourScale;
    int ourZ;
    float enemyX, enemyY, enemyScale;
    int enemyZ;
};

// Slots run row by row, and within a row column 1 is the centre, 2 the left and 3 the right. Draw
// orders come in bands of a hundred: own rows 400, 500, 600 and enemy rows 300, 200, 100, plus 10
// for right, 20 for centre and 30 for left. Slot 5 is row 2, left, hence 530 and 230.
const Cell GRID[] = {
    {1, 383, 538, 0.9f, 420, 383, 723, 0.8f, 320},   {2, 210, 538, 0.9f, 430, 242, 723, 0.8f, 330},
    {3, 551, 538, 0.9f, 410, 523, 723, 0.8f, 310},   {4, 383, 370, 0.95f, 520, 383, 864, 0.75f, 220},
    {5, 210, 370, 0.95f, 530, 242, 864, 0.75f, 230}, {6, 551, 370, 0.95f, 510, 523, 864, 0.75f, 210},
    {7, 383, 202, 1.0f, 620, 383, 1004, 0.7f, 120},  {8, 210, 202, 1.0f, 630, 242, 1004, 0.7f, 130},
    {9, 551, 202, 1.0f, 610, 523, 1004, 0.7f, 110},
};

}  // namespace

TEST(CombatGrid, EveryCellByRowAndColumn) {
    const CombatInfo grid;
    for (const Cell& c : GRID) {
        int row = gridRow(c.slot), column = gridColumn(c.slot);
        // Asserted, since row and column index the tables below and a wrong pair would blame the
        // wrong cells.
        ASSERT_EQ(gridSlot(row, column), c.slot);
        EXPECT_EQ(grid.our_cps[row][column], engine::Vec2(c.ourX, c.ourY)) << "slot " << c.slot;
        // Scales are compared exactly, without a tolerance, so the catalogue has to hold the same
        // float values as the table above.
        EXPECT_EQ(grid.our_scale[row][column], c.ourScale) << "slot " << c.slot;
        EXPECT_EQ(grid.our_zOrder[row][column], c.ourZ) << "slot " << c.slot;
        EXPECT_EQ(grid.enemy_cps[row][column], engine::Vec2(c.enemyX, c.enemyY)) << "slot " << c.slot;
        EXPECT_EQ(grid.enemy_scale[row][column], c.enemyScale) << "slot " << c.slot;
        EXPECT_EQ(grid.enemy_zOrder[row][column], c.enemyZ) << "slot " << c.slot;
        // Access by slot number must reach the same cell as access by row and column.
        EXPECT_EQ(grid.our_cps.slot(c.slot), grid.our_cps[row][column]);
        EXPECT_EQ(grid.enemy_zOrder.slot(c.slot), c.enemyZ);
    }
}

TEST(CombatGrid, SlotFiveIsTheMiddleRowOnTheLeft) {
    const CombatInfo grid;
    EXPECT_EQ(gridRow(5), 2);
    EXPECT_EQ(gridColumn(5), 2);
    EXPECT_EQ(grid.our_cps[2][2], engine::Vec2(210, 370));
    EXPECT_EQ(grid.our_scale[2][2], 0.95f);
    EXPECT_EQ(grid.our_zOrder[2][2], 530);
    EXPECT_EQ(grid.enemy_cps[2][2], engine::Vec2(242, 864));
    EXPECT_EQ(grid.enemy_scale[2][2], 0.75f);
    EXPECT_EQ(grid.enemy_zOrder[2][2], 230);
}

TEST(CombatGrid, DrawOrderPutsNearerRowsAndLeftCellsOnTop) {
    const CombatInfo grid;
    // The starting values lie outside the grid's range, 0 below the own orders and 1 << 30 above
    // the enemy ones, so the first slot replaces both.
    int highest = 0, lowest = 1 << 30, highestSlot = 0, lowestSlot = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        int own = grid.our_zOrder.slot(slot), enemy = grid.enemy_zOrder.slot(slot);
        if (own > highest) {
            highest = own;
            highestSlot = slot;
        }
        if (enemy < lowest) {
            lowest = enemy;
            lowestSlot = 100 + slot;  // the combatant's tag
        }
        // Every own combatant draws over every enemy: the lowest own order is 410, the highest
        // enemy order 330.
        for (int other = 1; other <= 9; ++other) EXPECT_GT(own, grid.enemy_zOrder.slot(other));
    }
    EXPECT_EQ(highestSlot, 8);   // own back row, left: over every combatant
    EXPECT_EQ(highest, 630);
    EXPECT_EQ(lowestSlot, 109);  // enemy back row, right: under every combatant
    EXPECT_EQ(lowest, 110);
    EXPECT_EQ(grid.enemy_cps.slot(9), engine::Vec2(523, 1004));
    for (int row = 1; row <= 3; ++row) {
        // Within a row: left over centre over right, on both sides.
        EXPECT_GT(grid.our_zOrder[row][2], grid.our_zOrder[row][1]);
        EXPECT_GT(grid.our_zOrder[row][1], grid.our_zOrder[row][3]);
        EXPECT_GT(grid.enemy_zOrder[row][2], grid.enemy_zOrder[row][1]);
        EXPECT_GT(grid.enemy_zOrder[row][1], grid.enemy_zOrder[row][3]);
        // Comparing the extremes of neighbouring rows proves that the bands do not overlap: own
        // row 2 right is 510 against row 1 left 430, enemy row 2 left is 230 against row 1 right
        // 310. Row 3 has no row behind it, so it is left out.
        if (row < 3) {
            // The own row behind stands lower on the screen and draws over; the enemy
            // row behind stands higher and draws under.
            EXPECT_GT(grid.our_zOrder[row + 1][3], grid.our_zOrder[row][2]);
            EXPECT_LT(grid.enemy_zOrder[row + 1][2], grid.enemy_zOrder[row][3]);
        }
    }
}

TEST(CombatGrid, SlotArithmeticRoundTrips) {
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column) {
            int slot = gridSlot(row, column);
            EXPECT_EQ(gridRow(slot), row);
            EXPECT_EQ(gridColumn(slot), column);
        }
    // Ten stages to a chapter, counted from 1: chapter 3 stage 7 is 2 * 10 + 7 = 27, and the last
    // stage of chapter 5 is 50.
    EXPECT_EQ(stageIndex(3, 7), 27);
    EXPECT_EQ(stageIndex(5, 10), 50);
    EXPECT_EQ(stageIndex(2, 3), 13);
}
