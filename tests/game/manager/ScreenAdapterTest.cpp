// Screen fitting: the margins and the fit chosen for screens of several shapes, and the
// way points move toward the centre or by the signs of a direction pair.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/testing/Harness.h"
#include "manager/ScreenAdapterManager.h"

namespace {

using engine::ResolutionPolicy;
using engine::Vec2;

struct Shape {
    // For the reader of the table. The test names use the index instead, since GoogleTest does not
    // accept spaces in them.
    const char* what;
    engine::Size frame;
    double dx;
    double dy;
    ResolutionPolicy fit;
};

class Fitting : public ::testing::TestWithParam<Shape> {};

TEST_P(Fitting, MarginsAndFitFollowTheScreensShape) {
    const Shape& s = GetParam();
    // Must come before the manager is initialised, because it sets up the screen size that the fit
    // is worked out from.
    engine::Harness h(engine::BackendKind::Null, s.frame);
    ScreenAdapterManager adcp;
    adcp.initScreenAdapterManager();
    EXPECT_NEAR(adcp.DX, s.dx, 0.01);
    EXPECT_NEAR(adcp.DY, s.dy, 0.01);
    EXPECT_EQ(engine::Director::instance().getResolutionPolicy(), s.fit);
}

// The expected numbers are half of what a no-border fit cuts off the 768 by 1136 canvas. At 900 by
// 1600 the height decides the scale, 639 of the 768 units stay visible, and (768 - 639) / 2 =
// 64.5. At 1600 by 900 the width decides, 432 of 1136 stay, and (1136 - 432) / 2 = 352. A
// long-to-short ratio outside 1.4 to 1.8 switches to show-all with nothing to correct.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Fitting,
    ::testing::Values(Shape{"9 by 16", {900, 1600}, 64.5, 0, ResolutionPolicy::NoBorder},
                      Shape{"2 by 3", {800, 1200}, 5.333, 0, ResolutionPolicy::NoBorder},
                      Shape{"20 by 29", {1000, 1450}, 0, 11.2, ResolutionPolicy::NoBorder},
                      Shape{"the canvas itself", {768, 1136}, 0, 0, ResolutionPolicy::NoBorder},
                      Shape{"3 by 4, squarer than 1.4", {900, 1200}, 0, 0, ResolutionPolicy::ShowAll},
                      Shape{"9 by 19.5, longer than 1.8", {900, 1950}, 0, 0, ResolutionPolicy::ShowAll},
                      Shape{"landscape 16 by 9, long side 1.78", {1600, 900}, 0, 352, ResolutionPolicy::NoBorder}),
    [](const ::testing::TestParamInfo<Shape>& info) { return "shape" + std::to_string(info.index); });

TEST(FitPoint, MovesTowardTheCentreOrBySign) {
    ScreenAdapterManager a;
    // Set by hand, without initialising, so the arithmetic is tested apart from any screen.
    a.DX = 64.5;
    a.DY = 11.2;
    struct Case {
        const char* op;
        Vec2 in;
        ScreenAdapterManager::Direction dir;
        Vec2 out;
    };
    // Without a direction a coordinate moves toward the centre (384, 568): 700 becomes 700 - 64.5
    // = 635.5, and a point on the centre stays. With one, only the sign counts, so (-3, 2) acts as
    // (-1, 1). A zero differs by operation: fitPoint leaves that axis alone, while fitPointX and
    // fitPointY fall back to the centre rule, which is why (5, 0) still takes y from 1075 to
    // 1063.8.
    const Case cases[] = {
        {"fitPoint", {700, 1109}, std::nullopt, {635.5f, 1097.8f}},
        {"fitPoint", {331, 53}, Vec2(0, 1), {331, 64.2f}},
        {"fitPoint", {100, 5}, Vec2(0, 1), {100, 16.2f}},
        {"fitPoint", {384, 568}, std::nullopt, {384, 568}},
        {"fitPoint", {100, 1000}, Vec2(1, -1), {164.5f, 988.8f}},
        {"fitPoint", {700, 50}, Vec2(-3, 2), {635.5f, 61.2f}},
        {"fitPointX", {100, 5}, Vec2(0, 1), {164.5f, 5}},
        {"fitPointX", {700, 5}, std::nullopt, {635.5f, 5}},
        {"fitPointX", {700, 5}, Vec2(1, 0), {764.5f, 5}},
        {"fitPointY", {331, 53}, Vec2(0, 1), {331, 64.2f}},
        {"fitPointY", {331, 1075}, Vec2(0, -1), {331, 1063.8f}},
        {"fitPointY", {331, 1075}, Vec2(5, 0), {331, 1063.8f}},
        {"fitPointY", {331, 568}, std::nullopt, {331, 568}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.in.x) + "," + std::to_string(c.in.y));
        std::string op = c.op;
        Vec2 out = op == "fitPoint"    ? a.fitPoint(c.in.x, c.in.y, c.dir)
                   : op == "fitPointX" ? a.fitPointX(c.in.x, c.in.y, c.dir)
                                       : a.fitPointY(c.in.x, c.in.y, c.dir);
        EXPECT_NEAR(out.x, c.out.x, 0.01);
        EXPECT_NEAR(out.y, c.out.y, 0.01);
    }
    // After the switch to show-all every operation returns its input.
    ScreenAdapterManager none;
    // A manager that was never initialised stands in for that state. The comparison is exact
    // because the input must come back unchanged, not merely close.
    EXPECT_EQ(none.fitPoint(700, 1109), Vec2(700, 1109));
    EXPECT_EQ(none.fitPointY(331, 53, Vec2(0, 1)), Vec2(331, 53));
}

}  // namespace
