// The entry flow end to end, through the screens themselves: the client booted headless
// as the program boots it, the real native module and the local server in this process
// on free ports, pumped frame by frame together, with the player's taps and typing on
// the login form, the registration form, leader creation, the home screen, the sign-in
// popup and the settings popup.

#include <gtest/gtest.h>

#include "Global.h"
#include "commonData/CombatData.h"
#include "commonData/ComTag.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "engine/Director.h"
#include "engine/Time.h"
#include "manager/LocalDataManager.h"
#include "manager/UIManager.h"
#include "menu/ComHeadMenuLayer.h"
#include "menu/ComMainScene.h"
#include "native/kz.h"
#include "net/WaitDialog.h"
#include "server/Player.h"
#include "server/Rules.h"
#include "server/Server.h"
#include "splash/CreateHeroScene.h"
#include "splash/SplashScene.h"
#include "support/GameBoot.h"
#include "tools/UITool.h"
#include "ui/home/HomeLayer.h"
#include "ui/signIn/SignInLayer.h"

#include "LocalServerFixture.h"

namespace {

namespace rules = herogrid::server::rules;

class EntryRoad : public scenario::LocalServerFixture {
protected:
    EntryRoad() : LocalServerFixture({.asStarted = true}) {}

    const herogrid::server::Player* serverPlayer(const std::string& account) {
        const auto* a = server.store().findAccount(account);
        return a ? server.store().player(a->userId) : nullptr;
    }

    // The player's hands.
    void typeInto(const std::string& placeholder, const std::string& text) {
        tapText(placeholder);
        harness().type(text);
    }
    // Puts the caret in the field that shows `shown`, erases `erase` characters and types
    // `text` in their place.
    void retype(const std::string& shown, int erase, const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(tapText(shown));
        for (int i = 0; i < erase; ++i) harness().key(engine::Director::Key::Backspace);
        harness().type(text);
    }
    void logIn(const std::string& account, const std::string& password) {
        typeInto("请输入账号", account);
        typeInto("请输入密码", password);
        tapText("登录");
        pump();
    }
    void tapHomeButton(const char* name) {
        auto home = std::dynamic_pointer_cast<HomeLayer>(boot->scene()->getChildByTag(COM_TAG.UI_TAG));
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(harness().tap(*home->button(name)));
        pump();
    }
    std::shared_ptr<ComHeadMenuLayer> topBar() {
        auto home = boot->scene() ? boot->scene()->getChildByTag(COM_TAG.UI_TAG) : nullptr;
        if (!home) return nullptr;
        for (const auto& c : home->getChildren())
            if (auto bar = std::dynamic_pointer_cast<ComHeadMenuLayer>(c)) return bar;
        return nullptr;
    }
    bool onMainScene() { return dynamic_cast<ComMainScene*>(boot->scene()) != nullptr; }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
};

TEST_F(EntryRoad, ANewPlayerRegistersCreatesALeaderAndLandsOnTheHomeScreen) {
    tapText("注册");
    typeInto("请输入账号", "newbie");
    typeInto("请输入密码", "pw-7788");
    typeInto("请再次输入密码", "pw-7788");
    tapText("确定");
    pump();
    auto* creation = dynamic_cast<CreateHeroScene*>(boot->scene());
    ASSERT_NE(creation, nullptr);
    // A successful registration logged in with it, and that login remembered it.
    auto settings = Global::instance().LocalDataManager;
    EXPECT_EQ(settings->getStringForKey(LocalDataManager::kUserName), "newbie");
    EXPECT_EQ(settings->getStringForKey(LocalDataManager::kUserPassword), "pw-7788");

    creation->clickRole(3);
    std::string name = creation->nameField()->getString();
    tapText("进入游戏");
    pump();
    ASSERT_TRUE(onMainScene());
    EXPECT_TRUE(gameData.BMAIN_SCENE);
    ASSERT_TRUE(gameData.USER_MSG);
    EXPECT_EQ(gameData.USER_MSG->mRoleName, name);
    EXPECT_EQ(gameData.USER_MSG->heroid, 3);
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->goldLabel()->getString(), std::to_string(rules::kStartGold));
    EXPECT_EQ(bar->diamondLabel()->getString(), std::to_string(rules::kStartDiamond));
    EXPECT_EQ(bar->expLabel()->getString(), "0/450");
    EXPECT_TRUE(harness().hasTextContaining(name));
    for (const auto& line : boot->log().lines()) EXPECT_EQ(line.find("pw-7788"), std::string::npos) << line;
}

TEST_F(EntryRoad, AnExistingAccountGoesStraightToTheHomeScreen) {
    existingAccount("veteran", "pw-1", 25);
    logIn("veteran", "pw-1");
    ASSERT_TRUE(onMainScene());
    EXPECT_FALSE(boot->log().contains("CreateHeroScene enter"));
    EXPECT_EQ(gameData.USER_MSG->mRoleName, "veteran");
    EXPECT_EQ(gameData.USER_MSG->mLevel, 25);
    ASSERT_NE(topBar(), nullptr);
    EXPECT_EQ(topBar()->levelDigits()->getString(), "25");
}

