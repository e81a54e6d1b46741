// Tasks end to end against the local server: stage and challenge wins make daily tasks
// claimable, a claim moves its task from 2 to 3 and brings its liveness, the liveness
// chests open at their thresholds, claim-all sends every claimable task, and a leader's
// level makes its achievement claimable at login and opens the next of the chain.
#include "PlayerServerFixture.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Sprite.h"
#include "server/Rules.h"
#include "ui/task/TasklLayer.h"

namespace scenario {
namespace {

namespace rules = herogrid::server::rules;

class Tasks : public LocalServerGame {
protected:
    void SetUp() override { enterNewRole("tasktester"); }

    std::shared_ptr<TasklLayer> openTasks() {
        openui("task");
        return std::dynamic_pointer_cast<TasklLayer>(mainSlot());
    }
    int64_t state(int64_t taskId) {
        auto it = gameData.TASK_MSG->find(taskId);
        return it == gameData.TASK_MSG->end() ? 0 : it->second.mTaskState;
    }
    // A won first stage, as the battle reports it: daily tasks 2 and 7 become claimable.
    void winTheFirstStage() { notify(MSG_ID::protoCombatFinish, {1, 1, 1, 3}); }
    // A won first challenge level: daily task 6.
    void winTheFirstChallenge() { notify(MSG_ID::protoTiaoZhan, {1}); }
    size_t hintCount(int code) {
        size_t n = 0;
        std::string text = *Global::instance().STRINGS->errors->text(code);
        for (const auto& line : boot->log().lines()) n += line.rfind("hint", 0) == 0 && line.find(text) != std::string::npos;
        return n;
    }
    static std::string imageOf(const engine::NodePtr& node) {
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node);
        return sprite ? sprite->getResourceName() : std::string();
    }
};

TEST_F(Tasks, AClaimMovesTheTaskFrom2To3AndBringsItsLiveness) {
    ASSERT_TRUE(gameData.TASK_MSG);
    EXPECT_EQ(state(2), 1);
    winTheFirstStage();
    EXPECT_EQ(state(2), 2);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 1);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(8), 1);

    auto screen = openTasks();
    ASSERT_NE(screen, nullptr);
    int64_t gold = gameData.USER_MSG->mGold;
    ASSERT_TRUE(tap(screen->rowButton(2, "claim")));
    EXPECT_EQ(state(2), 3);
    EXPECT_EQ(gameData.USER_MSG->mLiveness, 10);
    EXPECT_EQ(gameData.USER_MSG->mGold, gold + rules::kTaskGold);
    EXPECT_EQ(hintCount(453), 1u);
    EXPECT_EQ(screen->row(2), nullptr) << "a claimed task is not listed";
    EXPECT_TRUE(boot->harness().findText("10")) << "the strip shows the new liveness";
    // Claimed once only: the server says no to a second claim.
    screen->GetTaskReward(2);
    pump();
    EXPECT_EQ(hintCount(454), 1u);
    EXPECT_EQ(gameData.USER_MSG->mLiveness, 10);
}

TEST_F(Tasks, ChestsOpenAtTheirThresholds) {
    winTheFirstStage();
    auto screen = openTasks();
    ASSERT_TRUE(tap(screen->rowButton(2, "claim")));
    // 10 liveness: the first chest (20) stays shut, and the server refuses it as well.
    EXPECT_EQ(imageOf(screen->chest(1)), "res/image/renwu/renwu_baoxiang1bukeling.png");
    screen->getDayTaskBoxAward(1);
    pump();
    EXPECT_EQ(hintCount(454), 1u);
    EXPECT_FALSE(gameData.USER_MSG->mTaskBox[0]);

    ASSERT_TRUE(tap(inView(*screen->taskList(), screen->rowButton(7, "claim"))));
    EXPECT_EQ(gameData.USER_MSG->mLiveness, 20);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 1) << "a chest opened";
    auto chest = std::dynamic_pointer_cast<engine::Button>(screen->chest(1));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(imageOf(screen->chest(2)), "res/image/renwu/renwu_baoxiang2bukeling.png");
    int64_t gold = gameData.USER_MSG->mGold;
    ASSERT_TRUE(tap(chest));
    EXPECT_TRUE(gameData.USER_MSG->mTaskBox[0]);
    EXPECT_EQ(gameData.USER_MSG->mGold, gold + rules::livenessChestGold(1));
    EXPECT_EQ(imageOf(screen->chest(1)), "res/image/renwu/renwu_baoxiang1kong.png");
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 0) << "no chest left to claim";
}

TEST_F(Tasks, ClaimAllSendsTheThreeClaimableTasks) {
    winTheFirstStage();
    winTheFirstChallenge();
    ASSERT_EQ(state(2), 2);
    ASSERT_EQ(state(6), 2);
    ASSERT_EQ(state(7), 2);
    auto screen = openTasks();
    boot->log().clear();
    ASSERT_TRUE(tap(screen->content("claimAll")));
    for (int64_t id : {2, 6, 7}) EXPECT_EQ(state(id), 3) << id;
    // 10 + 20 + 10: the liveness of the three, from the task table.
    EXPECT_EQ(gameData.USER_MSG->mLiveness, 40);
    EXPECT_EQ(hintCount(453), 1u) << "one hint for the three";
    // The one refresh ran on the first reply, when only the first claim's liveness was in.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Button>(screen->chest(2)), nullptr);
    screen->UpdateTaskList();
    EXPECT_NE(std::dynamic_pointer_cast<engine::Button>(screen->chest(2)), nullptr);
    // The growth task the stage finished is not the daily tab's to claim.
    EXPECT_EQ(state(100), 2);
}

TEST_F(Tasks, AReachedLevelMakesItsAchievementClaimableAtLoginAndTheChainGoesOn) {
    ASSERT_EQ(state(118), 1);
    // Raised on the server between two logins.
    serverPlayer().record.set("mLevel", 25);
    net().login([](int64_t, int64_t) {}, "tasktester", kPassword);
    pump();
    ASSERT_EQ(boot->sceneName(), "ComMainScene");
    EXPECT_EQ(state(118), 2);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(9), 1);

    auto screen = openTasks();
    ASSERT_NE(screen, nullptr);
    screen->chengjiuTask();
    ASSERT_TRUE(tap(screen->rowButton(118, "claim")));
    EXPECT_EQ(state(118), 3);
    // Level 25 has passed 20 as well: the next of the chain comes claimable.
    EXPECT_EQ(state(119), 2);
    EXPECT_NE(screen->rowButton(119, "claim"), nullptr);
    EXPECT_EQ(state(120), 0) << "one step at a time";
}

}  // namespace
}  // namespace scenario
