// The guide's window stack: pushes go on top, a pop takes the lowest equal entry (so the
// top stays the latest unmatched push), an absent id changes nothing, and one resume
// lifts every pause. The guide itself is never opened here, so nothing is ever shown.
#include <gtest/gtest.h>

#include "commonData/GameData.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"

namespace {

TEST(GuideWindows, PopsTakeTheLowestEqualEntry) {
    GuideManager guide;
    guide.pushWin(WinID::MainCity);
    guide.pushWin(WinID::ZHENRONG);
    guide.pushWin(WinID::MainCity);
    guide.popWin(WinID::MainCity);
    EXPECT_EQ(guide.WinINN, (std::vector<int>{WinID::ZHENRONG, WinID::MainCity}));
    EXPECT_EQ(guide.winNumber, 2);
    EXPECT_EQ(guide.topWin(), WinID::MainCity);

    guide.popWin(WinID::BUZHEN);
    EXPECT_EQ(guide.WinINN.size(), 2u);
    guide.popWin(WinID::ZHENRONG);
    guide.popWin(WinID::MainCity);
    EXPECT_TRUE(guide.WinINN.empty());
    EXPECT_EQ(guide.winNumber, 0);
    EXPECT_EQ(guide.topWin(), 0);
}

TEST(GuideWindows, OneResumeLiftsEveryPauseAndAClosedGuideShowsNothing) {
    GuideManager guide;
    guide.pause();
    guide.pause();
    EXPECT_EQ(guide.bPause, 2);
    guide.resume();
    EXPECT_EQ(guide.bPause, 0);
    guide.pushWin(WinID::COMBAT);
    EXPECT_FALSE(guide.isNoviceGuide());
}

}  // namespace

// A login of another account must not inherit the last one's guide progress or pauses.
TEST(GuideWindows, EveryLoginResetsTheGuidesStateButNotTheWindowStack) {
    GuideManager& guide = GuideManager::instance();
    guide.pushWin(WinID::MainCity);
    guide.pause();
    guide.pause();
    guide.guiPlan = 7;
    guide.IS_OPEN = true;
    guide.bGuide = true;
    resetPerAccountState();
    EXPECT_EQ(guide.bPause, 0);
    EXPECT_EQ(guide.guiPlan, 0);
    EXPECT_FALSE(guide.IS_OPEN);
    EXPECT_FALSE(guide.bGuide);
    EXPECT_EQ(guide.topWin(), WinID::MainCity);
    guide.popWin(WinID::MainCity);
}
