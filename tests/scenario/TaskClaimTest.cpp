// Tasks end to end against the local server: each daily task becomes claimable exactly
// when the actions its row counts are done, and then claims; a claim moves its task from
// 2 to 3 and brings its liveness, the liveness chests open at their thresholds,
// claim-all sends every claimable task, and a leader's level makes its achievement
// claimable at login and opens the next of the chain.
#include "PlayerServerFixture.h"

#include <functional>
#include <optional>
#include <set>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Sprite.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "server/Player.h"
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
    // A won first stage, as the battle reports it.
    void winTheFirstStage() { notify(MSG_ID::protoCombatFinish, {1, 1, 1, 3}); }
    // Daily task 2: three stages fought.
    void fightThreeStages() {
        for (int i = 0; i < 3; ++i) winTheFirstStage();
    }
    // Daily task 7: a sweep of a stage won before; its result panel, closed as the player
    // closes it, covers the screen until then.
    void sweepTheFirstStage() {
        notify(MSG_ID::protoSaoDang, {1, 1, 1});
        auto panel = sceneChild("OnHookFinishLayer");
        ASSERT_NE(panel, nullptr) << "the sweep's result";
        ASSERT_TRUE(tap(std::dynamic_pointer_cast<engine::Button>(panel->getChildByName("close"))));
        ASSERT_EQ(sceneChild("OnHookFinishLayer"), nullptr);
    }
    // Daily task 6: a reset of the special challenge, once a level of it is won.
    void winTheFirstChallenge() { notify(MSG_ID::protoTiaoZhan, {1}); }
    void resetTheChallenge() { notify(MSG_ID::protoTiaoZhanReset, {}); }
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
    fightThreeStages();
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
    fightThreeStages();
    sweepTheFirstStage();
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
    fightThreeStages();
    sweepTheFirstStage();
    winTheFirstChallenge();
    resetTheChallenge();
    ASSERT_EQ(state(2), 2);
    ASSERT_EQ(state(6), 2);
    ASSERT_EQ(state(7), 2);
    auto screen = openTasks();
    boot->forget();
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

// Each daily task done once by the actions its row counts, in a day's order. After every
// action the claimable tasks are exactly those whose count is complete (a challenge win
// is no reset, a stage win no sweep, two stages are not three), only they show the claim
// button, and each claims at once for its row's liveness: the seven together reach the
// last chest's 100 and open all four chests.
TEST_F(Tasks, EachDailyTaskIsClaimableOnceItsActionsAreDoneAndNotBefore) {
    namespace server = herogrid::server;
    server::Player& sp = serverPlayer();
    // Enough of everything for one of each: a guild needs level 20 and diamonds.
    sp.record.mLevel = 20;
    sp.record.mGold = sp.record.mDiamond = 1000000;
    gameData.USER_MSG->mGold = gameData.USER_MSG->mDiamond = 1000000;
    std::vector<int64_t> pieces;
    for (int i = 0; i < 5; ++i) {
        pieces.push_back(sp.nextBagKey++);
        sp.bag[pieces.back()] = server::equipmentPiece(1, 1, {}, 100);
    }
    auto smelt = [this](std::vector<int64_t> keys) {
        Value::List list;
        for (int64_t k : keys) list.emplace_back(k);
        int64_t n = int64_t(list.size());
        notify(MSG_ID::protoRongLian, {Value(std::move(list)), n});
    };
    auto arenaChallenge = [this] {
        std::optional<int64_t> target;
        net().send2Center([&](int, const Value::List& v) { if (!v.empty()) target = v[0]["msg"][5][2].toInt(); },
                          MSG_ID::protoLoadArena, {0});
        pump();
        ASSERT_TRUE(target);
        notify(MSG_ID::protoFight, {*target, 1}, true);
        notify(MSG_ID::protoResult, {*target, false}, true);  // a lost challenge counts as well
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        int64_t finishes;  // the daily task it completes, 0 for none
    };
    const Step steps[] = {
        {"a challenge win", [&] { winTheFirstChallenge(); }, 0},
        {"a first stage", [&] { winTheFirstStage(); }, 0},
        {"a second stage", [&] { winTheFirstStage(); }, 0},
        {"a third stage", [&] { winTheFirstStage(); }, 2},
        {"a sweep", [&] { sweepTheFirstStage(); }, 7},
        {"a challenge reset", [&] { resetTheChallenge(); }, 6},
        {"three pieces smelted", [&] { smelt({pieces[0], pieces[1], pieces[2]}); }, 0},
        {"two more", [&] { smelt({pieces[3], pieces[4]}); }, 3},
        {"a shop refresh", [&] { notify(MSG_ID::protoUpDateJinBiShop, {1}); }, 0},
        {"another", [&] { notify(MSG_ID::protoUpDateJinBiShop, {1}); }, 4},
        {"an arena challenge", arenaChallenge, 0},
        {"a second", arenaChallenge, 0},
        {"a third", arenaChallenge, 5},
        {"a guild founded", [&] { notify(MSG_ID::protoCreateUnion, {"日常会", 20, 3000, 1}, true); }, 0},
        {"a donation", [&] { notify(MSG_ID::protoContribute, {1, 1}, true); }, 1},
    };
    std::set<int64_t> claimed;
    int64_t liveness = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        auto screen = openTasks();
        ASSERT_NE(screen, nullptr);
        for (int64_t id = 1; id <= 7; ++id) {
            SCOPED_TRACE(id);
            int64_t expected = claimed.contains(id) ? 3 : id == step.finishes ? 2 : 1;
            EXPECT_EQ(state(id), expected);
            const TaskRecord* task = sp.task(id);
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->mTaskState, expected) << "the server counts it the same";
            if (expected != 3) {
                EXPECT_EQ(screen->rowButton(id, "claim") != nullptr, expected == 2);
            }
        }
        if (!step.finishes) continue;
        boot->forget();
        ASSERT_TRUE(tap(inView(*screen->taskList(), screen->rowButton(step.finishes, "claim"))));
        EXPECT_EQ(hintCount(453), 1u) << "claimed";
        EXPECT_EQ(state(step.finishes), 3);
        claimed.insert(step.finishes);
        const DayTaskInfoRow* row = COMBAT_INFO.DayTaskInfo.find(step.finishes);
        ASSERT_NE(row, nullptr);
        liveness += row->LIVENESS;
        EXPECT_EQ(gameData.USER_MSG->mLiveness, liveness);
        EXPECT_EQ(sp.record.mLiveness, liveness);
    }
    EXPECT_EQ(claimed.size(), 7u);
    EXPECT_EQ(liveness, 100);
    auto screen = openTasks();
    for (int chest = 1; chest <= 4; ++chest)
        EXPECT_NE(std::dynamic_pointer_cast<engine::Button>(screen->chest(chest)), nullptr) << chest;
}

TEST_F(Tasks, AReachedLevelMakesItsAchievementClaimableAtLoginAndTheChainGoesOn) {
    ASSERT_EQ(state(118), 1);
    // Raised on the server between two logins.
    serverPlayer().record.mLevel = 25;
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
