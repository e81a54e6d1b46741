// The task screen built over a context of its own: it lists the tasks of its mirror by its
// tables, sends both claims through its link, and what the replies change (the chest
// flag, the home screen's task dot, the rebuilt list) lands in its mirror and its bus.
#include "arenaprotocol.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "game/ui/ContextFixture.h"
#include "ui/task/TasklLayer.h"

namespace tasktest {
namespace {

using engine::Value;

// Builds the screen directly on the fixture's context, with no running main scene around it. SetUp
// fills the context's mirror, the test taps, the link records what was sent, and answering through
// the link runs the reply that changes the mirror and rebuilds the screen. homeUpdates counts the
// notices on the context's bus, and the global game data serves only as a witness that must stay
// unchanged.
class TasksInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        // Just enough for the first chest, which makes it the only one left to claim and so the
        // last.
        data.USER_MSG->mLiveness = 20;
        data.TASK_MSG = std::map<int64_t, TaskRecord>{{1, {TaskRecord::kClaimable, {}}},
                                                      {2, {TaskRecord::kInProgress, {}}}};
        // The dot and the flag start raised, because the chest test has to see both of them fall.
        data.NEW_HONGDIAN.set(7, 1);
        data.IS_LINGQULIBAO = true;
    }
    static std::string imageOf(const engine::NodePtr& node) {
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node);
        return sprite ? sprite->getResourceName() : std::string();
    }
};

TEST_F(TasksInContext, ListsItsMirrorsTasksByItsTables) {
    auto screen = show(TasklLayer::create(context));
    ASSERT_NE(screen->row(1), nullptr);
    ASSERT_NE(screen->row(2), nullptr);
    EXPECT_NE(screen->rowButton(1, "claim"), nullptr);
    EXPECT_NE(screen->rowButton(2, "go"), nullptr);
    const DayTaskInfoRow* row = tables()->DayTaskInfo.find(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(harness.findText(row->NAME));
    // Liveness 20 opens the first chest only.
    EXPECT_NE(std::dynamic_pointer_cast<engine::Button>(screen->chest(1)), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Button>(screen->chest(2)), nullptr);
}

TEST_F(TasksInContext, ATaskClaimGoesThroughItsLinkAndItsReplyRebuildsTheList) {
    auto screen = show(TasklLayer::create(context));
    ASSERT_TRUE(harness.tap(*screen->rowButton(1, "claim")));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoUserEndTask);
    EXPECT_FALSE(link->sent[0].center);
    EXPECT_EQ(link->sent[0].values, (Value::List{Value(int64_t(1))}));

    // The task's new state arrives as a push before the reply.
    data.TASK_MSG->at(1).mTaskState = TaskRecord::kClaimed;
    size_t hints = hintsShown();
    ASSERT_TRUE(link->answer(MSG_ID::protoUserEndTask, {1, 1}));
    EXPECT_EQ(hintsShown(), hints + 1);
    EXPECT_EQ(homeUpdates, 1) << "the home screen hears of it through the context's bus";
    EXPECT_EQ(screen->row(1), nullptr);
    EXPECT_NE(screen->row(2), nullptr);
}

TEST_F(TasksInContext, TheLastChestClaimedLowersTheTaskDotInItsMirrorOnly) {
    // Remembers whatever the global mirror holds now instead of assuming a value, so the test does
    // not depend on what ran before it.
    const bool gameFlag = gameData.IS_LINGQULIBAO;
    const int gameDot = gameData.NEW_HONGDIAN.get(7);
    auto screen = show(TasklLayer::create(context));
    ASSERT_TRUE(harness.tap(*screen->chest(1)));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoGetDayTaskReward);
    EXPECT_EQ(link->sent[0].values, (Value::List{Value(1)}));

    ASSERT_TRUE(link->answer(MSG_ID::protoGetDayTaskReward, {1, 1}));
    EXPECT_TRUE(data.USER_MSG->mTaskBox[0]);
    // Task 1 is still claimable, so it is the chests alone that lower the dot.
    EXPECT_EQ(data.NEW_HONGDIAN.get(7), 0);
    EXPECT_FALSE(data.IS_LINGQULIBAO);
    EXPECT_EQ(homeUpdates, 2) << "once for the rebuild, once for the lowered dot";
    EXPECT_EQ(imageOf(screen->chest(1)), "res/image/renwu/renwu_baoxiang1kong.png");
    EXPECT_EQ(gameData.IS_LINGQULIBAO, gameFlag) << "the game's mirror is not touched";
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), gameDot);
}

TEST_F(TasksInContext, WithoutALinkNothingIsSentAndNothingChanges) {
    // Only the context gives up its link, and it does so before the screen is created from it. The
    // fixture's own pointer remains, so the empty list of sent messages can still be checked.
    context.link.reset();
    auto screen = show(TasklLayer::create(context));
    // Both taps must land, so the silence that follows is the screen's doing and not that of a
    // missing button.
    ASSERT_TRUE(harness.tap(*screen->chest(1)));
    ASSERT_TRUE(harness.tap(*screen->rowButton(1, "claim")));
    EXPECT_TRUE(link->sent.empty());
    EXPECT_FALSE(data.USER_MSG->mTaskBox[0]);
    EXPECT_EQ(homeUpdates, 0);
}

}  // namespace
}  // namespace tasktest
