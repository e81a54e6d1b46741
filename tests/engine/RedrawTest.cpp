// Frames are drawn only when the picture changes: every kind of change that shows
// (transform, visibility, colour, opacity, texture and frame, text, the tree, the scene,
// the screen's size) draws exactly one new frame, a still screen draws none after its
// first, running actions keep drawing, always-draw mode draws every frame, and a shot
// still draws the frame in full with the right pixels.
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/testing/Harness.h"
#include "support/RenderHelpers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

TexturePtr solid(int w, int h, Color4B c, const char* name) {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
    }
    return Texture::fromRgba(w, h, px.data(), name);
}

// A 100 x 100 canvas on the offscreen backend, drawn by the Director's own frames.
class Redraw : public testing::Test {
protected:
    void SetUp() override {
        setConsoleLogging(false);
        auto& d = Director::instance();
        d.reset();
        d.setRenderer(Renderer::createOffscreen(100, 100));
        d.setDesignResolutionSize(Size(100, 100), ResolutionPolicy::ExactFit);
        d.setDrawEnabled(true);
        d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);

        scene = Scene::create();
        red = solid(10, 10, Color4B(255, 0, 0, 255), "red");
        blue = solid(10, 10, Color4B(0, 0, 255, 255), "blue");
        sprite = Sprite::createWithTexture(red);
        sprite->setPosition(30, 30);
        scene->addChild(sprite);
        other = Sprite::createWithTexture(blue);
        other->setPosition(34, 34);
        scene->addChild(other);
        label = Label::create("12", Label::kDefaultFontFile, 16);
        label->setPosition(70, 70);
        scene->addChild(label);
        hidden = Node::create();
        hidden->setVisible(false);
        hiddenChild = Sprite::createWithTexture(red);
        hidden->addChild(hiddenChild);
        scene->addChild(hidden);
        d.runWithScene(scene);
        d.step(1.0f / 60);
    }
    void TearDown() override {
        auto& d = Director::instance();
        d.reset();
        d.setRenderer(nullptr);
        d.setFrameSize(Size(768, 1136));
        d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::NoBorder);
        d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
        setConsoleLogging(true);
    }
    // Frames drawn over `frames` steps.
    uint64_t drawnOver(int frames) {
        auto& d = Director::instance();
        uint64_t before = d.framesDrawn();
        for (int i = 0; i < frames; ++i) d.step(1.0f / 60);
        return d.framesDrawn() - before;
    }
    Image frame() {
        Image img;
        Director::instance().renderer()->readPixels(img);
        return img;
    }

    std::shared_ptr<Scene> scene;
    TexturePtr red, blue;
    SpritePtr sprite, other, hiddenChild;
    LabelPtr label;
    NodePtr hidden;
};

}  // namespace

TEST_F(Redraw, AStillSceneDrawsNoFrameAfterItsFirstEvenWithTimersAndWaitsRunning) {
    EXPECT_EQ(drawnOver(30), 0u);
    // Work that shows nothing: a timer every frame, a wait, a property set to what it was.
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0, "tick");
    sprite->runAction(DelayTime::create(5));
    sprite->setPosition(30, 30);
    label->setString("12");
    hiddenChild->setPosition(5, 5);  // under a hidden parent
    EXPECT_EQ(drawnOver(30), 0u);
    EXPECT_EQ(ticks, 30);
    // The frame on screen is still the scene's, not a cleared one.
    EXPECT_TRUE(near(canvasPixel(frame(), 27, 27), Color4B(255, 0, 0, 255)));
}

