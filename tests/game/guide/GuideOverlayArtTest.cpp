// The overlays drawn with the build's generated art: a click step leaves its target
// exactly as it was and darkens the rest, over the confirm box and at the line-up
// screen's and formation editor's points; a dialogue opens its bubble towards the
// middle. Each test keeps its frames in its own temp folder for whoever wants to look.
#include "game/guide/GuideFixture.h"

#include <iostream>

#include "dialog/ConfirmDialog.h"
#include "support/TempDir.h"

namespace guidetest {
namespace {

class GuideOverlayArtTest : public GuideTest {
protected:
    GuideOverlayArtTest() : GuideTest(withArt()) {}
    static herogrid::test::GameBoot::Options withArt() {
        herogrid::test::GameBoot::Options o;
        o.resourceRoot = HEROGRID_BUILD_DIR;
        o.backend = engine::BackendKind::Offscreen;
        return o;
    }

    engine::Image frame(const std::string& name) {
        boot.step();
        engine::Image image;
        EXPECT_TRUE(boot.harness().captureFrame(image));
        static const std::filesystem::path dir = herogrid::test::freshTempDir("guide-frames");
        std::filesystem::path path = dir / (name + ".png");
        if (image.savePng(path.string())) std::cout << "frame: " << path.string() << "\n";
        return image;
    }
    // The pixel under a canvas point (the window is the canvas, 1:1).
    static uint32_t at(const engine::Image& image, float x, float y) {
        return image.pixel(int(x), image.height - 1 - int(y));
    }
    static int brightness(uint32_t rgba) { return int((rgba >> 24) & 0xff) + int((rgba >> 16) & 0xff) + int((rgba >> 8) & 0xff); }

    // Inside the cut-out (away from the hand, which stands below right of the point) the
    // guided frame equals the plain one; well outside it every sampled pixel is darker
    // unless it was black already.
    void expectCutOut(const engine::Image& plain, const engine::Image& guided, engine::Vec2 point,
                      const std::vector<engine::Vec2>& outside) {
        for (engine::Vec2 d : {engine::Vec2(0, 0), engine::Vec2(-20, 10), engine::Vec2(-10, 15)})
            EXPECT_EQ(at(guided, point.x + d.x, point.y + d.y), at(plain, point.x + d.x, point.y + d.y))
                << "inside at " << point.x + d.x << "," << point.y + d.y;
        for (engine::Vec2 p : outside) {
            int before = brightness(at(plain, p.x, p.y)), after = brightness(at(guided, p.x, p.y));
            if (before > 30) {
                EXPECT_LT(after, before) << "outside at " << p.x << "," << p.y;
            }
        }
    }
};

TEST_F(GuideOverlayArtTest, OverTheConfirmBoxOnlyItsYesButtonShowsThrough) {
    enterAs(10, "看图");
    auto box = ConfirmDialog::create(std::string("你确定花费40000金币购买该英雄？"), engine::Color3B(255, 0, 0));
    box->setNobtn();
    box->setYesbtn();
    scene()->addChild(box, 100);
    ASSERT_EQ(g.topWin(), WinID::AFFIRM_BOX);
    engine::Image plain = frame("confirm_plain");
    openAt(15);
    ASSERT_NE(clickLayer(), nullptr);
    engine::Image guided = frame("confirm_step15");
    expectCutOut(plain, guided, engine::Vec2(484, 508), {{284, 506}, {384, 600}, {384, 1000}, {100, 100}});

    // The step before it, a dialogue on the same box.
    g.guideFinish();  // leave step 15 for the test's next picture
    box->removeFromParent();
    scene()->addChild(ConfirmDialog::create(std::string("你确定花费40000金币购买该英雄？")), 100);
    openAt(14);
    ASSERT_NE(hintLayer(), nullptr);
    frame("confirm_step14");
}

// The line-up screen and the formation editor stand in for themselves until they are
// built; the guide's points are fixed, so the overlays are checked against the points.
TEST_F(GuideOverlayArtTest, TheLineUpAndEditorStepsCutOutTheirFixedPoints) {
    enterAs(10, "看阵容");
    Global::instance().UIManager->openui("combatArray");
    boot.step();
    g.pushWin(WinID::ZHENRONG);
    for (int step : {8, 11}) {
        SCOPED_TRACE("step " + std::to_string(step));
        engine::Image plain = frame("lineup_plain");
        openAt(step);
        ASSERT_NE(clickLayer(), nullptr);
        engine::Vec2 point = clickLayer()->cp;
        EXPECT_EQ(point, GuideInfo()[size_t(step - 1)].CP) << "no fitting offset on the canvas's own shape";
        engine::Image guided = frame("lineup_step" + std::to_string(step));
        expectCutOut(plain, guided, point, {{384, 568}, {100, 100}, {700, 700}});
        clickLayer()->removeFromParent();
    }
    openAt(10);
    frame("lineup_step10");
    hintLayer()->removeFromParent();

    Global::instance().UIManager->openui("buZhen");
    boot.step();
    g.pushWin(WinID::BUZHEN);
    engine::Image plain = frame("editor_plain");
    openAt(22);
    ASSERT_NE(clickLayer(), nullptr);
    engine::Image guided = frame("editor_step22");
    expectCutOut(plain, guided, engine::Vec2(490, 570), {{162, 400}, {385, 776}, {690, 910}});
    g.popWin(WinID::BUZHEN);
    g.popWin(WinID::ZHENRONG);
}

}  // namespace
}  // namespace guidetest
