// Frames are drawn only when the picture changes: every kind of change that shows
// (transform, visibility, colour, opacity, texture and frame, text, the tree, the scene,
// the screen's size) draws exactly one new frame, a still screen draws none after its
// first, running actions keep drawing, always-draw mode draws every frame, and a shot
// still draws the frame in full with the right pixels.
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FrameRecorder.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/testing/Harness.h"
#include "support/RenderHelpers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// A fresh director drawing on an offscreen square surface of `surface` pixels, a design
// canvas of `design` points fitted to it, frames drawn only when something changed.
Director& drawWhenChanged(int surface, float design) {
    setConsoleLogging(false);
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(Renderer::createOffscreen(surface, surface));
    d.setDesignResolutionSize(Size(design, design), ResolutionPolicy::ExactFit);
    d.setDrawEnabled(true);
    d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
    return d;
}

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
        auto& d = drawWhenChanged(100, 100);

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

namespace {

// A backend that only answers how it draws and counts what reaches it.
class AnsweringBackend final : public Renderer {
public:
    AnsweringBackend(bool plates, bool smooth) : plates_(plates), smooth_(smooth) {}
    BackendKind kind() const override { return BackendKind::Window; }
    int pixelWidth() const override { return 100; }
    int pixelHeight() const override { return 100; }
    void beginFrame(Color4B) override {}
    void drawTriangles(const Texture*, const Vertex*, int, const int*, int) override {}
    void pushClip(const Rect&, bool) override {}
    void popClip() override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    bool drawsCachedPlates() const override { return plates_; }
    bool smoothScaling() const override { return smooth_; }

private:
    bool plates_, smooth_;
};

}  // namespace

TEST(RedrawRecorder, ARecordedFrameAsksTheQuestionsOfTheBackendItIsReplayedOn) {
    for (bool plates : {false, true})
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(std::to_string(plates) + "/" + std::to_string(smooth));
            AnsweringBackend target(plates, smooth);
            FrameRecorder recorder;
            recorder.startFor(target);
            EXPECT_EQ(recorder.drawsCachedPlates(), plates);
            EXPECT_EQ(recorder.smoothScaling(), smooth);
            // Frames recorded under other answers hold other calls: never the same frame.
            AnsweringBackend other(!plates, smooth);
            FrameRecorder otherRecorder;
            otherRecorder.startFor(other);
            EXPECT_FALSE(recorder.sameAs(otherRecorder));
        }
}

// Panels stretched from a patterned nine-slice image, drawn in the normal mode and
// drawn every frame: the same plates and the same pixels.
TEST_F(Redraw, TheNormalModeDrawsNineSlicePlatesAndThePicturesOfEveryFrameMode) {
    std::vector<uint8_t> px(12 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            uint8_t* p = &px[size_t((y * 12 + x) * 4)];
            bool border = x < 3 || y < 3 || x > 8 || y > 8;
            p[0] = uint8_t(border ? 250 : 20 * x);
            p[1] = uint8_t(border ? 20 * y : 90);
            p[2] = uint8_t((x * 7 + y * 13) % 256);
            p[3] = uint8_t(border ? 255 : 180);
        }
    auto patterned = Texture::fromRgba(12, 12, px.data(), "patterned");
    std::vector<std::shared_ptr<Scale9Sprite>> panels;
    const Size sizes[] = {Size(40, 30), Size(63, 17), Size(20, 52)};
    for (int i = 0; i < 3; ++i) {
        auto panel = Scale9Sprite::createWithTexture(patterned, Rect(0, 0, 12, 12), sizes[i], "patterned");
        panel->setPosition(25.0f + 25 * float(i), 30.0f + 20 * float(i));
        scene->addChild(panel);
        panels.push_back(panel);
    }
    auto& d = Director::instance();
    d.requestRedraw();
    drawnOver(1);
    for (auto& p : panels) EXPECT_NE(p->cachedPlate(), nullptr);
    Image normal = frame();

    d.setRedrawPolicy(Director::RedrawPolicy::Always);
    drawnOver(1);
    Image always = frame();
    ASSERT_EQ(normal.rgba.size(), always.rgba.size());
    EXPECT_EQ(normal.rgba, always.rgba);
}

