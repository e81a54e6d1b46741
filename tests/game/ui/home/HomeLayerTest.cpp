// The home screen: its buttons and where they stand, the level gates of the guild and
// the arena, the dots of tasks, sign-in and mail, the rebuild on "updataHome" and its
// place on the guide's window stack.
#include <algorithm>

#include "game/menu/EntryFixture.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "manager/ScreenAdapterManager.h"
#include "net/WaitDialog.h"
#include "tools/UITool.h"

namespace entrytest {
namespace {

class HomeLayerTest : public EntryTest {
protected:
    int childrenOfKind(const std::string& kind) {
        int n = 0;
        for (const auto& child : home()->getChildren()) {
            if (kind == "menu" && std::dynamic_pointer_cast<ComMenuLayer>(child)) ++n;
            if (kind == "bar" && std::dynamic_pointer_cast<ComHeadMenuLayer>(child)) ++n;
            if (kind == "button" && std::dynamic_pointer_cast<engine::Button>(child)) ++n;
        }
        return n;
    }
};

TEST_F(HomeLayerTest, ButtonsStandInTheirRowsAndColumns) {
    enterMainScene();
    float dy = float(Global::instance().ADcp->DY);
    struct Place {
        const char* name;
        float x, y;
    };
    const Place places[] = {
        {"activity", 134, 175 + dy}, {"guild", 234, 175 + dy}, {"arena", 334, 175 + dy},
        {"challenge", 434, 175 + dy}, {"smelt", 534, 175 + dy}, {"rank", 634, 175 + dy},
        {"task", 100, 900 - dy},      {"signIn", 100, 800 - dy}, {"mail", 100, 700 - dy},
        {"topUp", 668, 900 - dy},     {"control", 668, 800 - dy},
    };
    for (const Place& p : places) {
        auto button = home()->button(p.name);
        ASSERT_NE(button, nullptr) << p.name;
        EXPECT_FLOAT_EQ(button->getPositionX(), p.x) << p.name;
        EXPECT_FLOAT_EQ(button->getPositionY(), p.y) << p.name;
    }
    auto menu = menuOf(home());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentTab(), 1);
    EXPECT_EQ(menu->getLocalZOrder(), 100);
}

TEST_F(HomeLayerTest, GuildAndArenaOpenFromLevelTwenty) {
    struct Case {
        int64_t level;
        const char* button;
        const char* refusal;
        int messageId;
    };
    const Case cases[] = {
        {19, "guild", "公会20级开放", MSG_ID::protoGetUnionList},
        {20, "guild", nullptr, MSG_ID::protoGetUnionList},
        {19, "arena", "竞技场20级开放", MSG_ID::protoLoadArena},
        {20, "arena", nullptr, MSG_ID::protoLoadArena},
    };
    enterMainScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.level));
        gameData.USER_MSG->mLevel = c.level;
        size_t before = sends(c.messageId);
        boot.forget();
        ASSERT_TRUE(tap(home()->button(c.button)));
        if (c.refusal) {
            EXPECT_TRUE(hinted(c.refusal));
            EXPECT_EQ(sends(c.messageId), before);
        } else {
            EXPECT_EQ(sends(c.messageId), before + 1);
        }
        // Whatever the key sent waits for a reply that never comes in this test.
        Global::instance().netManager->dropPendingCallbacks();
        remove_wait_dialog();
    }
}

TEST_F(HomeLayerTest, KeysOfTheOtherButtons) {
    struct Case {
        const char* button;
        const char* screen;  // a stand-in screen's name, on the scene or in the main slot
    };
    const Case cases[] = {{"task", "TasklLayer"}, {"signIn", "SignInLayer"}, {"control", "SystemControlLayer"},
                          {"challenge", "DekaronLayer"}, {"smelt", "SmeltLayer"}};
    enterMainScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Global::instance().UIManager->openui("home");
        boot.step();
        ASSERT_NE(home(), nullptr);
        ASSERT_TRUE(tap(home()->button(c.button)));
        boot.step();
        bool shown = sceneChild(c.screen) || (mainSlot() && mainSlot()->getName() == c.screen);
        EXPECT_TRUE(shown);
        if (auto popup = sceneChild(c.screen)) popup->removeFromParent();
    }
}

