// The campaign's rules as the client and the local server both take them from the rules
// library, with no screen, no registry and no SDL: levelling against the experience
// table, the sweep price at its ends, and a won stage telling its listeners through the
// rules' event hook alone.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "commonData/GameData.h"
#include "rules/BattleResult.h"
#include "rules/Campaign.h"
#include "rules/RuleEvents.h"

namespace {

using campaign::expToNextLevel;

TEST(CampaignRules, ExperiencePassesALevelExactlyWhenItsBarIsFullAndStopsAtTheCap) {
    const int64_t bar1 = expToNextLevel(1), bar2 = expToNextLevel(2);
    struct Case {
        const char* name;
        int64_t level, exp, cap;
        campaign::Levelled passed, settled;
    } cases[] = {
        {"one short of the bar", 1, bar1 - 1, 60, {1, bar1 - 1, 0}, {1, bar1 - 1, 0}},
        {"the bar exactly", 1, bar1, 60, {2, 0, 1}, {2, 0, 1}},
        {"two bars and a bit", 1, bar1 + bar2 + 3, 60, {3, 3, 2}, {3, 3, 2}},
        // A partner capped at its leader's level 2: the surplus waits, one short of full.
        {"at the cap", 1, bar1 + bar2 + 3, 2, {2, bar2 + 3, 1}, {2, bar2 - 1, 1}},
        {"already at the top", campaign::kMaxLevel, expToNextLevel(campaign::kMaxLevel) * 2, campaign::kMaxLevel,
         {campaign::kMaxLevel, expToNextLevel(campaign::kMaxLevel) * 2, 0},
         {campaign::kMaxLevel, expToNextLevel(campaign::kMaxLevel) - 1, 0}},
    };
    for (const Case& c : cases) {
        campaign::Levelled p = campaign::passLevels(c.level, c.exp, c.cap);
        campaign::Levelled s = campaign::settleLevels(c.level, c.exp, c.cap);
        EXPECT_EQ((std::vector<int64_t>{p.level, p.exp, p.gained}),
                  (std::vector<int64_t>{c.passed.level, c.passed.exp, c.passed.gained}))
            << c.name;
        EXPECT_EQ((std::vector<int64_t>{s.level, s.exp, s.gained}),
                  (std::vector<int64_t>{c.settled.level, c.settled.exp, c.settled.gained}))
            << c.name;
    }
}

TEST(CampaignRules, TheSweepPriceRisesToItsCapAndNeverOverflows) {
    const std::pair<int64_t, int64_t> table[] = {
        {0, 30}, {1, 50}, {5, 130}, {6, 150}, {7, 150}, {-3, 30}, {INT64_MAX, 150}, {INT64_MIN, 30},
    };
    for (auto [made, price] : table) EXPECT_EQ(campaign::sweepPrice(made), price) << made;
}

TEST(CampaignRules, AWonLastStageOpensTheNextChapterAndTellsItsListenersInOrder) {
    std::vector<std::string> heard;
    ruleevents::setSink([&heard](std::string_view name) { heard.emplace_back(name); });
    gameData.USER_MSG.emplace();
    CampaignProgress& m = gameData.USER_MSG->mMapData;
    m.bigMapId = 2;
    m.smallMapId = campaign::kStagesPerChapter;
    m.times[2][campaign::kStagesPerChapter] = 3;

    battleresult::recordStageWin(2, campaign::kStagesPerChapter, 2);
    EXPECT_EQ(m.bigMapId, 3);
    EXPECT_EQ(m.smallMapId, 1);
    EXPECT_EQ(m.star[2][campaign::kStagesPerChapter], 2);
    EXPECT_EQ(m.times[2][campaign::kStagesPerChapter], 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"big_map_updata", "small_map_updata"}));

    // Without a listener the mirror still moves.
    ruleevents::setSink(nullptr);
    battleresult::recordStageWin(3, 1, 3);
    EXPECT_EQ(m.smallMapId, 2);
    EXPECT_EQ(heard.size(), 2u);
    gameData.USER_MSG.reset();
}

}  // namespace
