// The road into the game end to end: the client booted headless as the program boots it,
// the real native module, and the local server in this process on free ports, pumped
// frame by frame together. A new account registers, logs in, creates its leader and
// enters the main scene with the player mirror filled; an existing account goes straight
// in; a channel login enters the same way; and no password or token reaches the log.

#include <gtest/gtest.h>

#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "native/kz.h"
#include "net/WaitDialog.h"
#include "server/Server.h"
#include "support/GameBoot.h"

#include "LocalServerFixture.h"

namespace {

constexpr const char* kPassword = "pw-Dora-4711";
constexpr const char* kToken = "tok-channel-99x";

class RoadIntoTheGame : public scenario::LocalServerFixture {
protected:
    // The new leader has been through the novice guide on this device, so the road ends
    // in the main scene itself rather than in the guided first battle over it.
    RoadIntoTheGame() : LocalServerFixture({.channelTokens = {{kToken, "dora"}}}) {
        engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey("朵拉"), 29);
    }

    // What the login form does with a login's outcome: keep the cover up on success.
    NetManager::LoginCallback loginForm() {
        return [this](int64_t, int64_t status) {
            statuses.push_back(status);
            if (status == 1) add_wait_dialog();
        };
    }

    // Registration, then (as the registration form does on success) the login.
    void registerAndLogIn(const std::string& account) {
        net().register_(
            [this, account](int64_t, int64_t status) {
                registered = status;
                if (status == 1) net().login(loginForm(), account, kPassword);
            },
            account, kPassword);
        pump();
    }

    // "dora" with a role led by `leader`, and the client back on an empty scene, out of
    // the game, as after a restart.
    void accountWithARoleOutOfTheGame(int64_t leader) {
        registerAndLogIn("dora");
        net().createRole(nullptr, "朵拉", leader);
        pump();
        engine::Director::instance().resetToScene(engine::Scene::create());
        pump();
    }

    void expectTheMirrorOfANewRole(const std::string& roleName, int64_t leader) {
        ASSERT_TRUE(gameData.USER_MSG);
        const PlayerRecord& p = *gameData.USER_MSG;
        EXPECT_EQ(p.mRoleName, roleName);
        EXPECT_EQ(p.mFraction, leader);
        EXPECT_EQ(p.heroid, leader);
        EXPECT_EQ(p.mLevel, 1);
        EXPECT_GT(p.mGold, 0);
        EXPECT_GT(p.mDiamond, 0);
        EXPECT_EQ(p.unionGkTimes.size(), 100u);
        EXPECT_TRUE(gameData.USER_UID);
        EXPECT_FALSE(gameData.USER_SKILL_MSG.empty());
        EXPECT_FALSE(gameData.HEROS_MSG.empty());
        int fielded = 0;
        for (const auto& h : gameData.HEROS_MSG) fielded += (h->id >= 1 && h->id <= 9);
        EXPECT_GE(fielded, 1) << "a starting line-up";
        EXPECT_FALSE(gameData.EQUIPS_MSG.empty());
        EXPECT_FALSE(gameData.PACKS_MSG.empty());
        EXPECT_TRUE(gameData.EQUIPS_MAX_SIZE);
        ASSERT_TRUE(gameData.TASK_MSG);
        EXPECT_FALSE(gameData.TASK_MSG->empty());
        EXPECT_TRUE(gameData.IS_UNION);
        EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 1) << "the welcome mail";
        EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 1) << "never signed in";
    }

    void expectInTheMainScene() {
        EXPECT_EQ(boot->sceneName(), "ComMainScene");
        EXPECT_TRUE(gameData.BMAIN_SCENE);
        EXPECT_FALSE(wait_dialog_shown()) << "entering removed the cover";
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
    }

    void expectNoSecretLogged() {
        for (const auto& line : boot->log().lines()) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        }
    }

    std::vector<int64_t> statuses;
    int64_t registered = -1;
};

TEST_F(RoadIntoTheGame, ANewAccountCreatesItsLeaderAndEntersWithTheMirrorFilled) {
    ASSERT_TRUE(boot->booted());
    EXPECT_EQ(boot->sceneName(), "SplashScene");

    registerAndLogIn("dora");
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(statuses, (std::vector<int64_t>{1}));
    EXPECT_EQ(boot->sceneName(), "CreateHeroScene");
    EXPECT_FALSE(gameData.USER_MSG);

    int64_t roleError = 0;
    net().createRole([&](int64_t, int64_t code) { roleError = code; }, "朵拉", 2);
    pump();
    EXPECT_EQ(roleError, 0);
    expectInTheMainScene();
    expectTheMirrorOfANewRole("朵拉", 2);
    expectNoSecretLogged();
}

TEST_F(RoadIntoTheGame, ARefusedRoleNameLeavesLeaderCreationForAnotherTry) {
    registerAndLogIn("dora");
    ASSERT_EQ(boot->sceneName(), "CreateHeroScene");
    int64_t roleError = 0;
    net().createRole([&](int64_t, int64_t code) { roleError = code; }, "", 2);
    pump();
    EXPECT_NE(roleError, 0);
    EXPECT_EQ(boot->sceneName(), "CreateHeroScene");
    net().createRole([&](int64_t, int64_t code) { roleError = code; }, "朵拉", 5);
    pump();
    EXPECT_EQ(boot->sceneName(), "CreateHeroScene") << "hero 5 is no leader";
    net().createRole(nullptr, "朵拉", 4);
    pump();
    expectInTheMainScene();
    expectTheMirrorOfANewRole("朵拉", 4);
}

TEST_F(RoadIntoTheGame, AnExistingAccountGoesStraightIntoTheGame) {
    registerAndLogIn("dora");
    net().createRole(nullptr, "朵拉", 3);
    pump();
    ASSERT_TRUE(gameData.BMAIN_SCENE);
    const int64_t gold = gameData.USER_MSG->mGold;

    size_t creations = boot->log().count("OnCreateRole");
    statuses.clear();
    net().login(loginForm(), "dora", kPassword);
    EXPECT_FALSE(gameData.USER_MSG) << "a login starts from a clean mirror";
    pump();
    EXPECT_EQ(statuses, (std::vector<int64_t>{1}));
    EXPECT_EQ(boot->log().count("OnCreateRole"), creations) << "no leader creation for a role that exists";
    EXPECT_FALSE(boot->harness().hasTextContaining("网络连接断开")) << "the old links closed without a disconnect";
    expectInTheMainScene();
    expectTheMirrorOfANewRole("朵拉", 3);
    EXPECT_EQ(gameData.USER_MSG->mGold, gold);
    expectNoSecretLogged();
}

TEST_F(RoadIntoTheGame, AWrongPasswordIsReportedAndTheLoginStaysUsable) {
    accountWithARoleOutOfTheGame(1);
    statuses.clear();
    net().login(loginForm(), "dora", "not-the-password");
    pump();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_NE(statuses[0], 1);
    EXPECT_FALSE(wait_dialog_shown());
    net().login(loginForm(), "dora", kPassword);
    pump();
    expectInTheMainScene();
}

TEST_F(RoadIntoTheGame, AChannelTokenFromTheHostSignsInThroughTheQueue) {
    accountWithARoleOutOfTheGame(2);
    ASSERT_FALSE(gameData.BMAIN_SCENE);

    kz::callGlobal("cppToLua", {std::string(R"({"TYPE":"login","token":")") + kToken + "\"}"});
    pump();
    expectInTheMainScene();
    expectTheMirrorOfANewRole("朵拉", 2);
    expectNoSecretLogged();
}

}  // namespace
