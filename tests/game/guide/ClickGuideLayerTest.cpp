// The click overlay: the cut-out's inside test at its edges, which touches it claims,
// swallows or passes to a button under or outside the cut-out, the step completed before
// the button beneath acts, the wait cover that keeps a covered button's step waiting, the
// disconnect dialog it steps aside for, the fitting of anchored points, and the confirm
// box's yes button on the guide's point.
#include "game/guide/GuideFixture.h"

#include "dialog/ConfirmDialog.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "manager/ScreenAdapterManager.h"
#include "net/WaitDialog.h"

namespace guidetest {
namespace {

constexpr int kTestWindow = 77;

class ClickGuideTest : public GuideTest {
protected:
    // A plain scene with one button under the cut-out at (300, 400) and one far outside
    // at (600, 900); the guide stands at a click step on the first.
    void SetUp() override {
        GuideTest::SetUp();
        auto s = engine::Scene::create();
        under = addButton(*s, engine::Vec2(300, 400), underLog);
        outside = addButton(*s, engine::Vec2(600, 900), outsideLog);
        boot.harness().run(s);
        boot.step();
        GuideStep step;
        step.id = 1;
        step._type = GuideType::CLICK;
        step.winId = kTestWindow;
        step.IMG = "res/image/conmmon_wupinkuang1.png";
        step.CP = engine::Vec2(300, 400);
        GuideStep next = step;
        next.id = 2;
        next.CP = engine::Vec2(600, 900);
        table = {step, next};
        g.pushWin(kTestWindow);
        openAt(1, &table);
        ASSERT_NE(clickLayer(), nullptr);
    }
    void TearDown() override {
        remove_wait_dialog();
        g.popWin(kTestWindow);
        GuideTest::TearDown();
    }

    engine::ButtonPtr addButton(engine::Scene& s, engine::Vec2 at, std::vector<std::string>& log) {
        auto b = engine::Button::create("res/image/conmmon_quedinganniu.png");
        b->setPosition(at);
        b->setCallback([this, &log](engine::Button&, engine::TouchPhase phase) {
            if (phase == engine::TouchPhase::Began) log.push_back("began");
            // What the guide had done when the button acted.
            if (phase == engine::TouchPhase::Ended) log.push_back("ended at step " + std::to_string(g.guiPlan));
            if (phase == engine::TouchPhase::Cancelled) log.push_back("cancelled");
        });
        s.addChild(b);
        return b;
    }

