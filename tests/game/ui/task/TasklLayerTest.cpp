// The task screen: which tasks each tab lists and with which button, the go buttons, the
// two claims with their hints and refreshes, claim-all over one reply slot, the liveness
// chests by liveness and flags, the dot rule of the last chest, and replies that arrive
// after the screen was replaced.
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"
#include "tools/UITool.h"
#include "ui/task/TasklLayer.h"

namespace tasktest {
namespace {

using engine::Value;
using entrytest::EntryTest;
using entrytest::GameBoot;
using entrytest::list;
using entrytest::playerRecord;
using entrytest::record;

// Boots the game, feeds the task mirror through the server's own pushes, opens the screen by the
// UI manager and then plays both sides: taps send requests, which are read back from the recorded
// native calls, and the test delivers each reply by hand. A state push changes the mirror without
// redrawing. The rows follow when a reply's callback, a tab change or a direct call rebuilds the
// screen, so the order of push and reply decides what is seen. Tests tell a rebuild by msgLayer(),
// which is a different object after one and the same object when nothing was redrawn.
class TasklLayerTest : public EntryTest {
protected:
    TasklLayerTest() = default;
    // Lets a derived fixture choose the boot options, which have to be known before the base class
    // is built.
    explicit TasklLayerTest(GameBoot::Options options) : EntryTest(std::move(options)) {}
    // Enters with the tasks {id, state} and the daily fields, then opens the screen.
    std::shared_ptr<TasklLayer> open(std::initializer_list<std::pair<int64_t, int64_t>> tasks, int64_t liveness = 0,
                                     std::array<bool, 4> boxes = {}) {
        Value map(Value::Map{});
        // State 1 gives a row its go button, 2 its claim button, and 3 takes the row off the list.
        // Each record carries only its state.
        for (auto [id, state] : tasks) map.map()[Value::Key(id)] = record({{"mTaskState", state}});
        deliver(MSG_ID::protoLoginTaskData, {map});
        enterMainScene(playerRecord(
            {{"mLiveness", liveness}, {"mTaskBox", list({boxes[0], boxes[1], boxes[2], boxes[3]})}}));
        Global::instance().UIManager->openui("task");
        return screen();
    }
    // Null when the main slot holds some other screen, so a test can tell that the task screen has
    // lost the slot.
    std::shared_ptr<TasklLayer> screen() { return std::dynamic_pointer_cast<TasklLayer>(mainSlot()); }
    // The lookup is dereferenced without a test, so pass only codes the error table holds.
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    // Keeps the order of the list, so comparing the names checks the sorting as well as the choice
    // of tasks.
    static std::vector<std::string> rowNames(const TasklLayer& s) {
        std::vector<std::string> names;
        for (const auto& item : s.taskList()->getItems()) names.push_back(item->getName());
        return names;
    }
    size_t hintCount(int code) { return boot.hintsShowing(errorText(code)); }
    // Gathers the task id of each claim in sending order. A call without values is passed over,
    // since its first value is read as the id.
    std::vector<int64_t> claimsSent() {
        std::vector<int64_t> ids;
        for (const auto& c : native().calls)
            if (c.messageId == MSG_ID::protoUserEndTask && !c.values.empty()) ids.push_back(c.values[0].asInt());
        return ids;
    }
    // A null node or one that is no sprite gives an empty string, so a wrong kind of chest fails
    // the comparison instead of crashing the test.
    static std::string imageOf(const engine::NodePtr& node) {
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node);
        return sprite ? sprite->getResourceName() : std::string();
    }
    // Plays the server's state push, which reaches the mirror on its own and is separate from the
    // reply to a claim.
    void taskState(int64_t id, int64_t state) { deliver(MSG_ID::protoUpdateTaskState, {id, state}); }
};

TEST_F(TasklLayerTest, TheScreenTakesTheMainSlotWithNoMenuTabMarked) {
    auto s = open({{1, 1}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tasktype(), TasklLayer::kDailyTab);
    // Despite their names, heroBtn is the button of the daily tab and soldierBtn that of the
    // growth tab.
    EXPECT_TRUE(s->heroBtn()->isHighlighted());
    EXPECT_FALSE(s->soldierBtn()->isHighlighted());
    auto menu = menuOf(s);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->currentTab());
    EXPECT_TRUE(boot.harness().hasTextContaining("任务"));
    EXPECT_TRUE(boot.harness().hasTextContaining("日常任务"));
}

TEST_F(TasklLayerTest, EachTabListsItsKindOfTaskLeftToDo) {
    // The ids fall on both sides of 100. Of the daily ones 3 is claimed and 99 has no row, which
    // leaves 1, 2 and 6; of the others 108 is claimed and 999 has no row, which leaves 100 and
    // 107.
    auto s = open({{1, 1}, {2, 2}, {3, 3}, {6, 1}, {99, 1}, {100, 2}, {107, 1}, {108, 3}, {999, 1}});
    ASSERT_NE(s, nullptr);
    // Daily: below 100, not claimed, with a design row (99 has none); in the mirror's order.
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task1", "task2", "task6"}));
    EXPECT_NE(s->rowButton(1, "go"), nullptr);
    EXPECT_EQ(s->rowButton(1, "claim"), nullptr);
    EXPECT_NE(s->rowButton(2, "claim"), nullptr);
    EXPECT_EQ(s->rowButton(2, "go"), nullptr);
    EXPECT_TRUE(boot.harness().hasTextContaining("公会捐献"));
    EXPECT_TRUE(boot.harness().hasTextContaining("活跃+20")) << "task 6 gives 20";
    EXPECT_NE(s->content("strip"), nullptr);

    ASSERT_TRUE(tap(s->soldierBtn()));
    EXPECT_EQ(s->tasktype(), TasklLayer::kGrowthTab);
    EXPECT_TRUE(s->soldierBtn()->isHighlighted());
    EXPECT_FALSE(s->heroBtn()->isHighlighted());
    // Growth: from 100 up, with an achievement row (999 has none).
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task100", "task107"}));
    EXPECT_NE(s->rowButton(100, "claim"), nullptr);
    EXPECT_NE(s->rowButton(107, "go"), nullptr);
    EXPECT_EQ(s->content("strip"), nullptr) << "no liveness strip on the growth tab";
    // The reward text belongs to daily rows, so its absence also shows that the rows of the other
    // tab were taken away.
    EXPECT_FALSE(boot.harness().hasTextContaining("活跃+"));
    EXPECT_TRUE(boot.harness().hasTextContaining("成长任务"));
    EXPECT_TRUE(boot.harness().hasTextContaining("征战之路1"));

    ASSERT_TRUE(tap(s->heroBtn()));
    EXPECT_EQ(s->tasktype(), TasklLayer::kDailyTab);
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task1", "task2", "task6"}));
}

TEST_F(TasklLayerTest, ARowInAnUnknownStateHasNoButton) {
    auto s = open({{4, 1}});
    // The task push admits only the three states; a mirror holding another shows it so.
    (*gameData.TASK_MSG)[4].mTaskState = 7;
    // Writing to the mirror redraws nothing, so the rebuild has to be asked for.
    s->UpdateTaskList();
    // The row itself must be there, or the two missing buttons below would prove nothing about the
    // state.
    ASSERT_NE(s->row(4), nullptr);
    EXPECT_EQ(s->rowButton(4, "go"), nullptr);
    EXPECT_EQ(s->rowButton(4, "claim"), nullptr);
}

// The row's layout measured against the build's generated art, whose buttons have their
// real sizes (the source tree's placeholders are all one size).
class TasklLayerArtTest : public TasklLayerTest {
protected:
    TasklLayerArtTest() : TasklLayerTest(withArt()) {}
    // Static because it runs while the base class's argument is being made, before there is an
    // object to call it on.
    static GameBoot::Options withArt() {
        GameBoot::Options o;
        o.resourceRoot = HEROGRID_BUILD_DIR;
        return o;
    }
};

TEST_F(TasklLayerArtTest, TheLivenessRewardKeepsClearOfTheRowsButtonAndPlates) {
    // Both buttons, since a row shows the one its state asks for.
    auto s = open({{1, 1}, {2, 2}});
    ASSERT_NE(s, nullptr);
    for (auto [id, button] : {std::pair<int64_t, const char*>{1, "go"}, {2, "claim"}}) {
        SCOPED_TRACE(button);
        auto row = s->row(id);
        ASSERT_NE(row, nullptr);
        auto b = s->rowButton(id, button);
        ASSERT_NE(b, nullptr);
        engine::LabelPtr reward;
        std::vector<engine::Rect> plates;
        // The reward and the plates are recognised by kind, text and width. A Scale9Sprite 400 or
        // wider is not taken for a plate, and the count of two below fails if that limit stops
        // telling them apart.
        for (const auto& child : row->getChildren()) {
            auto l = std::dynamic_pointer_cast<engine::Label>(child);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            if (l && l->getString().rfind("活跃+", 0) == 0) reward = l;
            if (std::dynamic_pointer_cast<engine::Scale9Sprite>(child) && child->getContentSize().width < 400)
                plates.push_back(child->getBoundingBox());
        }
        ASSERT_NE(reward, nullptr);
        engine::Rect box = reward->getBoundingBox();
        // An empty box intersects nothing, so without this check a reward that was never laid out
        // would pass the tests below.
        ASSERT_GT(box.size.width, 0);
        EXPECT_TRUE(box.intersection(b->getBoundingBox()).empty());
        ASSERT_EQ(plates.size(), 2u) << "the name and description plates";
        for (const auto& plate : plates) EXPECT_TRUE(box.intersection(plate).empty());
    }
}

TEST_F(TasklLayerTest, GoOpensTheRowsKeyWhateverTheLevel) {
    struct Case {
        int64_t task;
        const char* key;
        int request;         // the message a key sends the center server before it opens anything, or 0
        const char* screen;  // else the screen it puts in the main slot
    };
    const Case cases[] = {{6, "dekaron", 0, "DekaronLayer"},
                          {7, "map_big", 0, "BigMapLayer"},
                          {1, "juntuan", MSG_ID::protoGetUnionList, nullptr},
                          {5, "pvp_ui", MSG_ID::protoLoadArena, nullptr}};
    open({});  // a level-10 leader
    for (const Case& c : cases) {
        // Puts a single task in state 1 straight into the mirror, so the screen opened next has
        // one row and that row has a go button.
        gameData.TASK_MSG = std::map<int64_t, TaskRecord>{{c.task, TaskRecord{1}}};
        Global::instance().UIManager->openui("task");
        auto s = screen();
        ASSERT_NE(s, nullptr) << c.task;
        // Forgets what earlier cases caused, so that the count of one request below belongs to
        // this tap.
        boot.forget();
        ASSERT_TRUE(tap(s->rowButton(c.task, "go"))) << c.task;
        EXPECT_FALSE(hinted("20级开放")) << "no level gate on the go button";
        if (c.request) {
            EXPECT_EQ(sends(c.request), 1u) << c.key;
            const auto& sent = boot.net().sent().items();
            ASSERT_FALSE(sent.empty()) << c.key;
            // The request must also be the last thing sent, so nothing may follow it.
            EXPECT_EQ(sent.back().messageId, c.request) << c.key;
            EXPECT_TRUE(sent.back().center) << c.key;
            // The cover would otherwise still be holding the touches when the next case taps its
            // button.
            deliver(c.request, {false});  // takes the wait cover away
        } else {
            ASSERT_NE(mainSlot(), nullptr) << c.key;
            EXPECT_EQ(mainSlot()->getName(), c.screen) << c.key << " took the main slot";
        }
    }
}

TEST_F(TasklLayerTest, ClaimingATaskHintsAndRefreshesFromTheMirror) {
    auto s = open({{2, 2}, {7, 1}});
    ASSERT_TRUE(tap(s->rowButton(2, "claim")));
    ASSERT_EQ(native().calls.back().op, "Send");
    EXPECT_EQ(claimsSent(), (std::vector<int64_t>{2}));
    auto before = s->msgLayer();
    // The server's state push comes first, then the reply.
    taskState(2, 3);
    // The reply holds the task id and the result: 1 leads to hint 453, 0 to hint 454. The rebuild
    // it starts reads the mirror, so the row goes only because the push has already set state 3.
    deliver(MSG_ID::protoUserEndTask, {2, 1});
    EXPECT_EQ(hintCount(453), 1u);
    EXPECT_NE(s->msgLayer(), before) << "rebuilt";
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task7"}));
}

TEST_F(TasklLayerTest, AFailedClaimHintsAndRefreshesAllTheSame) {
    // Three shapes of failure: a result of 0, a lone false, and no values at all. Each must take
    // the same path without reading a value that is not there.
    for (const Value::List& reply : {Value::List{2, 0}, Value::List{false}, Value::List{}}) {
        auto s = open({{2, 2}});
        boot.forget();
        // Called directly, which skips the button but registers the same reply callback.
        s->GetTaskReward(2);
        auto before = s->msgLayer();
        deliver(MSG_ID::protoUserEndTask, reply);
        EXPECT_EQ(hintCount(454), 1u) << Value(reply).toString();
        EXPECT_EQ(hintCount(453), 0u);
        EXPECT_NE(s->msgLayer(), before);
        // No push came, so the mirror still holds state 2 and the rebuilt row offers the claim
        // again.
        EXPECT_NE(s->rowButton(2, "claim"), nullptr);
    }
}

TEST_F(TasklLayerTest, RefreshingKeepsTheGrowthTabShown) {
    auto s = open({{2, 2}, {100, 2}, {101, 1}});
    // chengjiuTask shows the growth tab, as a tap on soldierBtn does; dayTask is its daily
    // counterpart.
    s->chengjiuTask();
    ASSERT_TRUE(tap(s->rowButton(100, "claim")));
    taskState(100, 3);
    deliver(MSG_ID::protoUserEndTask, {100, 1});
    EXPECT_EQ(s->tasktype(), TasklLayer::kGrowthTab);
    EXPECT_TRUE(s->soldierBtn()->isHighlighted());
    EXPECT_FALSE(s->heroBtn()->isHighlighted());
    // The daily task 2 is still claimable, so a rebuild that fell back to the first tab would list
    // it here.
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task101"}));
}

TEST_F(TasklLayerTest, ClaimAllSendsEachTaskAndTheFirstReplyRunsTheLastCallback) {
    auto s = open({{1, 2}, {2, 1}, {3, 2}, {5, 2}, {100, 2}});
    // The three requests share one reply slot, so each callback replaces the one before. The first
    // reply uses up the callback that is left, and the later two find none.
    ASSERT_TRUE(tap(s->content("claimAll")));
    EXPECT_EQ(claimsSent(), (std::vector<int64_t>{1, 3, 5})) << "daily ones only, one request each";
    taskState(1, 3);
    deliver(MSG_ID::protoUserEndTask, {1, 1});
    auto afterFirst = s->msgLayer();
    taskState(3, 3);
    deliver(MSG_ID::protoUserEndTask, {3, 1});
    taskState(5, 3);
    // The result is 0 on purpose: had this reply still found a callback, hint 454 would show.
    deliver(MSG_ID::protoUserEndTask, {5, 0});
    EXPECT_EQ(hintCount(453), 1u) << "one hint, chosen by the first reply";
    EXPECT_EQ(hintCount(454), 0u);
    EXPECT_EQ(s->msgLayer(), afterFirst) << "one refresh";
    // The screen shows the mirror as it stood at that refresh.
    EXPECT_EQ(rowNames(*s), (std::vector<std::string>{"task2", "task3", "task5"}));
}

TEST_F(TasklLayerTest, ClaimAllWithNothingClaimableDoesNothing) {
    // Each tab holds one task, and only the growth one is claimable. Claim-all looks at the tab
    // shown, so it sends nothing here and sends 100 after the change of tab.
    auto s = open({{1, 1}, {100, 2}});
    boot.forget();
    ASSERT_TRUE(tap(s->content("claimAll")));
    EXPECT_TRUE(claimsSent().empty());
    EXPECT_FALSE(boot.anyHintShown());
    s->chengjiuTask();
    ASSERT_TRUE(tap(s->content("claimAll")));
    EXPECT_EQ(claimsSent(), (std::vector<int64_t>{100}));
}

struct ChestCase {
    int64_t liveness;
    std::array<bool, 4> boxes;
    // Per chest: 'c' claimed image, 'b' a button, 'x' the closed image.
    const char* look;
};

TEST_F(TasklLayerTest, ChestsShowTheirStateAndTheFillFollowsLiveness) {
    // 19 and 20 lie on either side of the first chest's threshold, 70 reaches the third chest but
    // not the fourth, and 100 reaches them all. A claimed flag counts before liveness, so 100 with
    // the first and third flags set gives "cbcb".
    const ChestCase cases[] = {
        {0, {}, "xxxx"},          {19, {}, "xxxx"},
        {20, {}, "bxxx"},         {70, {true, true, false, false}, "ccbx"},
        {100, {}, "bbbb"},        {100, {true, false, true, false}, "cbcb"},
        {120, {true, true, true, true}, "cccc"},
    };
    for (const ChestCase& c : cases) {
        auto s = open({{1, 1}}, c.liveness, c.boxes);
        ASSERT_NE(s, nullptr);
        for (int i = 1; i <= 4; ++i) {
            auto chest = s->chest(i);
            ASSERT_NE(chest, nullptr) << c.liveness << " chest " << i;
            std::string n = std::to_string(i);
            // Chests count from 1 and the string from 0: in "ccbx" chest 3 reads index 2, a
            // button.
            switch (c.look[i - 1]) {
            case 'c': EXPECT_EQ(imageOf(chest), "res/image/renwu/renwu_baoxiang" + n + "kong.png") << c.liveness << " " << i; break;
            case 'b': EXPECT_NE(std::dynamic_pointer_cast<engine::Button>(chest), nullptr) << c.liveness << " " << i; break;
            default: EXPECT_EQ(imageOf(chest), "res/image/renwu/renwu_baoxiang" + n + "bukeling.png") << c.liveness << " " << i;
            }
            // The chests stand 100 apart, so the fourth is at 480.
            EXPECT_FLOAT_EQ(chest->getPositionX(), 180.0f + float(i - 1) * 100.0f);
        }
        auto fill = s->content("strip")->getChildByName("fill");
        // The fill is not capped at 100: liveness 20 gives 0.15, 100 gives 0.75 and 120 gives 0.9.
        EXPECT_FLOAT_EQ(fill->getScaleX(), 0.75f * float(c.liveness) / 100.0f) << c.liveness;
        EXPECT_FLOAT_EQ(fill->getScaleY(), 0.75f);
        EXPECT_TRUE(boot.harness().findText(std::to_string(c.liveness))) << c.liveness;
    }
}

TEST_F(TasklLayerTest, AClaimedChestIsClaimedLocallyAndTheLastOneClearsTheTaskDot) {
    // Liveness 45 opens chests 1 and 2 but not 3, so chest 2 is the last one that can be claimed
    // today.
    auto s = open({{2, 2}}, 45);
    ASSERT_EQ(gameData.NEW_HONGDIAN.get(7), 1) << "the claimable task raised it";
    // Set by hand, so that its fall to false at the end can be seen.
    gameData.IS_LINGQULIBAO = true;
    ASSERT_TRUE(tap(s->chest(1)));
    EXPECT_EQ(native().calls.back().values, (Value::List{Value(1)}));
    EXPECT_EQ(native().calls.back().messageId, MSG_ID::protoGetDayTaskReward);
    deliver(MSG_ID::protoGetDayTaskReward, {1, 1});
    EXPECT_EQ(hintCount(453), 1u);
    // The chest number counts from 1 and the flags from 0, so chest 1 sets flag 0.
    EXPECT_TRUE(gameData.USER_MSG->mTaskBox[0]);
    EXPECT_EQ(imageOf(s->chest(1)), "res/image/renwu/renwu_baoxiang1kong.png");
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 1) << "chest 2 is still to claim";

