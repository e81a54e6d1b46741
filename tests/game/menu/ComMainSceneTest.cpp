// The main scene: its children, a pending idle result shown once, `BMAIN_SCENE` around
// a pushed battle, the guide resumed one frame after the scene runs again, and no
// scripted first battle for a leader above level 1.
#include "game/menu/EntryFixture.h"
#include "commonData/CombatData.h"
#include "dialog/KillMessageDialog.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"

namespace entrytest {
namespace {

class ComMainSceneTest : public EntryTest {
protected:
    void TearDown() override {
        GuideManager& g = GuideManager::instance();
        g.guiPlan = 0;
        g.bPause = 0;
        COMBAT_DATA.resetBattleSettings();
    }
    ComMainScene* main() { return dynamic_cast<ComMainScene*>(scene()); }
    size_t stack() { return engine::Director::instance().sceneStackSize(); }
};

TEST_F(ComMainSceneTest, HoldsTheGuardAndTheHomeScreenInTheMainSlot) {
    enterMainScene();
    ASSERT_NE(main(), nullptr);
    EXPECT_TRUE(gameData.BMAIN_SCENE);
    bool guard = false;
    for (const auto& child : scene()->getChildren())
        if (std::dynamic_pointer_cast<KillMessageDialog>(child) && child->getLocalZOrder() == 1) guard = true;
    EXPECT_TRUE(guard);
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(home()->getLocalZOrder(), 2);
    EXPECT_EQ(sceneChild("OnHookFinishLayer"), nullptr);
}

TEST_F(ComMainSceneTest, APendingIdleResultIsShownOnceOverTheHomeScreen) {
    loginPush();
    Value result = record({{"time", "2小时"}, {"win", 20}, {"fail", 1}, {"gold", 500}, {"exp", 300}});
    deliver(MSG_ID::protoSaoDangResult, {2, 7, result});
    ASSERT_TRUE(gameData.GUAJI_MSG.has_value());
    enterMainScene();
    auto panel = sceneChild("OnHookFinishLayer");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    EXPECT_FALSE(gameData.GUAJI_MSG.has_value());
    // A second main scene has nothing to show.
    native().fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
    boot.step(2);
    EXPECT_EQ(sceneChild("OnHookFinishLayer"), nullptr);
}

TEST_F(ComMainSceneTest, ABattleCoversItAndTheGuideResumesOnceItRunsAgain) {
    enterMainScene();
    GuideManager& g = GuideManager::instance();
    COMBAT_DATA.combat_type = 1;
    Global::instance().UIManager->openui("combat");
    boot.step();
    ASSERT_EQ(stack(), 2u);
    EXPECT_FALSE(gameData.BMAIN_SCENE);
    g.pause();  // as the battle scene does when it leaves
    // The resume queued on leaving waits while the battle covers the scene.
    boot.step(5);
    EXPECT_EQ(g.bPause, 1);
    engine::Director::instance().popScene();
    boot.step();
    EXPECT_TRUE(gameData.BMAIN_SCENE);
    EXPECT_EQ(g.bPause, 0);
    // The home screen was back on the window stack before the guide resumed.
    EXPECT_EQ(g.topWin(), WinID::MainCity);
}

TEST_F(ComMainSceneTest, AReplacedMainSceneNeverResumesTheGuide) {
    enterMainScene();
    GuideManager& g = GuideManager::instance();
    g.pause();
    native().fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
    boot.step(3);
    EXPECT_EQ(g.bPause, 1);
}

// The guide stays closed above level 1, so such a leader is never sent into the
// scripted first battle, even with no guide step stored on this device.
TEST_F(ComMainSceneTest, NoLeaderIsSentIntoTheScriptedFirstBattleWhileTheGuideIsClosed) {
    for (int64_t level : {2, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GuideManager& g = GuideManager::instance();
        COMBAT_DATA.combat_type = 1;
        loginPush(playerRecord({{"mLevel", level}}));
        native().fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
        boot.step();  // the scene change; the guide starts on this first running frame
        boot.step();  // a push asked for then would take effect now
        ASSERT_NE(main(), nullptr);
        EXPECT_EQ(g.guiPlan, 1);
        EXPECT_FALSE(g.IS_OPEN);
        EXPECT_EQ(stack(), 1u);
        EXPECT_EQ(COMBAT_DATA.combat_type, 1);
        EXPECT_EQ(g.bPause, 0);
    }
}

}  // namespace
}  // namespace entrytest