// A screen opened over another with an opaque picture of the whole surface: what runs
// beneath it draws no frames and reaches no pixels, in either mode; a cover that may let anything
// through (a translucent pixel, a faded or turned picture, one a point short, a clipped
// one) hides nothing.
TEST_F(Redraw, WhatAnOpaqueCoverOfTheWholeSurfaceHidesDrawsNothing) {
    auto picture = [&](int w, Color4B c) {
        auto s = Sprite::createWithTexture(solid(w, 100, c, "cover"));
        s->setPosition(float(w) / 2, 50);
        return s;
    };
    const Color4B green(9, 80, 9, 255);
    struct Case {
        const char* what;
        std::function<NodePtr()> cover;
        bool hides;
    } cases[] = {
        {"opaque picture", [&] { return NodePtr(picture(100, green)); }, true},
        {"larger and tinted", [&] {
             auto s = picture(50, Color4B(200, 200, 200, 255));
             s->setPosition(50, 50);
             s->setScale(2.5f);
             s->setColor(Color3B{20, 200, 90});
             return NodePtr(s);
         }, true},
        {"one translucent pixel", [&] {
             std::vector<uint8_t> px(100 * 100 * 4, 255);
             px[size_t((40 * 100 + 40) * 4 + 3)] = 254;
             auto s = Sprite::createWithTexture(Texture::fromRgba(100, 100, px.data(), "cover"));
             s->setPosition(50, 50);
             return NodePtr(s);
         }, false},
        {"faded", [&] {
             auto s = picture(100, green);
             s->setOpacity(250);
             return NodePtr(s);
         }, false},
        {"turned", [&] {
             auto s = picture(100, green);
             s->setScale(1.2f);
             s->setRotation(3);
             return NodePtr(s);
         }, false},
        {"a point short", [&] { return NodePtr(picture(99, green)); }, false},
        {"clipped", [&] {
             auto clip = ClippingRectNode::create(Size(100, 100));
             clip->addChild(picture(100, green));
             return NodePtr(clip);
         }, false},
    };
    auto& d = Director::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        NodePtr cover = c.cover();
        scene->addChild(cover, 10);
        // Beneath it: a turning picture and a text that changes.
        sprite->runAction(RotateBy::create(1, 90));
        drawnOver(1);
        label->setString("34");
        EXPECT_EQ(drawnOver(20), c.hides ? 0u : 20u);
        // Drawn every frame, the picture is the same, and what the cover hides is left
        // out there too.
        sprite->stopAllActions();
        d.requestRedraw();
        drawnOver(1);
        Image normal = frame();
        int normalCalls = d.renderer()->drawCalls();
        d.setRedrawPolicy(Director::RedrawPolicy::Always);
        drawnOver(1);
        EXPECT_EQ(normal.rgba, frame().rgba);
        EXPECT_EQ(d.renderer()->drawCalls(), normalCalls);
        // A cover taken away shows what is beneath at once.
        d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
        drawnOver(1);
        cover->removeFromParent();
        EXPECT_EQ(drawnOver(1), 1u);
        EXPECT_TRUE(near(canvasPixel(frame(), 27, 27), Color4B(255, 0, 0, 255)));
    }
}

namespace {

TexturePtr patterned(int w, int h, uint8_t alpha, const char* name) {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t((y * w + x) * 4)];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x * 31 + y * 17) % 256);
            p[3] = (x + y) % 5 == 0 ? uint8_t(alpha / 2) : alpha;
        }
    return Texture::fromRgba(w, h, px.data(), name);
}

}  // namespace