    ASSERT_TRUE(tap(s->chest(2)));
    deliver(MSG_ID::protoGetDayTaskReward, {2, 1});
    // The dot follows the chests here: it falls when no chest within the present liveness is left,
    // although task 2 is still in state 2.
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 0) << "no chest left, even with a task to claim";
    EXPECT_FALSE(gameData.IS_LINGQULIBAO);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(8), 1) << "the tab dot is not the screen's";
}

TEST_F(TasklLayerTest, AFailedChestClaimChangesNothing) {
    auto s = open({{1, 1}}, 45);
    // The only task is in progress, so the dot is raised by hand to show that a failure leaves it
    // up.
    gameData.NEW_HONGDIAN.set(7, 1);
    s->getDayTaskBoxAward(1);
    auto before = s->msgLayer();
    deliver(MSG_ID::protoGetDayTaskReward, {1, 0});
    EXPECT_EQ(hintCount(454), 1u);
    EXPECT_EQ(hintCount(453), 0u);
    EXPECT_FALSE(gameData.USER_MSG->mTaskBox[0]);
    // Unlike a failed task claim, which rebuilds the list, a failed chest claim only gives its
    // hint.
    EXPECT_EQ(s->msgLayer(), before) << "no refresh";
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 1);
}

TEST_F(TasklLayerTest, AChestClaimedAlreadyIsRefusedLocally) {
    auto s = open({{1, 1}}, 45, {true, false, false, false});
    // A claimed chest is drawn as a plain image without a button, so the method is called directly
    // to reach its own check of the flag.
    s->getDayTaskBoxAward(1);
    EXPECT_EQ(hintCount(455), 1u);
    EXPECT_EQ(sends(MSG_ID::protoGetDayTaskReward), 0u);
}

