// The battle end's rules: the star table of time and losses, and how a won stage moves
// the campaign's progress in the player mirror.
#include <gtest/gtest.h>

#include "WholeBattles.h"
#include "rules/BattleResult.h"

using namespace rulestest;

TEST(BattleStars, TableOfTimeAndLosses) {
    struct Case {
        int remain, heroSum, all, stars;
    } cases[] = {
        {750, 5, 5, 3},   // T = 45, nothing lost
        {740, 5, 5, 2},   // T = 46
        {600, 3, 5, 2},   // T = 60, two lost
        {590, 3, 5, 1},   // T = 61
        {1700, 2, 5, 1},  // three lost, whatever T
        {1700, 6, 5, 3},  // a living summon: lost below 0
        {0, 5, 5, 0},     // the countdown ran out
        {-1, 5, 5, 0},
        {900, 0, 5, 0},   // the own side fell (also together with the enemies)
    };
    for (const Case& k : cases)
        EXPECT_EQ(battleresult::rateStars(k.remain, k.heroSum, k.all), k.stars)
            << k.remain << " " << k.heroSum << "/" << k.all;
    EXPECT_EQ(battleresult::timeFigure(1800), -60);
    EXPECT_EQ(battleresult::timeFigure(1195), 0);
    EXPECT_EQ(battleresult::timeFigure(1191), 0);
    EXPECT_EQ(battleresult::timeFigure(1190), 1);
}

TEST(BattleProgress, StageWinsMoveTheCampaignAsTheirStageSays) {
    BattleWorld world;
    setPlayer();
    struct Case {
        const char* name;
        int64_t big, small, chapter, stage;
        int64_t wantBig, wantSmall;
    } cases[] = {
        {"highest open stage", 1, 4, 1, 4, 1, 5},
        {"an older stage of the chapter", 1, 4, 1, 2, 1, 4},
        {"last stage of the current chapter", 2, 10, 2, 10, 3, 1},
        {"the campaign's end", 5, 10, 5, 10, 5, 10},
        {"a stage of an earlier chapter", 2, 3, 1, 3, 2, 3},
    };
    for (const Case& k : cases) {
        CampaignProgress& m = gameData.USER_MSG->mMapData;
        m = CampaignProgress{};
        m.bigMapId = k.big;
        m.smallMapId = k.small;
        m.times[k.chapter][k.stage] = 3;
        m.star[k.chapter][k.stage] = 2;
        battleresult::recordStageWin(k.chapter, k.stage, 1);
        EXPECT_EQ(m.bigMapId, k.wantBig) << k.name;
        EXPECT_EQ(m.smallMapId, k.wantSmall) << k.name;
        EXPECT_EQ(m.timesAt(k.chapter, k.stage), 2) << k.name;
        EXPECT_EQ(m.starAt(k.chapter, k.stage), 2) << k.name << ": best stars kept";
        battleresult::recordStageWin(k.chapter, k.stage, 3);
        EXPECT_EQ(m.starAt(k.chapter, k.stage), 3) << k.name;
    }
}