    std::vector<GuideStep> table;
    engine::ButtonPtr under, outside;
    std::vector<std::string> underLog, outsideLog;
};

TEST_F(ClickGuideTest, TheCutOutIsTheImageRectangleAroundThePointEdgesIncluded) {
    auto layer = clickLayer();
    float w = layer->size.width, h = layer->size.height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    engine::Size image = engine::Sprite::create("res/image/conmmon_wupinkuang1.png")->getContentSize();
    EXPECT_EQ(layer->size, image) << "no scale set: the image's own size";
    const float x0 = 300 - w / 2, x1 = 300 + w / 2, y0 = 400 - h / 2, y1 = 400 + h / 2;
    struct Case {
        float x, y;
        bool inside;
    };
    const std::vector<Case> cases = {
        {300, 400, true}, {x0, y0, true},          {x1, y1, true},         {x0, y1, true},
        {x1, 400, true},  {x0 - 0.5f, 400, false}, {x1 + 0.5f, 400, false}, {300, y0 - 0.5f, false},
        {300, y1 + 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(layer->inside(engine::Vec2(c.x, c.y)), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(layer->cutout(), engine::Rect(x0, y0, w, h));
}

TEST_F(ClickGuideTest, ATapInsideCompletesTheStepBeforeTheButtonBeneathActs) {
    tapAt(300, 400);
    EXPECT_EQ(underLog, (std::vector<std::string>{"began", "ended at step 2"}));
    EXPECT_EQ(g.guiPlan, 2);
    // The next step's overlay came up at once and cuts out the other button.
    ASSERT_NE(clickLayer(), nullptr);
    EXPECT_EQ(clickLayer()->cp, engine::Vec2(600, 900));
    EXPECT_EQ(overlaysOnScene(), 1u);
}

TEST_F(ClickGuideTest, TouchesBeginningOutsideAreSwallowedWhole) {
    struct Case {
        const char* name;
        engine::Vec2 from, to;
    };
    const std::vector<Case> cases = {
        {"a tap on the button outside", {600, 900}, {600, 900}},
        {"a drag from outside into the cut-out", {600, 900}, {300, 400}},
        {"a tap on bare darkness", {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot.harness().press(c.from);
        boot.step();
        boot.harness().move(c.to);
        boot.step();
        boot.harness().release(c.to);
        boot.step();
        EXPECT_TRUE(outsideLog.empty());
        EXPECT_TRUE(underLog.empty());
        EXPECT_EQ(g.guiPlan, 1);
    }
}

TEST_F(ClickGuideTest, ATouchFromInsideEndingOutsideCompletesNothingAndReachesTheButtonAsUsual) {
    boot.harness().press(engine::Vec2(300, 400));
    boot.step();
    boot.harness().move(engine::Vec2(300, 700));
    boot.step();
    boot.harness().release(engine::Vec2(300, 700));
    boot.step();
    EXPECT_EQ(g.guiPlan, 1);
    ASSERT_FALSE(underLog.empty());
    EXPECT_EQ(underLog.front(), "began");
    EXPECT_EQ(std::count(underLog.begin(), underLog.end(), "ended at step 2"), 0);
    EXPECT_NE(clickLayer(), nullptr);
}

TEST_F(ClickGuideTest, WhileTheWaitCoverIsUpTheStepWaitsForTheButtonItCovers) {
    add_wait_dialog();
    boot.step();
    tapAt(300, 400);
    EXPECT_TRUE(underLog.empty()) << "the cover took the touch";
    EXPECT_EQ(g.guiPlan, 1);
    remove_wait_dialog();
    boot.step();
    tapAt(300, 400);
    EXPECT_EQ(g.guiPlan, 2);
    EXPECT_EQ(underLog.back(), "ended at step 2");
}

// The target opened a window over the step's own (an unlock confirm after a failed
// purchase): that window works as usual and the step waits until its own is back on top.
TEST_F(ClickGuideTest, AWindowOverTheStepsOwnTakesTouchesAndTheStepWaits) {
    g.pushWin(WinID::AFFIRM_BOX);
    tapAt(600, 900);
    EXPECT_EQ(outsideLog, (std::vector<std::string>{"began", "ended at step 1"}));
    tapAt(300, 400);
    EXPECT_EQ(g.guiPlan, 1);
    g.popWin(WinID::AFFIRM_BOX);
    tapAt(300, 400);
    EXPECT_EQ(g.guiPlan, 2);
}

TEST_F(ClickGuideTest, TheDisconnectDialogIsNeverHiddenBehindAnOverlay) {
    Global::instance().UIManager->openui("OnDisconnect");
    boot.step();
    auto dialog = std::dynamic_pointer_cast<ConfirmDialog>(scene()->getChildByTag(UIManager::kDisconnectTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->getLocalZOrder(), clickLayer()->getLocalZOrder());
    EXPECT_FALSE(clickLayer()->isVisible());
    // Its button lies outside the cut-out, yet it works: back to the login.
    ASSERT_TRUE(tap(dialog->yesButton()));
    boot.step(2);
    EXPECT_EQ(boot.sceneName(), "SplashScene");
    EXPECT_EQ(g.shownLayer(), nullptr);
    EXPECT_FALSE(g.isNoviceGuide());
}

TEST_F(ClickGuideTest, AnAnchoredPointIsMovedByTheFittingOffsetsAndAPlainOneIsNot) {
    auto fit = Global::instance().ADcp;
    ASSERT_NE(fit, nullptr);
    double keepDY = fit->DY;
    fit->DY = 40;
    struct Case {
        GuideAnchor anchor;
        engine::Vec2 expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {331, 53}},
        {engine::Vec2(0, 1), {331, 93}},    // the bottom menu: up from the bottom edge
        {engine::Vec2(0, -1), {331, 13}},   // top-anchored: down from the top edge
    };
    for (const Case& c : cases) {
        GuideStep s = table[0];
        s.CP = engine::Vec2(331, 53);
        s.ADT = c.anchor;
        EXPECT_EQ(ClickGuideLayer::create(s)->cp, c.expected);
    }
    fit->DY = keepDY;
}

// The unlock confirm sets its cancel button first, so its yes button stands on the
// guide's point of steps 15, 20 and 24.
TEST(ConfirmDialogGuidePoint, YesStandsOnTheGuidePointWhenCancelIsSetFirst) {
    herogrid::test::GameBoot boot;
    auto box = ConfirmDialog::create(std::string("你确定花费40000金币购买该英雄？"));
    box->setNobtn();
    box->setYesbtn();
    EXPECT_EQ(box->yesButton()->getPosition(), engine::Vec2(484, 508));
    EXPECT_EQ(box->yesButton()->getPosition(), GuideInfo()[14].CP);
}

}  // namespace
}  // namespace guidetest
