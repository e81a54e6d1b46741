// The screen reader of the every-screen check: glyph boxes from the label's ink (not its
// box), widget titles read through their parts, clipping, and the four faults on a small
// fixture each, beside a fixture that reads well.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TextCheck.h"
#include "engine/ui/Scale9Sprite.h"
#include "support/RenderHelpers.h"

namespace {

using namespace engine;

// Each test starts with an empty running scene on a 768 by 1136 offscreen canvas and fills it
// through text() and plate(). The members are public because the build functions in
// EachFaultIsFound reach them through a plain TextCheckTest reference.
class TextCheckTest : public testing::Test {
public:
    TextCheckTest() : h_(BackendKind::Offscreen, Size(768, 1136)) {
        scene_ = Scene::create();
        h_.run(scene_);
    }

    // The position is the middle of the label's box: InkIsTheGlyphsNotTheBox relies on this when
    // it takes 200, half the box width, from 384.
    LabelPtr text(const std::string& s, Vec2 at, Color4B color = Color4B(255, 255, 255, 255)) {
        auto l = Label::create(s, "", 24);
        l->setTextColor(color);
        l->setPosition(at);
        scene_->addChild(l);
        return l;
    }
    // The rectangle is in canvas points with its origin at the lower left. What is added later
    // lies above, so a plate must come before the text it carries and after the text it hides.
    std::shared_ptr<LayerColor> plate(Rect r, Color4B fill) {
        auto p = LayerColor::create(fill, r.size.width, r.size.height);
        p->setPosition(r.origin);
        scene_->addChild(p);
        return p;
    }

    // Judges the scene as it stands at the moment of the call, so the fixture must be complete by
    // then.
    std::vector<TextFault> faults() { return checkRunningScene(h_).faults; }
    // Counts one kind and passes over the rest, so a fixture may show other faults beside the one
    // asked for.
    static int count(const std::vector<TextFault>& f, TextFault::Kind kind) {
        return int(std::count_if(f.begin(), f.end(), [&](const TextFault& x) { return x.kind == kind; }));
    }

    Harness h_;
    std::shared_ptr<Scene> scene_;
};

TEST_F(TextCheckTest, InkIsTheGlyphsNotTheBox) {
    auto l = text("一二三", Vec2(384, 568));
    l->setDimensions(400, 100);
    Rect ink = l->getInkRect();
    EXPECT_GT(ink.size.width, 50);
    EXPECT_LT(ink.size.width, 100) << "three glyphs of 24 points, not the 400-point box";
    EXPECT_LE(ink.maxY(), 100);
    // The y axis points up, so ink above 50 lies in the upper half of the 100-point box.
    EXPECT_GT(ink.minY(), 50) << "the lines keep to the top of the box";
    auto layout = readDrawnLayout(*scene_);
    ASSERT_EQ(layout.texts.size(), 1u);
    // The label gives its ink in its own space and the layout in canvas points. The box's left
    // edge, 384 - 200 = 184, is the shift between them.
    EXPECT_NEAR(layout.texts[0].ink.minX(), 384 - 200 + ink.minX(), 0.01);
}

TEST_F(TextCheckTest, AReadableFixtureHasNoFaults) {
    plate(Rect(0, 0, 768, 1136), Color4B(20, 20, 40, 255));
    text("标题", Vec2(384, 1000));
    text("第二行", Vec2(384, 950), Color4B(255, 255, 0, 255));
    // A faint text covered by a later picture does not show, and is not judged; nor is
    // one covered by another text's plate.
    text("看不见", Vec2(384, 500), Color4B(30, 30, 50, 255));
    // Spans 300 to 468 across and 450 to 550 up, centred on the faint text at (384, 500).
    plate(Rect(300, 450, 168, 100), Color4B(200, 200, 200, 255));
    text("下面", Vec2(384, 300), Color4B(30, 30, 50, 255));
    auto over = text("上面的字", Vec2(384, 300), Color4B(0, 0, 0, 255));
    auto shield = LayerColor::create(Color4B(255, 255, 255, 255), 200, 60);
    shield->setPosition(-50, -15);
    // With z -1 the shield is drawn under its own label's glyphs, yet still over the earlier label
    // at the same spot.
    over->addChild(shield, -1);
    EXPECT_TRUE(faults().empty());
}

TEST_F(TextCheckTest, EachFaultIsFound) {
    struct Case {
        const char* name;
        std::function<void(TextCheckTest&)> build;
        TextFault::Kind kind;
    };
    const Case cases[] = {
        {"off the canvas", [](TextCheckTest& t) { t.text("出界的文字", Vec2(10, 500)); }, TextFault::Kind::OffCanvas},
        {"overlap",
         [](TextCheckTest& t) {
             t.text("重叠一", Vec2(384, 500));
             t.text("重叠二", Vec2(394, 505));
         },
         TextFault::Kind::Overlap},
        {"white on cream",
         [](TextCheckTest& t) {
             t.plate(Rect(0, 0, 768, 1136), Color4B(240, 228, 200, 255));
             t.text("白字", Vec2(384, 500));
         },
         TextFault::Kind::LowContrast},
        {"too small",
         [](TextCheckTest& t) {
             auto l = t.text("小字", Vec2(384, 500));
             // 24 points at a quarter scale show as 6.
             l->setScale(0.25f);
         },
         TextFault::Kind::TooSmall},
        {"off its plate",
         [](TextCheckTest& t) {
             auto p = Scale9Sprite::create("res/missing-plate.png", Size(120, 60));
             // The plate is 120 points wide, and ten glyphs of 24 points need about twice that.
             p->setPosition(384, 500);
             t.scene_->addChild(p);
             t.text("一段远比底板宽的文字", Vec2(384, 500), Color4B(0, 0, 0, 255));
         },
         TextFault::Kind::OffPlate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts left from the case before could overlap or cover the new ones and change the
        // count.
        scene_->removeAllChildren();
        c.build(*this);
        auto f = faults();
        EXPECT_EQ(count(f, c.kind), 1);
    }
}

TEST_F(TextCheckTest, AnOutlineCarriesTheContrastAndAClipCutsTheBox) {
    plate(Rect(0, 0, 768, 1136), Color4B(240, 228, 200, 255));
    auto l = text("描边", Vec2(384, 500));
    // The same white on cream is a LowContrast fault in EachFaultIsFound, so the black outline is
    // what clears it here.
    l->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(count(faults(), TextFault::Kind::LowContrast), 0);

    // Half of a row scrolled out of its window: judged by the half that shows.
    scene_->removeAllChildren();
    plate(Rect(0, 0, 768, 1136), Color4B(20, 20, 40, 255));
    auto window = ClippingRectNode::create(Size(300, 100));
    window->setPosition(0, 0);
    scene_->addChild(window);
    auto row = Label::create("半截", "", 24);
    // The row's middle sits on the window's top edge at y = 100, so its upper half is clipped
    // away.
    row->setPosition(150, 100);
    window->addChild(row);
    auto layout = readDrawnLayout(*scene_);
    ASSERT_EQ(layout.texts.size(), 1u);
    // The extra hundredth leaves room for float rounding.
    EXPECT_LE(layout.texts[0].ink.maxY(), 100.01f);
}

}  // namespace