TEST_F(Redraw, EveryKindOfVisibleChangeDrawsOneFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"position", [&] { sprite->setPosition(31, 30); }},
        {"rotation", [&] { sprite->setRotation(10); }},
        {"scale", [&] { sprite->setScale(1.5f); }},
        {"anchor", [&] { sprite->setAnchorPoint(Vec2(0, 0)); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"a hidden parent shown", [&] { hidden->setVisible(true); }},
        {"colour", [&] { sprite->setColor(Color3B{0, 255, 0}); }},
        {"opacity", [&] { sprite->setOpacity(100); }},
        {"a parent's opacity", [&] { scene->setOpacity(100); }},
        {"texture", [&] { sprite->setTexture(blue); }},
        {"texture rectangle", [&] { sprite->setTextureRect(Rect(0, 0, 5, 5)); }},
        {"sprite frame", [&] { sprite->setSpriteFrame(SpriteFrame{"f", blue, Rect(2, 2, 6, 6), false}); }},
        {"mirrored", [&] { sprite->setFlippedX(true); }},
        {"grey", [&] { sprite->setGray(true); }},
        {"text", [&] { label->setString("13"); }},
        {"text outline", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 2); }},
        {"drawing order", [&] { sprite->setLocalZOrder(5); }},
        {"child added", [&] { scene->addChild(Sprite::createWithTexture(blue)); }},
        {"child removed", [&] { other->removeFromParent(); }},
        {"shape drawn", [&] {
             auto shape = DrawNode::create();
             scene->addChild(shape);
             Director::instance().step(1.0f / 60);
             shape->drawSolidRect(Vec2(0, 0), Vec2(5, 5), Color4B(0, 255, 0, 255));
         }},
        {"clip", [&] {
             auto clip = ClippingRectNode::create(Size(20, 20));
             clip->setPosition(25, 25);
             clip->addChild(Sprite::createWithTexture(solid(60, 60, Color4B(0, 255, 0, 255), "big")));
             scene->addChild(clip);
             Director::instance().step(1.0f / 60);
             clip->setClippingEnabled(false);
         }},
        {"scene replaced", [&] { Director::instance().replaceScene(Scene::create()); }},
        {"design canvas", [&] { Director::instance().setDesignResolutionSize(Size(200, 200), ResolutionPolicy::ExactFit); }},
        {"redraw asked for", [&] { Director::instance().requestRedraw(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.change();
        EXPECT_EQ(drawnOver(1), 1u);
        EXPECT_EQ(drawnOver(3), 0u);
    }
}

TEST_F(Redraw, RunningActionsAndAnimationsKeepDrawingUntilTheyEnd) {
    // An action's first frame is its start, where it has not moved anything yet.
    sprite->runAction(RotateBy::create(0.5f, 90));
    drawnOver(1);
    EXPECT_EQ(drawnOver(30), 30u);
    EXPECT_EQ(drawnOver(10), 0u);

    // Two frames of a tenth of a second each, shown again and again: a new picture
    // at every switch and none in between.
    auto anim = Animation::create({{"a", red, Rect(0, 0, 10, 10), false}, {"b", blue, Rect(0, 0, 10, 10), false}},
                                  0.1f);
    sprite->runAction(RepeatForever::create(Animate::create(anim)));
    drawnOver(1);
    EXPECT_NEAR(double(drawnOver(120)), 20.0, 1.0);
}

TEST_F(Redraw, MotionWhollyOffTheSurfaceDrawsNothingUntilItComesOn) {
    auto outside = Sprite::createWithTexture(blue);
    outside->setPosition(130, 50);  // the canvas ends at 100
    scene->addChild(outside);
    auto anim = Animation::create({{"a", red, Rect(0, 0, 10, 10), false}, {"b", blue, Rect(0, 0, 10, 10), false}},
                                  1.0f / 30);
    outside->runAction(RepeatForever::create(Animate::create(anim)));
    outside->runAction(MoveBy::create(1, Vec2(0, 30)));
    EXPECT_EQ(drawnOver(60), 0u);
    // One pixel of it over the edge is enough.
    outside->setPositionX(104.5f);
    EXPECT_EQ(drawnOver(1), 1u);
    EXPECT_EQ(drawnOver(8), 4u);  // a new frame of the animation every other frame
}

TEST_F(Redraw, AlwaysModeDrawsEveryFrame) {
    auto& d = Director::instance();
    d.setRedrawPolicy(Director::RedrawPolicy::Always);
    EXPECT_EQ(drawnOver(12), 12u);
    d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
    EXPECT_EQ(drawnOver(12), 1u);
}

TEST_F(Redraw, AChangeAfterStillFramesReachesThePixels) {
    EXPECT_EQ(drawnOver(5), 0u);
    sprite->setColor(Color3B{128, 0, 0});
    drawnOver(1);
    EXPECT_TRUE(near(canvasPixel(frame(), 27, 27), Color4B(128, 0, 0, 255)));
    sprite->setVisible(false);
    drawnOver(1);
    EXPECT_TRUE(near(canvasPixel(frame(), 27, 27), Color4B(0, 0, 0, 255)));
}

TEST(RedrawShots, AShotDrawsInFullWhetherOrNotAnythingChanged) {
    setConsoleLogging(false);
    Harness h(BackendKind::Offscreen, Size(768, 1136));
    auto scene = Scene::create();
    auto s = Sprite::createWithTexture(solid(40, 40, Color4B(0, 200, 0, 255), "green"));
    s->setPosition(100, 100);
    scene->addChild(s);
    h.run(scene);
    const auto shots = herogrid::test::freshTempDir("shots");
    auto& d = Director::instance();
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        uint64_t before = d.framesDrawn();
        auto path = (shots / ("shot" + std::to_string(shot) + ".png")).string();
        ASSERT_TRUE(h.saveFrame(path));
        EXPECT_EQ(d.framesDrawn(), before + 1);
        Image img;
        ASSERT_TRUE(d.renderer()->readPixels(img));
        EXPECT_TRUE(near(canvasPixel(img, 100, 100), Color4B(0, 200, 0, 255)));
        EXPECT_TRUE(near(canvasPixel(img, 300, 300), Color4B(0, 0, 0, 255)));
    }
    setConsoleLogging(true);
}