// Small animations on a still screen (beneath a translucent cover, inside a clip,
// between nine-slice pictures and texts, stretched or turned) redraw their part of the
// screen only, and every such frame has the pixels of the same frame drawn whole, also
// when the backdrop under them is stretched.
TEST(RedrawInPart, ASmallChangeRedrawsItsPartWithThePixelsOfAWholeFrame) {
    auto& d = drawWhenChanged(200, 200);
    auto scene = Scene::create();
    auto backdrop = Sprite::createWithTexture(patterned(200, 200, 255, "backdrop"));
    backdrop->setPosition(100, 100);
    scene->addChild(backdrop);
    auto panel = Scale9Sprite::createWithTexture(patterned(12, 12, 230, "panel"), Rect(0, 0, 12, 12), Size(90, 70),
                                                 "panel");
    panel->setPosition(60, 130);
    scene->addChild(panel);
    auto twinkle = Sprite::createWithTexture(patterned(16, 16, 255, "twinkle"));
    twinkle->setPosition(70, 60);
    scene->addChild(twinkle);
    auto clip = ClippingRectNode::create(Size(50, 40));
    clip->setPosition(120, 20);
    auto sliding = Sprite::createWithTexture(patterned(20, 10, 255, "sliding"));
    sliding->setPosition(0, 20);
    clip->addChild(sliding);
    scene->addChild(clip);
    auto text = Label::create("8", Label::kDefaultFontFile, 14);
    text->setPosition(100, 40);
    scene->addChild(text);
    auto cover = Sprite::createWithTexture(solid(200, 200, Color4B(12, 8, 4, 208), "cover"));
    cover->setPosition(100, 100);
    scene->addChild(cover);
    auto above = Sprite::createWithTexture(patterned(9, 9, 200, "above"));
    above->setPosition(90, 75);
    scene->addChild(above);
    d.runWithScene(scene);
    d.step(1.0f / 60);

    auto stepAndCompare = [&](int frames, const std::function<void(int)>& change) {
        for (int frame = 0; frame < frames; ++frame) {
            SCOPED_TRACE(frame);
            change(frame);
            d.step(1.0f / 60);
            Image part, whole;
            ASSERT_TRUE(d.renderer()->readPixels(part));
            d.drawScene();
            ASSERT_TRUE(d.renderer()->readPixels(whole));
            ASSERT_EQ(part.rgba.size(), whole.rgba.size());
            int differ = 0, fx = -1, fy = -1;
            for (int y = 0; y < part.height; ++y)
                for (int x = 0; x < part.width; ++x)
                    if (part.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) fx = x, fy = y;
            ASSERT_EQ(differ, 0) << "first at " << fx << "," << fy << std::hex << ": " << part.pixel(fx, fy)
                                 << " drawn in part, " << whole.pixel(fx, fy) << " drawn whole";
        }
    };
    const Rect frames[] = {Rect(0, 0, 16, 16), Rect(2, 3, 12, 9), Rect(0, 0, 8, 16)};
    uint64_t inPart = d.framesDrawnInPart(), drawn = d.framesDrawn();
    stepAndCompare(30, [&](int f) {
        twinkle->setTextureRect(frames[f % 3]);
        sliding->setPositionX(float(f));
        if (f == 10) text->setString("9");
        above->setVisible(f % 4 != 0);
    });
    // Every frame changed, and every one was drawn in part (the shots drew whole frames).
    EXPECT_EQ(d.framesDrawnInPart() - inPart, 30u);
    EXPECT_EQ(d.framesDrawn() - drawn, 60u);

    inPart = d.framesDrawnInPart();
    stepAndCompare(10, [&](int f) { twinkle->setRotation(float(f * 7 + 3)); });
    stepAndCompare(10, [&](int f) { twinkle->setScale(1.1f + float(f) * 0.1f); });
    EXPECT_EQ(d.framesDrawnInPart() - inPart, 20u);

    // The software backend stretches an upright picture whole before it cuts it: the
    // part need not take the stretched backdrop in (the first frame, with the backdrop
    // grown, is drawn whole).
    inPart = d.framesDrawnInPart();
    backdrop->setScale(1.01f);
    stepAndCompare(10, [&](int f) { twinkle->setTextureRect(frames[f % 3]); });
    EXPECT_EQ(d.framesDrawnInPart() - inPart, 9u);
    d.reset();
    d.setRenderer(nullptr);
    d.setFrameSize(Size(768, 1136));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::NoBorder);
    setConsoleLogging(true);
}

