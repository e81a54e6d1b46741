// The wait cover and the disconnect dialog: one cover for several requests and not
// restarted by them, swallowing touches while still invisible, removed by the first reply
// even with other replies pending, timing out after 10 s into the disconnect dialog on
// the main scene and on a battle over it but not on the splash scene, and moved to the
// running scene when it stands on another. The dialog's button empties the scene stack.
#include <gtest/gtest.h>

#include "game/AppTestSupport.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "dialog/ConfirmDialog.h"
#include "dialog/WaitNetDialog.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "manager/UIManager.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "splash/SplashScene.h"
#include "tools/UITool.h"

namespace {

using engine::Value;

class WaitCover : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        gameData.BMAIN_SCENE = true;
        mainScene_ = engine::Scene::create();
        h_.run(mainScene_);
    }
    void TearDown() override {
        remove_wait_dialog();
        // Also after a start-up that stopped before the server link was made.
        if (auto link = Global::instance().netManager) link->dropPendingCallbacks();
        gameData.BMAIN_SCENE = false;
    }

    NetManager& net() { return *Global::instance().netManager; }
    NetManager::Callback count(int& calls) {
        return [&calls](int, const NetManager::Values&) { ++calls; };
    }
    void reply(int id) {
        kz::callGlobal("OnProtocol", {Value(1), Value(id), Value(true)});
        h_.step();
    }
    int covers(engine::Node& scene) {
        int n = 0;
        for (auto& c : scene.getChildren()) n += c->getTag() == wait_dialog_tag;
        return n;
    }
    std::shared_ptr<ConfirmDialog> disconnectDialog(engine::Node& scene) {
        for (auto& c : scene.getChildren())
            if (auto box = std::dynamic_pointer_cast<ConfirmDialog>(c)) return box;
        return nullptr;
    }

    engine::Harness h_;
    std::shared_ptr<engine::Scene> mainScene_;
};

TEST_F(WaitCover, SeveralRequestsShareOneCoverThatIsNotRestarted) {
    int first = 0, second = 0;
    net().send(count(first), MSG_ID::protoSign, {});
    auto cover = mainScene_->getChildByTag(wait_dialog_tag);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), wait_dialog_z);
    h_.advance(0.3f);
    EXPECT_FALSE(cover->isVisible());
    h_.advance(0.3f);
    EXPECT_TRUE(cover->isVisible());

    net().send2Center(count(second), MSG_ID::protoLoadMail, {});
    EXPECT_EQ(covers(*mainScene_), 1);
    EXPECT_EQ(mainScene_->getChildByTag(wait_dialog_tag), cover);
    // Still the first cover's ten seconds: it gives up 10 s after the first request.
    h_.advance(9.3f);
    EXPECT_EQ(mainScene_->getChildByTag(wait_dialog_tag), cover);
    h_.advance(0.2f);
    EXPECT_EQ(mainScene_->getChildByTag(wait_dialog_tag), nullptr);
    EXPECT_NE(disconnectDialog(*mainScene_), nullptr);
}

TEST_F(WaitCover, ItSwallowsTouchesWhileStillInvisible) {
    int taps = 0;
    auto button = UITool::createBut("res/image/conmmon_quedinganniu.png", "", 0,
                                    [&taps](engine::Button&, engine::TouchPhase phase) {
                                        if (phase == engine::TouchPhase::Ended) ++taps;
                                    });
    button->setPosition(384, 300);
    mainScene_->addChild(button, 5);
    h_.step();
    h_.tap(engine::Vec2(384, 300));
    ASSERT_EQ(taps, 1);

    add_wait_dialog();
    h_.step();
    h_.tap(engine::Vec2(384, 300));
    EXPECT_FALSE(mainScene_->getChildByTag(wait_dialog_tag)->isVisible());
    EXPECT_EQ(taps, 1);
    // Removed before its half second: never seen, and nothing follows.
    remove_wait_dialog();
    h_.advance(11);
    EXPECT_EQ(disconnectDialog(*mainScene_), nullptr);
    h_.tap(engine::Vec2(384, 300));
    EXPECT_EQ(taps, 2);
}

TEST_F(WaitCover, TheFirstReplyRemovesItWhileAnotherCallbackWaits) {
    int sign = 0, mail = 0;
    net().send(count(sign), MSG_ID::protoSign, {});
    net().send2Center(count(mail), MSG_ID::protoLoadMail, {});
    reply(MSG_ID::protoLoadMail);
    EXPECT_EQ(mail, 1);
    EXPECT_FALSE(wait_dialog_shown());
    EXPECT_TRUE(net().hasPendingCallback(MSG_ID::protoSign));
    // A late reply still runs its callback.
    h_.advance(12);
    reply(MSG_ID::protoSign);
    EXPECT_EQ(sign, 1);
    // Skill upgrades and training wait without a cover.
    net().send(count(sign), MSG_ID::protoSkillLevelUp, {1, "ID_2", 2});
    net().send(count(sign), MSG_ID::protoGeneralTrain, {1, 1});
    EXPECT_FALSE(wait_dialog_shown());
}

TEST_F(WaitCover, TheTimeOutShowsTheDisconnectDialogWhoseButtonEmptiesTheSceneStack) {
    add_wait_dialog();
    h_.advance(10.1f);
    auto box = disconnectDialog(*mainScene_);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), UIManager::kDisconnectZ);
    ASSERT_TRUE(box->message());
    EXPECT_EQ(box->message()->getString(), "网络连接断开！！！");
    EXPECT_EQ(box->message()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(box->backButton(), nullptr);
    ASSERT_NE(box->yesButton(), nullptr);
    EXPECT_EQ(box->yesButton()->getPosition(), ConfirmDialog::kAlone);

    h_.tap(*box->yesButton());
    h_.step();
    auto* splash = dynamic_cast<SplashScene*>(h_.scene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mode(), SplashScene::kLoginMode);
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
}

TEST_F(WaitCover, ABattleOverTheMainSceneGetsTheCoverAndTheDialogButTheSplashDoesNot) {
    add_wait_dialog();
    // A battle is pushed: the cover moves to it with fresh timers.
    gameData.BMAIN_SCENE = false;
    auto battle = engine::Scene::create();
    engine::Director::instance().pushScene(battle);
    h_.advance(5);
    add_wait_dialog();
    EXPECT_EQ(covers(*mainScene_), 0);
    EXPECT_EQ(covers(*battle), 1);
    h_.advance(9.9f);
    EXPECT_EQ(covers(*battle), 1);
    h_.advance(0.2f);
    EXPECT_EQ(covers(*battle), 0);
    auto box = disconnectDialog(*battle);
    ASSERT_NE(box, nullptr);
    h_.tap(*box->yesButton());
    h_.step();
    EXPECT_NE(dynamic_cast<SplashScene*>(h_.scene()), nullptr);
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);

    // On the splash scene the login form stays usable: a time-out shows nothing.
    engine::Scene& splash = *h_.scene();
    add_wait_dialog();
    h_.advance(10.1f);
    EXPECT_EQ(covers(splash), 0);
    EXPECT_EQ(disconnectDialog(splash), nullptr);
}

}  // namespace
