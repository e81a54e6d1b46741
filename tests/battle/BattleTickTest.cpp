// The battlefield's own tick on plain combatants: the turn token's scan order and
// readiness, swaps asked for while the token is held (queued, applied in order on the
// first free tick, counted when they apply, dropped beyond the swaps left), and the end
// of a battle whose side has no one left or whose countdown ran out.
#include <gtest/gtest.h>

#include "tests/battle/RulesSupport.h"

using namespace rulestest;

using Swap = battle::Battlefield::Swap;

// Cells are scanned slot by slot, own side first: 1, 101, 2, 102 and so on. A unit is ready at a
// cooldown of 1 or less, and the first ready one wins however low the others' cooldowns are.
TEST(BattleTick, TurnTokenScanOrderAndReadiness) {
    Field f({{1, Unit(1)}, {2, Unit(2)}}, {{1, Unit(15)}, {3, Unit(16)}});
    for (int tag : {1, 2, 101, 103}) f.at(tag)->atk_cd = 5;

    EXPECT_EQ(f.field.nextToken(), 0) << "nobody ready";
    f.at(2)->atk_cd = 1;
    f.at(101)->atk_cd = 0;
    EXPECT_EQ(f.field.nextToken(), 101) << "a lower slot wins whatever its side";
    // The enemy on 101 stands at 0 and this unit at 1, yet position decides, not the lower
    // cooldown.
    f.at(1)->atk_cd = 1;
    EXPECT_EQ(f.field.nextToken(), 1) << "the own side wins a tie within a slot";
    f.at(1)->control = true;
    EXPECT_EQ(f.field.nextToken(), 101) << "a controlled unit is passed over";
    f.at(101)->bDie = true;
    EXPECT_EQ(f.field.nextToken(), 2);
    f.at(2)->atk_cd = 2;
    EXPECT_EQ(f.field.nextToken(), 0) << "a cooldown of 2 is not ready";
    // No unit stands on 7: a token that is not 0 is returned as it is, before any scan.
    f.state.atk_tag = 7;
    f.at(2)->atk_cd = 0;
    EXPECT_EQ(f.field.nextToken(), 7) << "a held token is never taken away";
}

TEST(BattleTick, SwapsQueuedWhileTheTokenIsHeld) {
    // The leader on 1 and two partners on 4 and 7, nobody ready to attack.
    Field f({{1, Unit(1)}, {4, Unit(5)}, {7, Unit(6)}}, {{1, Unit(15)}});
    // Cooldowns this long keep the ticks from handing the token out, so only the lines below move
    // it.
    for (int tag : {1, 4, 7, 101}) f.at(tag)->atk_cd = 1000;
    f.state.atk_tag = 101;
    EXPECT_EQ(f.field.swap(1, 2), Swap::Queued);
    // Cell 1 is still occupied when this is asked. Requests apply in order, so by then hero 1 has
    // gone to 2, and hero 5 moves into an empty cell instead of trading places.
    EXPECT_EQ(f.field.swap(4, 1), Swap::Queued);
    EXPECT_EQ(f.field.swap(3, 3), Swap::Nothing);
    EXPECT_EQ(f.field.swap(5, 6), Swap::Nothing);
    EXPECT_EQ(f.field.swop_train.size(), 2u) << "the same cell twice and two empty cells ask nothing";
    EXPECT_EQ(f.state.swop_times, 5) << "no cost before they apply";
    EXPECT_EQ(f.heroOn(1), 1);

    f.field.tick();
    EXPECT_EQ(f.heroOn(1), 1) << "still held";
    f.state.atk_tag = 0;
    f.field.tick();
    EXPECT_TRUE(f.field.swop_train.empty());
    EXPECT_EQ(f.heroOn(2), 1) << "first request: 1 to 2";
    EXPECT_EQ(f.heroOn(1), 5) << "second request: 4 to 1";
    // One off for each applied swap: 5 - 2 = 3.
    EXPECT_EQ(f.state.swop_times, 3);
    EXPECT_EQ(f.journal.lines, (std::vector<std::string>{"queued swaps", "swapped 1 2", "swapped 4 1"}));
    EXPECT_EQ(f.at(2)->cell(), (CellRef{false, 2, 1})) << "the unit knows its new cell";
    EXPECT_FLOAT_EQ(f.at(2)->_scale, COMBAT_INFO.our_scale[1][2]);

    // Two requests with one swap left: the first exchanges heroes 5 and 1 between cells 1 and 2,
    // the second finds the count at 0 and changes nothing, so the count never goes negative.
    f.state.atk_tag = 101;
    f.state.swop_times = 1;
    f.field.swap(1, 2);
    f.field.swap(1, 3);
    f.state.atk_tag = 0;
    f.field.tick();
    EXPECT_EQ(f.state.swop_times, 0) << "a queued swap beyond the swaps left is dropped";
    EXPECT_EQ(f.heroOn(1), 1);
    EXPECT_EQ(f.heroOn(2), 5);
    EXPECT_EQ(f.heroOn(3), 0);
    EXPECT_EQ(f.field.swap(2, 3), Swap::Dropped) << "none left: asked at once, dropped at once";
}

TEST(BattleTick, ASideWithNoOneLeftEndsTheBattleOnTheFirstTick) {
    struct Case {
        const char* name;
        Side own, enemy;
    } cases[] = {
        {"no own units", {}, {{1, Unit(15)}}},
        {"no enemies", {{1, Unit(1)}}, {}},
        {"neither", {}, {}},
    };
    for (const Case& k : cases) {
        // Building the field does not end the battle even with both sides empty; the end is found
        // by the tick, after it has taken one off the countdown.
        Field f(k.own, k.enemy);
        EXPECT_TRUE(f.state.b_combating) << k.name;
        EXPECT_FALSE(f.field.tick()) << k.name;
        EXPECT_FALSE(f.state.b_combating) << k.name;
        EXPECT_EQ(f.state.remain_time, 1799) << k.name << ": ended on the first tick";
        EXPECT_FALSE(f.field.tick()) << k.name;
        // The end is reported by whichever check finds it first, and both later calls must leave
        // the journal at one line.
        EXPECT_FALSE(f.field.timeOut()) << k.name << ": an ended battle ends once";
        EXPECT_EQ(f.state.remain_time, 1799) << k.name << ": no tick after the end";
        EXPECT_EQ(f.journal.lines, std::vector<std::string>{"ended"}) << k.name;
    }
}

TEST(BattleTick, TheCountdownEndsTheBattle) {
    Field f({{1, Unit(1)}}, {{1, Unit(15)}});
    for (int tag : {1, 101}) f.at(tag)->atk_cd = 1e9;
    // 1800 ticks of 0.1 s make a battle of 180 s.
    EXPECT_EQ(f.state.remain_time, 1800);
    EXPECT_FALSE(f.field.timeOut()) << "time left";
    f.state.remain_time = 1;
    // The tick that brings the countdown to 0 still returns true. Running out of time is settled
    // by timeOut, which the caller has to ask separately.
    EXPECT_TRUE(f.field.tick());
    EXPECT_EQ(f.state.remain_time, 0);
    EXPECT_TRUE(f.field.timeOut());
    EXPECT_FALSE(f.state.b_combating);
    EXPECT_EQ(f.journal.lines, std::vector<std::string>{"ended"});
    EXPECT_FALSE(f.field.timeOut());
}