// A window smaller than the canvas (the client's own 512 x 757 window shows 768 x 1136):
// every picture is stretched, and a small animation (an upright one, then a turning one
// beside it) still redraws only its own part, mapped through the scale with a pixel to
// spare, with the pixels of a whole frame.
TEST(RedrawInPart, InAScaledSurfaceAPartIsTheChangeMappedThroughTheScale) {
    auto& d = drawWhenChanged(134, 200);
    auto scene = Scene::create();
    auto backdrop = Sprite::createWithTexture(patterned(200, 200, 255, "backdrop"));
    backdrop->setPosition(100, 100);
    scene->addChild(backdrop);
    auto shade = Sprite::createWithTexture(solid(200, 200, Color4B(12, 8, 4, 120), "shade"));
    shade->setPosition(100, 100);
    scene->addChild(shade);
    auto twinkle = Sprite::createWithTexture(patterned(16, 16, 255, "twinkle"));
    twinkle->setPosition(61, 47);
    scene->addChild(twinkle);
    auto turning = Sprite::createWithTexture(patterned(12, 12, 200, "turning"));
    turning->setPosition(150, 140);
    scene->addChild(turning);
    d.runWithScene(scene);
    d.step(1.0f / 60);

    const Rect frames[] = {Rect(0, 0, 16, 16), Rect(2, 3, 12, 9), Rect(0, 0, 8, 16)};
    uint64_t inPart = d.framesDrawnInPart();
    for (int f = 1; f <= 12; ++f) {
        SCOPED_TRACE(f);
        twinkle->setTextureRect(frames[f % 3]);
        if (f >= 6) turning->setRotation(float(f * 11));
        d.step(1.0f / 60);
        Image part, whole;
        ASSERT_TRUE(d.renderer()->readPixels(part));
        d.drawScene();
        ASSERT_TRUE(d.renderer()->readPixels(whole));
        int differ = 0, fx = -1, fy = -1;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                if (part.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) fx = x, fy = y;
        ASSERT_EQ(differ, 0) << "first at " << fx << "," << fy << std::hex << ": " << part.pixel(fx, fy)
                             << " drawn in part, " << whole.pixel(fx, fy) << " drawn whole";
    }
    EXPECT_EQ(d.framesDrawnInPart() - inPart, 12u);

    // The part itself: the twinkle's box, old and new, in surface pixels and one more
    // on every side; not the stretched backdrop and shade it lies on.
    FrameRecorder shown, next;
    auto recordFor = [&](FrameRecorder& into, Renderer& target) {
        into.startFor(target);
        into.beginFrame(Color4B(0, 0, 0, 255));
        scene->visit(into, Affine::identity(), DrawState{});
        into.endFrame();
    };
    twinkle->setTextureRect(frames[0]);
    recordFor(shown, *d.renderer());
    twinkle->setTextureRect(frames[1]);
    recordFor(next, *d.renderer());
    auto area = next.changedArea(shown);
    ASSERT_TRUE(area.has_value());
    const float k = 134.0f / 200;
    // The twinkle spans canvas 53..69 x 39..55: pixels 35.5..46.2 across, rows 98.5..109.3 down.
    EXPECT_NEAR(area->minX() * k, std::floor(53 * k) - 1, 1e-3);
    EXPECT_NEAR(area->maxX() * k, std::ceil(69 * k) + 1, 1e-3);
    EXPECT_NEAR(area->minY() * k, 134 - (std::ceil(134 - 39 * k) + 1), 1e-3);
    EXPECT_NEAR(area->maxY() * k, 134 - (std::floor(134 - 55 * k) - 1), 1e-3);

    // A backend that knows nothing of its own (the base rule: only what is copied texel
    // for pixel) takes every stretched picture the part reaches in whole: here the whole
    // surface, which is no part at all.
    auto plain = Renderer::createNull(134, 134);
    plain->setViewport(d.renderer()->viewport());
    twinkle->setTextureRect(frames[0]);
    recordFor(shown, *plain);
    twinkle->setTextureRect(frames[1]);
    recordFor(next, *plain);
    EXPECT_FALSE(next.changedArea(shown).has_value());

    d.reset();
    d.setRenderer(nullptr);
    d.setFrameSize(Size(768, 1136));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::NoBorder);
    setConsoleLogging(true);
}
