// The hint layer: one label's rise and fade as a table of moments, texts joining an open
// layer 0.2 s after their request (together when asked in one frame), the layer leaving
// when its last text is done, and the codes: none or 0 shows nothing, a known code shows
// its text in red, an unknown one a fallback naming the code; a text too long for one
// line breaks into lines on the canvas.
#include <gtest/gtest.h>

#include "game/AppTestSupport.h"
#include "commonData/GameData.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

class Hints : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        h_.run(engine::Scene::create());
    }
    std::shared_ptr<HintLabelDialog> layer() {
        return std::static_pointer_cast<HintLabelDialog>(gameData.HINT_ERROR_LAYER.lock());
    }
    std::vector<engine::LabelPtr> labels() {
        std::vector<engine::LabelPtr> out;
        if (auto l = layer())
            for (auto& c : l->getChildren())
                if (auto label = std::dynamic_pointer_cast<engine::Label>(c)) out.push_back(label);
        return out;
    }
    engine::Harness h_;
};

TEST_F(Hints, OneLabelRisesAndFadesOnItsTimetable) {
    struct Moment {
        float at;  // seconds after the text is shown
        float y;
        int opacity;
    };
    const Moment table[] = {
        {0.0f, 620, 150}, {0.2f, 660, 202}, {0.4f, 700, 255}, {0.5f, 700, 255}, {0.6f, 700, 255}, {0.7f, 710, 128},
    };
    ASSERT_FALSE(DialogTool::hintByStr("获得金币"));
    auto open = layer();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getLocalZOrder(), HintLabelDialog::kDepth);
    h_.step();  // the actions start
    float now = 0;
    for (const Moment& m : table) {
        SCOPED_TRACE(m.at);
        h_.advance(m.at - now);
        now = m.at;
        auto shown = labels();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0]->getPositionX(), 384, 0.01);
        EXPECT_NEAR(shown[0]->getPositionY(), m.y, 4);
        EXPECT_NEAR(shown[0]->getOpacity(), m.opacity, 6);
    }
    h_.advance(0.05f);
    EXPECT_EQ(labels().size(), 1u);
    h_.advance(0.07f);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(open->getParent(), nullptr);
}

TEST_F(Hints, TextsJoinTheOpenLayerAFifthOfASecondAfterTheirRequest) {
    DialogTool::hintByStr("第一条");
    DialogTool::hintByStr("第二条");
    auto open = layer();
    h_.step();
    EXPECT_EQ(labels().size(), 1u);
    EXPECT_EQ(open->pending(), 2);
    h_.advance(0.25f);
    auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    // The second starts a line under where the first did.
    EXPECT_NEAR(shown[1]->getPositionY(), 620 - HintLabelDialog::kLineStep + 80 * 0.05f / 0.4f, 5);
    EXPECT_GT(shown[0]->getPositionY(), shown[1]->getPositionY());

    // Three in one frame on the open layer appear together, stacked a line apart under
    // the lowest text still rising, each on its own plate, outlined.
    DialogTool::hintByStr("甲");
    DialogTool::hintByStr("乙");
    DialogTool::hintByStr("丙");
    EXPECT_EQ(layer(), open);
    h_.advance(0.22f);
    shown = labels();
    ASSERT_GE(shown.size(), 4u);
    size_t n = shown.size();
    for (size_t i = n - 3; i < n; ++i) {
        SCOPED_TRACE(shown[i]->getString());
        EXPECT_EQ(shown[i]->getPositionX(), shown[i - 1]->getPositionX());
        if (i > n - 3) {
            EXPECT_NEAR(shown[i - 1]->getPositionY() - shown[i]->getPositionY(), HintLabelDialog::kLineStep, 3);
        }
        EXPECT_FALSE(shown[i]->getBoundingBox().intersects(shown[i - 1]->getBoundingBox()));
        EXPECT_GT(shown[i]->getOutlineSize(), 0);
        EXPECT_EQ(shown[i]->getChildrenCount(), 1u);
    }
    // Rising alike, no text ever reaches the one above it.
    for (int frame = 0; frame < 40; ++frame) {
        h_.step();
        auto now = labels();
        for (size_t i = 1; i < now.size(); ++i)
            EXPECT_FALSE(now[i]->getBoundingBox().intersects(now[i - 1]->getBoundingBox()))
                << now[i]->getString() << " reaches " << now[i - 1]->getString() << " at frame " << frame;
    }
    // The layer lasts until the last texts have run their 0.8 s, which began just now.
    h_.advance(0.7f - 40 * engine::Harness::kFrame);
    EXPECT_EQ(layer(), open);
    h_.advance(0.15f);
    EXPECT_EQ(layer(), nullptr);
}

TEST_F(Hints, CodesShowTheirTextsAndNoCodeShowsNothing) {
    EXPECT_TRUE(DialogTool::hint(std::nullopt));
    EXPECT_TRUE(DialogTool::hint(0));
    EXPECT_EQ(layer(), nullptr);

    EXPECT_FALSE(DialogTool::hint(120));
    h_.step();
    auto shown = labels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getString(), "钻石不足,请充值");
    EXPECT_EQ(shown[0]->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(shown[0]->getFontSize(), 30);

    // A code the table lacks still says something, naming the code.
    EXPECT_FALSE(DialogTool::hint(987654));
    h_.advance(0.25f);
    EXPECT_TRUE(h_.hasTextContaining("987654"));
}

// The longest texts of the table (a sweep refused for the day's limit) would run off
// both edges on one line: they break into centred lines within the canvas, and a short
// text keeps its one line.
TEST_F(Hints, ALongTextBreaksIntoLinesThatStayOnTheCanvas) {
    EXPECT_FALSE(DialogTool::hint(120));
    EXPECT_FALSE(DialogTool::hint(151));
    h_.advance(0.25f);
    auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    const engine::Size oneLine = shown[0]->getContentSize();
    EXPECT_LT(oneLine.width, HintLabelDialog::kWrapWidth);
    const engine::Size wrapped = shown[1]->getContentSize();
    EXPECT_LE(wrapped.width, HintLabelDialog::kWrapWidth);
    EXPECT_GT(wrapped.height, 1.5f * oneLine.height) << "two lines at least";
    EXPECT_EQ(shown[1]->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_NEAR(shown[1]->getPositionX(), 384, 0.01);
}

TEST_F(Hints, ACoveredSceneKeepsItsLayerAndTheCoveringSceneGetsItsOwn) {
    DialogTool::hintByStr("主场景");
    auto first = layer();
    engine::Director::instance().pushScene(engine::Scene::create());
    h_.step();
    EXPECT_EQ(layer(), nullptr);
    DialogTool::hintByStr("战斗中");
    EXPECT_NE(layer(), first);
    EXPECT_NE(layer(), nullptr);
}

}  // namespace