TEST_F(TasklLayerTest, TheTabsShowTheirDotsAndLeaveTheFlags) {
    gameData.NEW_HONGDIAN.set(8, 1);
    auto s = open({{1, 2}, {100, 1}});
    auto dot = s->heroBtn()->getChildByTag(UITool::kRedPointTag);
    ASSERT_NE(dot, nullptr);
    EXPECT_FLOAT_EQ(dot->getPositionX(), TasklLayer::kTabDotX);
    EXPECT_FLOAT_EQ(dot->getPositionY(), TasklLayer::kTabDotY);
    EXPECT_EQ(s->soldierBtn()->getChildByTag(UITool::kRedPointTag), nullptr);
    // Looking at a tab does not count as dealing with it: flag 8 of the daily tab stays raised and
    // flag 9 of the growth tab stays down.
    s->chengjiuTask();
    s->dayTask();
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(8), 1);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(9), 0);
    // A push raises the growth dot; the tab shows it from the next build on.
    taskState(100, 2);
    EXPECT_EQ(s->soldierBtn()->getChildByTag(UITool::kRedPointTag), nullptr);
    s->UpdateTaskList();
    EXPECT_NE(s->soldierBtn()->getChildByTag(UITool::kRedPointTag), nullptr);
}

TEST_F(TasklLayerTest, AReplyAfterTheScreenWasReplacedRebuildsNothing) {
    auto s = open({{2, 2}}, 20);
    s->GetTaskReward(2);
    s->getDayTaskBoxAward(1);
    Global::instance().UIManager->openui("home");
    ASSERT_NE(home(), nullptr);
    // The test still holds the replaced screen, so its layer can be compared after the replies.
    auto before = s->msgLayer();
    taskState(2, 3);
    deliver(MSG_ID::protoUserEndTask, {2, 1});
    // The box push sets the flag in the mirror before the reply to the chest claim arrives, as the
    // state push does for a task.
    deliver(MSG_ID::protoUpdateBoxState, {1, true});
    deliver(MSG_ID::protoGetDayTaskReward, {1, 1});
    EXPECT_EQ(s->msgLayer(), before);
    EXPECT_NE(home(), nullptr) << "the home screen keeps the slot";
    // The mirror still learns what the replies say.
    EXPECT_TRUE(gameData.USER_MSG->mTaskBox[0]);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(7), 0);
}

}  // namespace
}  // namespace tasktest