TEST_F(EntryRoad, AWrongPasswordShowsTheFailureHintAndRemembersNothing) {
    existingAccount("veteran", "pw-1", 5);
    logIn("veteran", "not-it");
    EXPECT_TRUE(hinted("登录失败"));
    EXPECT_NE(dynamic_cast<SplashScene*>(boot->scene()), nullptr);
    EXPECT_EQ(Global::instance().LocalDataManager->getStringForKey(LocalDataManager::kUserName), "");
    // The form stays usable: the right password goes in next.
    ASSERT_NO_FATAL_FAILURE(retype("******", 6, "pw-1"));
    tapText("登录");
    pump();
    EXPECT_TRUE(onMainScene());
}

TEST_F(EntryRoad, AMismatchedConfirmationSendsNothing) {
    tapText("注册");
    typeInto("请输入账号", "typo");
    typeInto("请输入密码", "pw-1");
    typeInto("请再次输入密码", "pw-2");
    tapText("确定");
    pump();
    EXPECT_TRUE(hinted(errorText(Errors::kRegisterPasswordMismatch)));
    EXPECT_EQ(server.store().findAccount("typo"), nullptr);
    EXPECT_NE(dynamic_cast<SplashScene*>(boot->scene()), nullptr);
}

TEST_F(EntryRoad, SignInWorksOnceADay) {
    engine::Clock::setFixedLocalDate(engine::Clock::localDateOf(clock));
    existingAccount("daily", "pw-1", 5);
    logIn("daily", "pw-1");
    ASSERT_TRUE(onMainScene());
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 1);
    int64_t goldBefore = gameData.USER_MSG->mGold;

    tapHomeButton("signIn");
    auto popup = std::dynamic_pointer_cast<SignInLayer>(boot->scene()->getChildByName("SignInLayer"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(harness().tap(*popup->dayCell(1)));
    pump();
    EXPECT_EQ(popup->signCount(), 1);
    EXPECT_EQ(gameData.USER_MSG->mSignCount, 1);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 0);
    EXPECT_GT(gameData.USER_MSG->mGold, goldBefore);  // the server's reward, by its push
    EXPECT_EQ(serverPlayer("daily")->record.mSignCount, 1);

    // The same day: refused before anything is sent.
    ASSERT_TRUE(harness().tap(*popup->dayCell(2)));
    pump();
    EXPECT_TRUE(hinted(errorText(460)));
    EXPECT_EQ(serverPlayer("daily")->record.mSignCount, 1);

    // The next day the next day's cell signs in.
    clock += 86400;
    engine::Clock::setFixedEpochSeconds(clock);
    engine::Clock::setFixedLocalDate(engine::Clock::localDateOf(clock));
    ASSERT_TRUE(harness().tap(*popup->dayCell(2)));
    pump();
    EXPECT_EQ(popup->signCount(), 2);
    EXPECT_EQ(serverPlayer("daily")->record.mSignCount, 2);
}

TEST_F(EntryRoad, SwitchingAccountReturnsToTheLoginAndTheNextAccountStartsClean) {
    existingAccount("first", "pw-1", 25);
    existingAccount("second", "pw-2", 3);
    logIn("first", "pw-1");
    ASSERT_TRUE(onMainScene());
    // Left behind by the first account: a battle set up, a claimable chest, a task dot.
    COMBAT_DATA.combat_type = 2;
    COMBAT_DATA.tiaozhan_id = 7;
    gameData.IS_LINGQULIBAO = true;
    gameData.NEW_HONGDIAN.set(7, 1);

    tapHomeButton("control");
    tapText("切换账号");
    pump();
    auto* splash = dynamic_cast<SplashScene*>(boot->scene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mode(), SplashScene::kLoginMode);
    EXPECT_FALSE(gameData.BMAIN_SCENE);
    // The form offers the account that logged in last.
    EXPECT_TRUE(harness().findText("first").has_value());

    ASSERT_NO_FATAL_FAILURE(retype("first", 5, "second"));
    ASSERT_NO_FATAL_FAILURE(retype("****", 4, "pw-2"));
    tapText("登录");
    pump();

    ASSERT_TRUE(onMainScene());
    EXPECT_EQ(gameData.USER_MSG->mRoleName, "second");
    EXPECT_EQ(gameData.USER_MSG->mLevel, 3);
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_EQ(COMBAT_DATA.tiaozhan_id, CombatData{}.tiaozhan_id);
    EXPECT_FALSE(gameData.IS_LINGQULIBAO);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 0);
    auto home = std::dynamic_pointer_cast<HomeLayer>(boot->scene()->getChildByTag(COM_TAG.UI_TAG));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->button("task")->getChildByTag(UITool::kRedPointTag), nullptr);
    EXPECT_EQ(topBar()->levelDigits()->getString(), "3");
}

TEST_F(EntryRoad, TheHomeScreensServerKeysReachTheirScreens) {
    existingAccount("hub", "pw-1", 20);
    logIn("hub", "pw-1");
    ASSERT_TRUE(onMainScene());
    for (const char* button : {"guild", "arena", "rank"}) {
        SCOPED_TRACE(button);
        Global::instance().UIManager->openui("home");
        pump();
        tapHomeButton(button);
        // The reply came (no cover left, no time-out) and replaced the home screen.
        auto slot = boot->scene()->getChildByTag(COM_TAG.UI_TAG);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<HomeLayer>(slot), nullptr);
        EXPECT_FALSE(wait_dialog_shown());
        EXPECT_FALSE(harness().hasTextContaining("网络连接断开"));
    }
}

}  // namespace
