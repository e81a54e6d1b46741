// The guide manager: its window stack and pause count, when a step shows, how completing
// chains into the next step, the progress kept per role, the screens a stored step
// reopens, the end of the table, and the level rule.
#include "game/guide/GuideFixture.h"

#include "engine/Director.h"

namespace guidetest {
namespace {

using namespace WinID;

TEST_F(GuideTest, WindowStackAndPauseCountFollowTheirOperations) {
    struct Op {
        char kind;  // '+' push, '-' pop, 'p' pause, 'r' resume
        int win;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<int> stack;
        int pauses;
    };
    const std::vector<Case> cases = {
        {"a pop takes the lowest equal entry", {{'+', MainCity}, {'+', ZHENRONG}, {'+', MainCity}, {'-', MainCity}},
         {ZHENRONG, MainCity}, 0},
        {"a pop of an absent id changes nothing", {{'+', COMBAT}, {'-', BUZHEN}}, {COMBAT}, 0},
        {"two confirm boxes stack", {{'+', BUZHEN}, {'+', AFFIRM_BOX}, {'+', AFFIRM_BOX}, {'-', AFFIRM_BOX}},
         {BUZHEN, AFFIRM_BOX}, 0},
        {"pauses add up", {{'p', 0}, {'p', 0}, {'p', 0}}, {}, 3},
        {"one resume lifts every pause", {{'p', 0}, {'p', 0}, {'r', 0}}, {}, 0},
        {"a pause after a resume counts again", {{'p', 0}, {'r', 0}, {'p', 0}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.WinINN.clear();
        g.winNumber = 0;
        g.bPause = 0;
        for (const Op& op : c.ops) {
            if (op.kind == '+') g.pushWin(op.win);
            if (op.kind == '-') g.popWin(op.win);
            if (op.kind == 'p') g.pause();
            if (op.kind == 'r') g.resume();
        }
        EXPECT_EQ(g.WinINN, c.stack);
        EXPECT_EQ(g.winNumber, int(c.stack.size()));
        EXPECT_EQ(g.bPause, c.pauses);
    }
    g.WinINN.clear();
    g.winNumber = 0;
    g.bPause = 0;
}

TEST_F(GuideTest, AStepShowsOnlyWhileItsWindowIsOnTopAndNothingPausesIt) {
    enterAs(10);  // above level 1: the guide stays closed until the test opens it
    ASSERT_EQ(g.topWin(), MainCity);
    openAt(6);  // a dialogue of the line-up screen
    EXPECT_EQ(g.shownLayer(), nullptr);
    EXPECT_FALSE(g.isNoviceGuide());

    g.pause();
    g.pushWin(ZHENRONG);
    EXPECT_EQ(g.shownLayer(), nullptr) << "paused";
    g.resume();
    ASSERT_NE(hintLayer(), nullptr);
    EXPECT_TRUE(g.isNoviceGuide());
    EXPECT_EQ(hintLayer()->getLocalZOrder(), 100);
    EXPECT_EQ(hintLayer()->getParent(), scene());

    // A second try while one is shown adds nothing.
    g.guide();
    g.pushWin(ZHENRONG);
    EXPECT_EQ(overlaysOnScene(), 1u);
    g.popWin(ZHENRONG);
    g.popWin(ZHENRONG);
}

TEST_F(GuideTest, CompletingAStepShowsTheNextAtOnceWhenItsWindowIsAlreadyOnTop) {
    enterAs(10, "连步");
    g.pushWin(COMBAT);
    openAt(1);
    ASSERT_NE(hintLayer(), nullptr);
    // Nine lines: line 1 at once, eight taps for the rest, the ninth tap completes.
    for (int tap = 1; tap <= 8; ++tap) {
        tapAt(700, 1000);
        ASSERT_EQ(g.guiPlan, 1) << "tap " << tap;
        EXPECT_EQ(hintLayer()->index, size_t(tap + 1));
    }
    tapAt(700, 1000);
    EXPECT_EQ(g.guiPlan, 2);
    EXPECT_EQ(storedStep("连步"), 2);
    ASSERT_NE(clickLayer(), nullptr);
    EXPECT_EQ(clickLayer()->cp, engine::Vec2(383, 538));
    EXPECT_EQ(overlaysOnScene(), 1u);

    tapAt(383, 538);
    ASSERT_NE(clickLayer(), nullptr);
    EXPECT_EQ(clickLayer()->cp, engine::Vec2(383, 202));
    tapAt(383, 202);
    // Step 4 belongs to the home screen, which the battle window still covers.
    EXPECT_EQ(g.guiPlan, 4);
    EXPECT_EQ(g.shownLayer(), nullptr);
    EXPECT_FALSE(g.isNoviceGuide());
    g.popWin(COMBAT);
    EXPECT_NE(hintLayer(), nullptr);
}

TEST_F(GuideTest, ProgressIsKeptPerRoleAndReopensTheScreensOfTheStoredStep) {
    struct Case {
        int stored;
        int plan;              // the step in memory after opening
        const char* mainSlot;  // the screen in the main slot afterwards
        bool editor;           // the formation editor opened over it
    };
    const std::vector<Case> cases = {
        {4, 4, "HomeLayer", false},          // the home screen's own step
        {6, 6, "CombatArrayLayer", false},   // the line-up screen
        {17, 17, "CombatArrayLayer", true},  // the formation editor
        {15, 14, "CombatArrayLayer", true},  // a confirm box: back to the step that opens it
        {29, 1, "HomeLayer", false},         // finished: the guide ends at once
        {40, 1, "HomeLayer", false},         // beyond the table
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        std::string role = "旅人" + std::to_string(++n);
        storeStep(role, c.stored);
        resetPerAccountState();  // as every login does
        enterAs(1, role);
        EXPECT_EQ(g.guiPlan, c.plan);
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u) << "no scripted battle";
        auto slot = mainSlot();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), c.mainSlot);
        EXPECT_EQ(sceneChild("BuZhenLayer") != nullptr, c.editor);
        EXPECT_EQ(storedStep(role), c.stored) << "opening stores nothing";
        EXPECT_EQ(g.bGuide, c.stored <= 28);
    }
    // A role never seen on this device starts at the beginning.
    resetPerAccountState();
    enterAs(1, "新来的");
    EXPECT_EQ(g.guiPlan, 1);
}

TEST_F(GuideTest, CompletingTheLastStepStoresTwentyNineAndEndsTheGuide) {
    enterAs(10, "老兵");
    g.pushWin(ZHENRONG);
    openAt(28);
    ASSERT_NE(clickLayer(), nullptr);
    engine::Vec2 at = clickLayer()->cp;
    tapAt(at.x, at.y);
    EXPECT_EQ(storedStep("老兵"), 29);
    EXPECT_EQ(g.guiPlan, 1);
    EXPECT_FALSE(g.bGuide);
    EXPECT_EQ(g.GUIDE_INFO, nullptr);
    g.guide();
    g.pushWin(COMBAT);
    EXPECT_EQ(g.shownLayer(), nullptr);
    g.popWin(COMBAT);
    g.popWin(ZHENRONG);
}

TEST_F(GuideTest, AnOverlayWhoseBuildingFinishesItsStepIsNotShown) {
    enterAs(10, "空话");
    GuideStep empty;
    empty.id = 1;
    empty._type = GuideType::DIALOGUE;
    empty.winId = MainCity;
    GuideStep spoken = empty;
    spoken.id = 2;
    spoken.chars = {DialogueLine{engine::Vec2(384, 568), "你好", std::nullopt, 0}};
    const std::vector<GuideStep> table = {empty, spoken};
    openAt(1, &table);
    EXPECT_EQ(g.guiPlan, 2);
    EXPECT_EQ(storedStep("空话"), 2);
    ASSERT_NE(hintLayer(), nullptr);
    EXPECT_EQ(hintLayer()->info.id, 2);
    EXPECT_EQ(overlaysOnScene(), 1u);
}

// Only a leader of level 1 is led: a higher leader gets neither the battle nor a step,
// whatever is stored for it, though its stored step is still read.
TEST_F(GuideTest, OnlyALevelOneLeaderGetsTheGuideAndItsBattle) {
    for (int64_t level : {2, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        resetPerAccountState();
        storeStep("高手", 4);
        enterAs(level, "高手");
        EXPECT_FALSE(g.IS_OPEN);
        EXPECT_EQ(g.guiPlan, 4);
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
        EXPECT_EQ(g.shownLayer(), nullptr);
        boot.step(3);
        EXPECT_EQ(g.shownLayer(), nullptr);
        EXPECT_EQ(g.bPause, 0);
    }
    resetPerAccountState();
    enterAs(1, "新兵");
    EXPECT_TRUE(g.IS_OPEN);
    EXPECT_EQ(COMBAT_DATA.combat_type, CombatType::GuideBattle);
    EXPECT_EQ(g.bPause, 1);
    boot.step();
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 2u) << "the scripted battle is pushed";
}

}  // namespace
}  // namespace guidetest