TEST_F(HomeLayerTest, RankAndMailAskTheCenterServer) {
    enterMainScene();
    ASSERT_TRUE(tap(home()->button("rank")));
    EXPECT_EQ(sends(MSG_ID::protoLoadRankingList), 1u);
    EXPECT_EQ(native().calls.back().values, (kz::Args{Value(4)}));
    deliver(MSG_ID::protoLoadRankingList, {false});
    ASSERT_TRUE(tap(home()->button("mail")));
    EXPECT_EQ(sends(MSG_ID::protoLoadMail), 1u);
}

TEST_F(HomeLayerTest, ActivityAndTopUpDoNothing) {
    enterMainScene();
    auto before = home();
    size_t children = scene()->getChildrenCount();
    ASSERT_TRUE(tap(home()->button("activity")));
    ASSERT_TRUE(tap(home()->button("topUp")));
    boot.step();
    EXPECT_EQ(home(), before);
    EXPECT_EQ(scene()->getChildrenCount(), children);
    EXPECT_TRUE(native().sentIds().empty());
}

TEST_F(HomeLayerTest, DotsOfTasksSignInAndMailFollowTheFlagsAtEachBuild) {
    enterMainScene(playerRecord({{"mSignDate", 20240101}}));
    auto dot = [this](const char* name) { return home()->button(name)->getChildByTag(UITool::kRedPointTag) != nullptr; };
    // The login push raised the sign-in dot: the last sign-in was not today.
    EXPECT_TRUE(dot("signIn"));
    EXPECT_FALSE(dot("task"));
    EXPECT_FALSE(dot("mail"));

    gameData.NEW_HONGDIAN.set(7, 1);
    gameData.NEW_HONGDIAN.set(10, 0);
    EXPECT_FALSE(dot("task"));  // drawn only when built
    // The mail notice push sets its flag and has the home screen rebuilt.
    deliver(MSG_ID::protoIshaveMail, {});
    EXPECT_TRUE(dot("task"));
    EXPECT_FALSE(dot("signIn"));
    EXPECT_TRUE(dot("mail"));
}

TEST_F(HomeLayerTest, RebuildLeavesExactlyOneOfEverything) {
    enterMainScene();
    auto first = home();
    for (int i = 0; i < 3; ++i) Global::instance().CallManger->applyFn("updataHome");
    EXPECT_EQ(home(), first);  // the same screen, built again
    EXPECT_EQ(childrenOfKind("menu"), 1);
    EXPECT_EQ(childrenOfKind("bar"), 1);
    EXPECT_EQ(childrenOfKind("button"), 11);
    EXPECT_EQ(home()->getChildrenCount(), 14u);  // background, menu, bar and the eleven buttons
    // The new top bar answers the events.
    gameData.USER_MSG->mGold = 77;
    Global::instance().CallManger->applyFn("updataGold");
    EXPECT_EQ(topBar()->goldLabel()->getString(), "77");
}

TEST_F(HomeLayerTest, IsTheMainCityWindowWhileOnScreen) {
    auto& guide = GuideManager::instance();
    size_t before = std::count(guide.WinINN.begin(), guide.WinINN.end(), WinID::MainCity);
    enterMainScene();
    EXPECT_EQ(guide.topWin(), WinID::MainCity);
    auto calls = Global::instance().CallManger;
    EXPECT_TRUE(calls->isRegister("updataHome"));

    Global::instance().UIManager->openui("combatArray");
    boot.step();
    EXPECT_EQ(size_t(std::count(guide.WinINN.begin(), guide.WinINN.end(), WinID::MainCity)), before);
    EXPECT_FALSE(calls->isRegister("updataHome"));
    // A raise with the home screen gone does nothing.
    calls->applyFn("updataHome");
    EXPECT_EQ(mainSlot()->getName(), "CombatArrayLayer");
}

}  // namespace
}  // namespace entrytest
