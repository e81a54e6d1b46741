// Start-up: `GameInit`'s binding order with the exact path texts, the channel's hand-over
// to the native network manager, a channel that names no configuration stopping before
// it, and the whole sequence `main` runs (native start call, fit, splash scene), headless;
// and a test's boot that meets a start-up which stops ends the test with its message.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "AppStartup.h"
#include "game/AppTestSupport.h"
#include "commonData/AppData.h"
#include "commonData/Strings.h"
#include "engine/Director.h"
#include "engine/testing/Harness.h"
#include "manager/LocalDataManager.h"
#include "manager/MusicManager.h"
#include "manager/ScreenAdapterManager.h"
#include "manager/UIManager.h"
#include "net/NetManager.h"
#include "splash/SplashScene.h"
#include "support/GameBoot.h"
#include "support/TempDir.h"

using herogrid::test::LogCapture;

namespace {

using apptest::bootRegistry;
using apptest::FakeExTool;
using apptest::installFakeNet;

// The channel name the build set, put back after a test that changes it.
class ChannelName {
public:
    ChannelName() : saved_(APP_DATA.PACKAGE_CHANNEL_NAME) { setChannelOverrideForTests(std::nullopt); }
    ~ChannelName() { APP_DATA.PACKAGE_CHANNEL_NAME = saved_; }

private:
    std::string saved_;
};

TEST(GameInitOrder, EveryStepRunsInTheBindingOrderWithItsExactPathText) {
    bootRegistry();
    ChannelName keep;
    APP_DATA.PACKAGE_CHANNEL_NAME = "CHANNEL_WIN32_INFO";
    auto journal = installFakeNet();
    std::vector<std::string> steps;
    journal->steps = &steps;

    ASSERT_TRUE(GameInit([&steps](std::string_view step) { steps.emplace_back(step); }));

    const std::vector<std::string> expected = {
        "src.commonData.CommonData", "src.commonData.channel.CHANNEL_WIN32_INFO", "kz.NewNetManager:init",
        "native init", "src.commonData.strings", "src.commonData.errors", "src.commonData.GameData",
        "src.commonData.ImageInfo", "src.manager.CallManger", "src.manager.UIManager",
        "src.manager.ScreenAdapterManager", "src.manager.DataManager", "src.manager.MusicManager",
        "MusicManager:initMusicManager", "src.manager.LocalDataManager", "src.tools.LuaTool", "src.tools.GameTool",
        "src.tools.UITool", "src.tools.SkillTool", "src.tools.EffectTool", "src.tools.BuffTool",
        "src.tools.SerializeTool", "src.tools.AttributeTool", "src.tools.TalentTool", "src.tools.CppHelper",
        "CppHelper:init", "src.arenaprotocol", "src.net.NetManager", "NetManager:init", "src.net.HttpManager",
        "src.commonData.combatInfo.CombatInfo", "src.commonData.combatInfo.HeroInfo",
        "src.commonData.combatInfo.SkillInfo", "src.commonData.combatInfo.EffectInfo",
        "src.commonData.combatInfo.BuffInfo", "src.commonData.combatInfo.BigMapInfo",
        "src.commonData.combatInfo.MapInfo", "src.commonData.combatInfo.BattleArrayInfo",
        "src.commonData.combatInfo.EquipInfo", "src.commonData.combatInfo.GemInfo",
        "src.commonData.combatInfo.PropInfo", "src.commonData.combatInfo.SkillUpInfo",
        "src.commonData.combatInfo.SpPveInfo", "src.commonData.combatInfo.PvpAwardInfo",
        "src.commonData.combatInfo.TalentInfo", "src.commonData.combatInfo.AvaterInfo",
        "src.commonData.combatInfo.UnionStoreInfo", "src.commonData.combatInfo.UnionPveInfo",
        "src.commonData.combatInfo.ShopInfo", "src.commonData.combatInfo.PvpShopInfo", "src.ResourcePathInfo",
        "src.commonData.combatInfo.DayTaskInfo", "src.commonData.combatInfo.AchievementsTaskInfo",
        "src.commonData.combatInfo.DayTaskRewardInfo", "src.guide.GuideInfo", "src.guide.GuideManager",
    };
    EXPECT_EQ(steps, expected);

    // The local test channel's endpoints, in the order the native module takes them.
    ASSERT_EQ(journal->initArgs.size(), 5u);
    EXPECT_EQ(journal->initArgs[2], "127.0.0.1:10010");
    EXPECT_EQ(journal->initArgs[3], "win32");
    EXPECT_EQ(journal->initArgs[4], "win32");
    EXPECT_EQ(journal->initArgs[0], APP_DATA.CHANNEL_INFO->ADDRESS);
    EXPECT_EQ(journal->initArgs[1], APP_DATA.CHANNEL_INFO->REGISTER_ADDRESS);

    Global& g = Global::instance();
    EXPECT_TRUE(g.STRINGS && g.STRINGS->errors);
    EXPECT_TRUE(g.CallManger && g.UIManager && g.ADcp && g.DataManager && g.MusicManager && g.LocalDataManager);
    EXPECT_TRUE(g.LuaTool && g.GameTool && g.UITool && g.SkillTool && g.EffectTool && g.BuffTool && g.AttributeTool &&
                g.TalentTool && g.CppHelper && g.netManager && g.http);
    // The sound manager asked for the settings manager under the same text first.
    EXPECT_EQ(g.LocalDataManager, g.LoadLua<LocalDataManager>("src.manager.LocalDataManager"));
    journal->steps = nullptr;
}

TEST(GameInitOrder, AChannelNamingNoConfigurationStopsBeforeTheNativeNetworkManager) {
    bootRegistry();
    ChannelName keep;
    APP_DATA.PACKAGE_CHANNEL_NAME = "CHANNEL_NOWHERE_INFO";
    auto journal = installFakeNet();
    std::vector<std::string> steps;
    std::string stoppedAt;
    LogCapture log;

    EXPECT_FALSE(GameInit([&steps](std::string_view step) { steps.emplace_back(step); }, &stoppedAt));

    EXPECT_EQ(stoppedAt, "src.commonData.channel.CHANNEL_NOWHERE_INFO");
    EXPECT_EQ(steps, (std::vector<std::string>{"src.commonData.CommonData", "src.commonData.channel.CHANNEL_NOWHERE_INFO"}));
    EXPECT_EQ(journal->inits, 0);
    EXPECT_TRUE(log.contains("CHANNEL_NOWHERE_INFO"));
}

TEST(StartupSequence, BootsHeadlessIntoTheSplashSceneInLoadingMode) {
    bootRegistry();
    ChannelName keep;
    installFakeNet();
    auto tool = std::make_unique<FakeExTool>();
    FakeExTool* calls = tool.get();
    kz::ExTool::setInstance(std::move(tool));
    engine::Harness h(engine::BackendKind::Null, engine::Size(900, 1600));

    StartupResult result = runStartup();
    h.step();

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(calls->startCalls, (std::vector<std::pair<int64_t, std::string>>{{1, "lxlga"}}));
    auto* splash = dynamic_cast<SplashScene*>(h.scene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mode(), SplashScene::kLoadingMode);
    // 9 by 16: the sides are cropped and the no-border fit stays.
    EXPECT_EQ(engine::Director::instance().getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_NEAR(Global::instance().ADcp->DX, 64.5, 0.01);

    // A second run while a scene is running replaces that scene.
    auto first = h.scene();
    ASSERT_TRUE(runStartup().ok);
    h.step();
    EXPECT_NE(h.scene(), first);
    EXPECT_NE(dynamic_cast<SplashScene*>(h.scene()), nullptr);
    kz::ExTool::setInstance(nullptr);
}

TEST(StartupSequence, AFailingStepIsLoggedWithATraceAndLeavesTheScreenEmpty) {
    bootRegistry();
    ChannelName keep;
    APP_DATA.PACKAGE_CHANNEL_NAME = "CHANNEL_NOWHERE_INFO";
    auto journal = installFakeNet();
    kz::ExTool::setInstance(std::make_unique<FakeExTool>());
    engine::Harness h;
    LogCapture log;

    StartupResult result = runStartup();
    h.step(3);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("CHANNEL_NOWHERE_INFO"), std::string::npos);
    EXPECT_TRUE(log.contains("start-up error"));
    EXPECT_TRUE(log.contains("stack traceback"));
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_EQ(journal->inits, 0);
    kz::ExTool::setInstance(nullptr);
}

// Where no res/ folder is found (a build outside the source tree) start-up stops at the
// first design table; the boots of the tests must end the test there with that message
// and leave the next boot to start normally.
TEST(TestBoots, AStartUpThatStopsEndsTheTestWithItsMessage) {
    const std::filesystem::path empty = herogrid::test::freshTempDir("no-resources");
    const std::string message = "the client did not start: GameInit stopped at src.commonData.ImageInfo";
    // A table set up once stays cached for the process: forget it, as a fresh process would.
    auto forgetTheTable = [] { Global::instance().LuaManager.remove("src.commonData.ImageInfo"); };
    forgetTheTable();
    {
        herogrid::test::GameBoot::Options options;
        options.resourceRoot = empty;
        try {
            herogrid::test::GameBoot boot(std::move(options));
            ADD_FAILURE() << "the boot went on after start-up stopped";
        } catch (const herogrid::test::StartupFailed& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    {
        herogrid::test::GameBoot boot;
        EXPECT_TRUE(boot.booted());
    }

    bootRegistry();
    const std::filesystem::path root = engine::Resources::instance().root();
    apptest::registryStarted = false;
    engine::Resources::instance().setRoot(empty);
    forgetTheTable();
    try {
        bootRegistry();
        ADD_FAILURE() << "the registry's boot went on after start-up stopped";
    } catch (const herogrid::test::StartupFailed& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    engine::Resources::instance().setRoot(root);
    EXPECT_NO_THROW(bootRegistry()) << "a later boot tries again";
    EXPECT_TRUE(apptest::registryStarted);
}

}  // namespace
