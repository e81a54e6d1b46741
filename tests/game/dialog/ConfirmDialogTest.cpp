// The confirm box and the touch guard: button placement by the order the buttons are set,
// replacing a button, the close button, the default closing behaviour, the text colour,
// the guide window it holds while on screen, the two class objects two path forms give,
// the guard's alpha and its wall against touches, and the window panels are built on. Also
// saves a picture of a confirm box over a touch guard with a hint rising above it.
#include <gtest/gtest.h>

#include "game/AppTestSupport.h"
#include "dialog/ConfirmDialog.h"
#include "dialog/DialogClass.h"
#include "dialog/HintLabelDialog.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "tools/ScreenKit.h"
#include "support/RenderHelpers.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

using engine::Vec2;

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        h_.run(engine::Scene::create());
    }
    std::shared_ptr<ConfirmDialog> show(std::shared_ptr<ConfirmDialog> box) {
        h_.scene()->addChild(box, 100);
        h_.step();
        return box;
    }
    engine::Harness h_;
};

TEST_F(Dialogs, ButtonsStandByTheOrderTheyWereSet) {
    struct Case {
        const char* order;
        std::optional<Vec2> yes, no;
    };
    const Case cases[] = {
        {"y", Vec2(384, 506), std::nullopt},
        {"n", std::nullopt, Vec2(384, 506)},
        {"ny", Vec2(484, 508), Vec2(284, 506)},
        {"yn", Vec2(484, 506), Vec2(284, 508)},
        {"yy", Vec2(384, 506), std::nullopt},
        {"nyy", Vec2(484, 508), Vec2(284, 506)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        auto box = ConfirmDialog::create(std::string("确定吗？"));
        for (const char* p = c.order; *p; ++p) *p == 'y' ? box->setYesbtn() : box->setNobtn();
        int yesButtons = 0;
        for (auto& child : box->getChildren()) yesButtons += child == box->yesButton();
        if (c.yes) {
            ASSERT_NE(box->yesButton(), nullptr);
            EXPECT_EQ(box->yesButton()->getPosition(), *c.yes);
            EXPECT_EQ(yesButtons, 1);
        } else {
            EXPECT_EQ(box->yesButton(), nullptr);
        }
        if (c.no) {
            ASSERT_NE(box->noButton(), nullptr);
            EXPECT_EQ(box->noButton()->getPosition(), *c.no);
        } else {
            EXPECT_EQ(box->noButton(), nullptr);
        }
    }
    // Replacing a button leaves one of its kind on the box.
    auto box = ConfirmDialog::create();
    box->setYesbtn();
    auto first = box->yesButton();
    box->setYesbtn();
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(Dialogs, DefaultButtonsCloseTheBoxAndACallbackReplacesThatWhole) {
    auto box = show(ConfirmDialog::create(std::string("删除？")));
    box->setNobtn();
    h_.step();
    ASSERT_TRUE(h_.tap(*box->noButton()));
    EXPECT_EQ(box->getParent(), nullptr);

    int phases = 0;
    box = show(ConfirmDialog::create(std::string("购买？")));
    box->removeBackBtn();
    EXPECT_EQ(box->backButton(), nullptr);
    box->setYesbtn([&phases](engine::Button&, engine::TouchPhase) { ++phases; });
    h_.step();
    ASSERT_TRUE(h_.tap(*box->yesButton()));
    EXPECT_EQ(phases, 2);  // began and ended
    EXPECT_NE(box->getParent(), nullptr);

    box = show(ConfirmDialog::create(std::string("关闭？")));
    ASSERT_NE(box->backButton(), nullptr);
    EXPECT_EQ(box->backButton()->getPosition(), ConfirmDialog::kCloseAt);
    ASSERT_TRUE(h_.tap(*box->backButton()));
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(Dialogs, TextIsBlackUnlessAColourIsGiven) {
    auto plain = ConfirmDialog::create(std::string("文字"));
    EXPECT_EQ(plain->message()->getTextColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(plain->message()->getDimensions(), engine::Size(330, 120));
    EXPECT_EQ(plain->message()->getPosition(), Vec2(220, 650));
    auto red = ConfirmDialog::create(std::string("文字"), engine::Color3B(255, 0, 0));
    EXPECT_EQ(red->message()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    auto node = engine::Node::create();
    node->setPosition(10, 20);
    auto withNode = ConfirmDialog::create(node);
    EXPECT_EQ(node->getParent(), withNode.get());
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_EQ(withNode->message(), nullptr);
}

TEST_F(Dialogs, ABoxOnScreenIsTheGuidesConfirmWindow) {
    auto& guide = GuideManager::instance();
    size_t depth = guide.WinINN.size();
    auto box = show(ConfirmDialog::create(std::string("?")));
    ASSERT_EQ(guide.WinINN.size(), depth + 1);
    EXPECT_EQ(guide.topWin(), WinID::AFFIRM_BOX);
    box->close();
    EXPECT_EQ(guide.WinINN.size(), depth);
}

TEST_F(Dialogs, TwoPathFormsGiveTwoClassObjectsThatBothMakeWorkingDialogs) {
    Global& g = Global::instance();
    auto dotted = g.LoadLua<DialogClass<ConfirmDialog>>("src.dialog.ConfirmDialog");
    auto withExtension = g.LoadLua<DialogClass<ConfirmDialog>>("src.dialog.ConfirmDialog.lua");
    ASSERT_TRUE(dotted && withExtension);
    EXPECT_NE(dotted, withExtension);
    EXPECT_EQ(dotted, g.LoadLua<DialogClass<ConfirmDialog>>("src.dialog.ConfirmDialog"));
    for (const auto& cls : {dotted, withExtension}) {
        auto box = show(cls->create(std::string("两种写法")));
        box->setYesbtn();
        h_.step();
        ASSERT_TRUE(h_.tap(*box->yesButton()));
        EXPECT_EQ(box->getParent(), nullptr);
    }
    auto guards = g.LoadLua<DialogClass<KillMessageDialog>>("src.dialog.KillMessageDialog.lua");
    ASSERT_TRUE(guards);
    EXPECT_NE(guards, g.LoadLua<DialogClass<KillMessageDialog>>("src.dialog.KillMessageDialog"));
}

TEST_F(Dialogs, TheTouchGuardIsAWallEvenWhenAlmostTransparent) {
    int taps = 0;
    auto below = UITool::createBut("res/image/conmmon_quedinganniu.png", "", 0,
                                   [&taps](engine::Button&, engine::TouchPhase phase) {
                                       if (phase == engine::TouchPhase::Ended) ++taps;
                                   });
    below->setPosition(200, 200);
    h_.scene()->addChild(below, 1);
    auto guard = KillMessageDialog::create();
    auto shade = std::dynamic_pointer_cast<engine::LayerColor>(guard->getChildByTag(KillMessageDialog::kShadeTag));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getFill(), engine::Color4B(1, 1, 1, 1));
    EXPECT_EQ(shade->getContentSize(), engine::Size(768, 1136));
    h_.scene()->addChild(guard, 2);
    auto above = UITool::createBut("res/image/conmmon_quedinganniu.png", "", 0,
                                   [&taps](engine::Button&, engine::TouchPhase phase) {
                                       if (phase == engine::TouchPhase::Ended) taps += 10;
                                   });
    above->setPosition(500, 500);
    h_.scene()->addChild(above, 3);
    h_.step();

    h_.tap(Vec2(200, 200));
    EXPECT_EQ(taps, 0);
    h_.tap(Vec2(500, 500));
    EXPECT_EQ(taps, 10);
    guard->removeFromParent();
    h_.tap(Vec2(200, 200));
    EXPECT_EQ(taps, 11);
}

TEST(DialogPicture, AConfirmBoxOverTheTouchGuardWithAHintRisingAboveIt) {
    apptest::bootRegistry();
    engine::Harness h(engine::BackendKind::Offscreen);
    auto scene = engine::Scene::create();
    auto backdrop = engine::LayerColor::create(engine::Color4B(60, 90, 140, 255), 768, 1136);
    scene->addChild(backdrop);
    auto label = UITool::createLabel("主界面", 40);
    label->setPosition(300, 900);
    scene->addChild(label);
    h.run(scene);
    scene->addChild(KillMessageDialog::create(0x88), 5);
    auto box = ConfirmDialog::create(std::string("确定要花费100钻石解锁这位英雄吗？"));
    box->setNobtn();
    box->setYesbtn();
    scene->addChild(box, 100);
    DialogTool::hintByStr("金币不足,请购买");
    h.step();
    h.advance(0.3f);

    engine::Image frame;
    ASSERT_TRUE(h.captureFrame(frame));
    // The backdrop shows through the scene's guard and the box's own, each of which keeps
    // a little under half of what lies beneath: (60, 90, 140) comes out near a fifth.
    EXPECT_TRUE(testsupport::near(testsupport::canvasPixel(frame, 20, 20), engine::Color4B(13, 20, 30, 255), 3))
        << "a corner far from the box";
    // Each text draws inside its own box and nowhere else: the hint (on its plate, a
    // margin round its box) over the box, the question on it and the label of the screen
    // below, dimmed but not hidden.
    for (const char* text : {"金币不足,请购买", "确定要花费100钻石解锁这位英雄吗？", "主界面"}) {
        SCOPED_TRACE(text);
        auto shown = h.findText(text);
        ASSERT_TRUE(shown.has_value());
        engine::Rect box = shown->node->getWorldBoundingBox();
        if (std::string(text) == "金币不足,请购买") {
            engine::Size pad = HintLabelDialog::kPlatePadding;
            box = engine::Rect(box.minX() - pad.width, box.minY() - pad.height, box.size.width + 2 * pad.width,
                               box.size.height + 2 * pad.height);
        }
        auto f = testsupport::footprintOf(h, const_cast<engine::Node&>(*shown->node), &box);
        EXPECT_GT(f.inside, 30);
        EXPECT_EQ(f.outside, 0);
    }
}

}  // namespace

// The window most panels and popups are built on: its close button answers to the name
// the screen gives it and takes the panel off, and only a window with a title gets the
// title plate.
TEST_F(Dialogs, AWindowHasItsNamedCornerCloseAndATitlePlateOnlyWithATitle) {
    struct Case {
        const char* title;
        const char* closeName;
        size_t labels;
    } cases[] = {{"邮件", "close", 1}, {"", "corner", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeName);
        auto panel = engine::Node::create();
        h_.scene()->addChild(panel, 5);
        float top = DialogTool::addWindow(panel, 600, 400, c.title, kit::removeWhenAlive(panel), 30, c.closeName);
        h_.step();
        EXPECT_EQ(top, UITool::windowTop(400));
        size_t labels = 0;
        for (const auto& child : panel->getChildren()) labels += std::dynamic_pointer_cast<engine::Label>(child) != nullptr;
        EXPECT_EQ(labels, c.labels);
        auto close = std::dynamic_pointer_cast<engine::Button>(panel->getChildByName(c.closeName));
        ASSERT_NE(close, nullptr);
        EXPECT_GT(close->getPosition().x, 384.0f);
        EXPECT_LT(close->getPosition().x, 384.0f + 300);
        ASSERT_TRUE(h_.tap(*close));
        EXPECT_EQ(panel->getParent(), nullptr) << "the close button left the window up";
    }
}
