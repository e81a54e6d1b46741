// What the widgets draw, on the offscreen backend: nine-slice corners kept at any size
// (and shrunk in proportion below two corners), insets from the table, a nine-slice
// panel with a grey button whose badge keeps its red and an outlined label, a cover
// with a cut-out that lets touches through only where its caller says, bars, and a
// whole panel of widgets that renders the same pixels every time.
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Gray.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextField.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Pure primaries keep the slices apart by a wide margin, so the probes can allow 8 colour steps
// for rounding and still never take one slice for another.
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kBlack(0, 0, 0, 255);

// 30 x 30 in thirds: red corners, green edges, blue middle.
Color4B ninePattern(int x, int y) {
    // Integer division gives the third a pixel lies in: (9, 9) gives 0, 0 and is a red corner,
    // (10, 9) gives 1, 0 and is a green edge, (10, 10) gives 1, 1 and is the blue middle.
    int cx = x / 10, cy = y / 10;
    bool edgeX = cx != 1, edgeY = cy != 1;
    if (edgeX && edgeY) return kRed;
    if (edgeX || edgeY) return kGreen;
    return kBlue;
}

TexturePtr nineTexture() {
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            Color4B c = ninePattern(x, y);
            uint8_t* p = &px[size_t((y * 30 + x) * 4)];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return Texture::fromRgba(30, 30, px.data(), "nine");
}

// Draws a fresh frame before reading it back, so two calls in a row compare two separate drawings,
// and a change made to a node shows in the next call.
Image frameOf(Director& d) {
    d.drawScene();
    Image img;
    d.renderer()->readPixels(img);
    return img;
}

// Compares neighbouring channels only, so red and blue may be up to 4 apart. Black and white pass
// as well, which is why the caller also checks the brightness.
bool isGrey(Color4B c) { return std::abs(c.r - c.g) <= 2 && std::abs(c.g - c.b) <= 2; }

}  // namespace

// The colour found at a point tells which slice was drawn there. In the 90 x 60 case the corners
// stay 10 wide; a picture stretched as a whole would have 30-wide corners and show red at (12, 5),
// where green is expected.
TEST(WidgetsNineSlice, CornersKeepTheirSizeAndShrinkInProportionBelowTwoCorners) {
    struct Probe {
        float x, y;
        Color4B expected;
    };
    struct Case {
        const char* name;
        Size size;
        std::vector<Probe> probes;
        // Whether any blue may appear. The middle needs more than 20 units both ways: 97 x 14 is
        // wide enough, but its 14 of height are used up by the top and bottom corners.
        bool hasMiddle;
    } cases[] = {
        {"stretched 90 x 60", {90, 60},
         {{5, 5, kRed}, {85, 55, kRed}, {9, 9, kRed}, {12, 5, kGreen}, {45, 5, kGreen}, {5, 30, kGreen},
          {45, 30, kBlue}, {78, 30, kBlue}},
         true},
        {"narrower than two corners", {12, 12}, {{2, 2, kRed}, {9, 9, kRed}, {2, 9, kRed}, {9, 2, kRed}}, false},
        {"a low strip, 97 x 14", {97, 14}, {{3, 3, kRed}, {93, 10, kRed}, {48, 3, kGreen}, {48, 10, kGreen}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Node::create();
        auto s = Scale9Sprite::createWithTexture(nineTexture(), Rect(0, 0, 30, 30), c.size, "nine");
        // With the anchor at the corner and no position set, the sprite starts at the origin and
        // the probe coordinates can be read as offsets into it.
        s->setAnchorPoint(Vec2(0, 0));
        root->addChild(s);
        EXPECT_EQ(s->getInsets(), (NineInsets{10, 10, 10, 10}));  // thirds by default
        Image img = renderToImage(*root, 100, 100);
        for (const auto& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            EXPECT_TRUE(near(canvasPixel(img, p.x, p.y), p.expected, 8));
        }
        int blue = countPixels(img, [](Color4B px) { return px.b > 200 && px.r < 50 && px.g < 50; });
        EXPECT_EQ(blue > 0, c.hasMiddle);
        // Looks at the columns to the right of the sprite, from x = 91 for a width of 90. The one
        // column skipped leaves room for a blended edge.
        int outside = countPixels(img, [](Color4B px) { return px.r + px.g + px.b > 0; }, int(c.size.width) + 1, 0);
        EXPECT_EQ(outside, 0);
    }
}

// A 30 x 24 picture where every pixel differs (and some are half clear), so a slice
// sampled from the wrong place or stretched differently shows.
TexturePtr busyNineTexture() {
    // Width and height differ, so swapped axes would show too. The channel formulas stay within a
    // byte: red ends at 232, green at 230, and blue falls no lower than 70.
    std::vector<uint8_t> px(30 * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) {
            uint8_t* p = &px[size_t((y * 30 + x) * 4)];
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 10);
            p[2] = uint8_t(255 - x * 4 - y * 3);
            p[3] = (x + y) % 5 == 0 ? 128 : 255;
        }
    return Texture::fromRgba(30, 24, px.data(), "busy");
}

// Draws one sprite alone over a fixed background, on a renderer of its own with the viewport's
// pixel size. The sprite must already be held by a shared pointer, as shared_from_this needs an
// owner. Without a renderer the result is an empty image.
Image drawNine(Scale9Sprite& sprite, const Viewport& viewport) {
    auto renderer = Renderer::createOffscreen(viewport.pixelWidth, viewport.pixelHeight);
    if (!renderer) return Image{};
    renderer->setViewport(viewport);
    auto root = Node::create();
    root->addChild(sprite.shared_from_this());
    Image img = renderWith(*renderer, *root, Color4B(20, 40, 60, 255));
    // Detached again so that the same sprite can be put under a new root by a later call, as the
    // resize test does.
    sprite.removeFromParent();
    return img;
}

// Pixels of `b` that no pixel of `a` within `reach` pixels matches (to `tolerance`
// colour steps); -1 for images of different sizes.
int differingPixels(const Image& a, const Image& b, int tolerance, int reach = 0) {
    // A count can't be negative, so a size mismatch fails a caller that expects 0 instead of
    // passing as no difference.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool matched = false;
            // Reach 0 compares the same position only; reach 1 accepts a match anywhere in the 3 x
            // 3 block around it. The search stops at the first match and runs one way: pixels of
            // `a` that have no partner in `b` aren't counted.
            for (int dy = -reach; dy <= reach && !matched; ++dy)
                for (int dx = -reach; dx <= reach && !matched; ++dx)
                    matched = near(pixelAt(a, x + dx, y + dy), pixelAt(b, x, y), tolerance);
            n += !matched;
        }
    return n;
}

TEST(WidgetsNineSlice, ACachedPlateDrawsWhatTheNineSlicesDraw) {
    TempResourceRoot root;
    Viewport scaled = identityViewport(160, 120);
    // The factor is about 0.833, so a 150 x 100 sprite covers 125 x 83.3 pixels and its slice
    // seams fall between whole pixels. That is the case the reach of 1 is for.
    scaled.scaleX = scaled.scaleY = 640.0f / 768.0f;  // a 640-wide window showing the 768 design
    scaled.offsetX = 3;
    struct Case {
        const char* name;
        Size size;
        Vec2 at;
        Color3B tint;
        uint8_t opacity;
        bool grey;
        Viewport viewport;
        // Colour steps: SDL's unstretched and stretched blends of a half-clear pixel round
        // a step apart. Reach: on a scaled window a stretched slice may sample a texel
        // one pixel over from where the slice drawn on its own would.
        int tolerance;
        int reach;
    } cases[] = {
        {"stretched both ways", {131, 77}, {8, 9}, {255, 255, 255}, 255, false, identityViewport(160, 120), 1, 0},
        {"tinted and half clear", {90, 60}, {20, 30}, {255, 120, 40}, 128, false, identityViewport(160, 120), 1, 0},
        {"grey", {100, 50}, {5, 60}, {255, 255, 255}, 255, true, identityViewport(160, 120), 1, 0},
        {"below two corners", {20, 14}, {40, 40}, {255, 255, 255}, 255, false, identityViewport(160, 120), 1, 0},
        {"on a scaled window", {150, 100}, {10, 11}, {255, 255, 255}, 255, false, scaled, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds both sprites from the same settings, so the caching flag is the one thing that
        // can make the two images differ.
        auto make = [&](bool caching) {
            auto s = Scale9Sprite::createWithTexture(busyNineTexture(), Rect(0, 0, 30, 24), c.size, "busy");
            // Four different insets, so a plate that mixes up two sides can't match by luck as it
            // could with equal thirds.
            s->setInsets(NineInsets{7, 5, 9, 6});
            s->setAnchorPoint(Vec2(0, 0));
            s->setPosition(c.at);
            s->setColor(c.tint);
            s->setOpacity(c.opacity);
            s->setGray(c.grey);
            s->setPlateCaching(caching);
            return s;
        };
        auto nine = make(false), cached = make(true);
        Image expected = drawNine(*nine, c.viewport), got = drawNine(*cached, c.viewport);
        // Checked after drawing, since the plate is made by the draw. Without this the comparison
        // could pass with both sprites drawn slice by slice.
        ASSERT_TRUE(cached->cachedPlate());
        EXPECT_FALSE(nine->cachedPlate());
        // Two blank images would also differ in 0 pixels, so at least one pixel must depart from
        // the background colour that drawNine paints.
        EXPECT_GT(countPixels(got, [](Color4B p) { return p.r != 20 || p.g != 40 || p.b != 60; }), 0);
        EXPECT_EQ(differingPixels(expected, got, c.tolerance, c.reach), 0);
    }
}

TEST(WidgetsNineSlice, APlateIsSharedRedrawnOnAResizeBoundedAndFreedWithTheCache) {
    TempResourceRoot root;
    Viewport vp = identityViewport(200, 120);
    TexturePtr texture = busyNineTexture();
    // The sprites made here share one texture and one name and differ only in size, so it is the
    // size that decides whether a plate can be shared.
    auto sprite = [&](Size size) {
        auto s = Scale9Sprite::createWithTexture(texture, Rect(0, 0, 30, 24), size, "busy");
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(4, 4);
        return s;
    };
    auto& res = Resources::instance();
    auto a = sprite(Size(120, 80)), b = sprite(Size(120, 80));
    drawNine(*a, vp);
    drawNine(*b, vp);
    ASSERT_TRUE(a->cachedPlate());
    EXPECT_EQ(a->cachedPlate(), b->cachedPlate());  // one plate for the same image at the same size
    // The count covers the process-wide resource cache, so exactly 1 also needs that cache to hold
    // no plates from elsewhere when the test begins.
    EXPECT_EQ(res.plateCount(), 1u);
    // Kept to tell the old plate from the one made after the resize.
    TexturePtr first = a->cachedPlate();
    EXPECT_EQ(first->width(), 120);

    a->setPreferredSize(Size(170, 60));
    // The new size takes effect on the plate at the next draw, so the sprite is drawn before its
    // plate is looked at again.
    Image resized = drawNine(*a, vp);
    ASSERT_TRUE(a->cachedPlate());
    EXPECT_NE(a->cachedPlate(), first);
    EXPECT_EQ(a->cachedPlate()->width(), 170);
    EXPECT_EQ(a->cachedPlate()->height(), 60);
    auto reference = sprite(Size(170, 60));
    // Drawn slice by slice at the new size, this gives the picture the new plate must match; a
    // stretched copy of the 120 x 80 plate would not.
    reference->setPlateCaching(false);
    EXPECT_EQ(differingPixels(drawNine(*reference, vp), resized, 1), 0);

    // Plates far larger than a screen push the oldest out instead of piling up.
    for (int side : {2000, 2100, 2200}) drawNine(*sprite(Size(float(side), float(side))), vp);
    EXPECT_LE(res.plateBytes(), Resources::kPlateBudgetBytes);
    // Only the last plate is left. At four bytes a pixel the 2100 and 2200 squares take 17,640,000
    // and 19,360,000 bytes, and the budget is expected not to hold both.
    EXPECT_EQ(res.plateCount(), 1u);

    res.clear();
    EXPECT_EQ(res.plateCount(), 0u);
    // The byte total has to fall together with the count, or later plates would be pushed out
    // against a total that no longer exists.
    EXPECT_EQ(res.plateBytes(), 0u);
}

// An entry is used only if it has four numbers that fit the image; otherwise each inset is a third
// of the side it cuts.
TEST(WidgetsNineSlice, InsetsComeFromTheTableAndABadEntryFallsBackToThirds) {
    TempResourceRoot root;
    LogCapture log;
    root.writeText("res/nine_slice.json",
                   R"({"res/image/panel.png": [4, 6, 8, 2], "res/image/bad.png": [1, 2], "res/image/big.png": [20, 1, 20, 1]})");
    EXPECT_EQ(Scale9Sprite::insetsFor("res/image/panel.png", Size(30, 30)), (NineInsets{4, 6, 8, 2}));
    EXPECT_EQ(Scale9Sprite::insetsFor("res/image/bad.png", Size(30, 30)), (NineInsets{10, 10, 10, 10}));
    // The widths 20 + 20 exceed 30 while the heights 1 + 1 would fit, yet the whole entry is
    // dropped, not just the axis that fails.
    EXPECT_EQ(Scale9Sprite::insetsFor("res/image/big.png", Size(30, 30)), (NineInsets{10, 10, 10, 10}));
    // No entry names this image, so it gets thirds of its own size: 96 / 3 = 32 and 48 / 3 = 16.
    // Nothing is wrong with the table here.
    EXPECT_EQ(Scale9Sprite::insetsFor("res/image/other.png", Size(96, 48)), (NineInsets{32, 16, 32, 16}));
    EXPECT_EQ(log.count("res/image/bad.png"), 1u);
    EXPECT_EQ(log.count("res/image/big.png"), 1u);

    root.writeText("res/nine_slice.json", "{not json");
    TempResourceRoot other;  // a new root reads its own table
    // Valid JSON, but a list and not an object, so it can name no image. Getting 10s below also
    // shows that the 4, 6, 8, 2 read under the first root are not carried over.
    other.writeText("res/nine_slice.json", "[1, 2]");
    EXPECT_EQ(Scale9Sprite::insetsFor("res/image/panel.png", Size(30, 30)), (NineInsets{10, 10, 10, 10}));
}

TEST(WidgetsRender, NineSlicePanelWithAGreyButtonAndAnOutlinedLabel) {
    TempResourceRoot root;
    LogCapture quiet;
    writeImage(root.path("res/image/panel.png"), 30, 30, ninePattern);
    writeImage(root.path("res/image/btn.png"), 40, 20, [](int, int) { return Color4B(255, 160, 0, 255); });
    writeImage(root.path("res/image/dot.png"), 8, 8, [](int, int) { return kRed; });
    auto scene = Scene::create();
    auto panel = Scale9Sprite::create("res/image/panel.png", Size(200, 120));
    // Centred here, the 200 x 120 panel has its lower left corner at (10, 10). Its children are
    // placed from that corner, hence the 10s added in the probes below.
    panel->setPosition(110, 70);
    scene->addChild(panel);
    auto button = Button::create("res/image/btn.png");
    button->setPosition(60, 40);  // on the panel's blue middle
    auto dot = Sprite::create("res/image/dot.png");
    dot->setPosition(36, 16);
    button->addChild(dot, 10, 1001);
    // Done after the badge is attached, so the badge staying red shows that greying passes it
    // over, not that it came too late to be greyed.
    ASSERT_TRUE(setNodeGray(*button));
    panel->addChild(button);
    auto title = Label::create("关卡", "", 28);
    title->setTextColor(Color4B(255, 255, 0, 255));
    title->enableOutline(kBlack, 2);
    title->setPosition(140, 60);
    panel->addChild(title);

    Harness h(BackendKind::Offscreen, Size(220, 140), ResolutionPolicy::ExactFit);
    // Design size and window size are equal, so one canvas unit is one pixel and the probe points
    // need no scaling.
    Director::instance().setDesignResolutionSize(Size(220, 140), ResolutionPolicy::ExactFit);
    h.run(scene);
    Image a = frameOf(Director::instance());
    Image b = frameOf(Director::instance());
    ASSERT_EQ(a.width, 220);
    EXPECT_EQ(a.rgba, b.rgba);  // the same scene gives the same bytes

    EXPECT_TRUE(near(canvasPixel(a, 15, 15), kRed, 8));  // panel corner
    EXPECT_TRUE(near(canvasPixel(a, 110, 15), kGreen, 8));
    // Canvas point (60, 50): ten left of the button's centre at (70, 50), and clear of the badge,
    // which starts at x = 82.
    Color4B face = canvasPixel(a, 10 + 60 - 10, 10 + 40);  // the button's grey face
    EXPECT_TRUE(isGrey(face));
    EXPECT_GT(face.r, 60);
    EXPECT_TRUE(near(canvasPixel(a, 10 + 60 - 20 + 36, 10 + 40 - 10 + 16), kRed, 8));  // its badge stays red
    // The box is measured upwards from the bottom but image rows run down from the top, so the
    // vertical limits are flipped and swapped: a box top at y = 84 becomes row 56.
    Rect box = title->getWorldBoundingBox();
    int x0 = int(box.minX()), x1 = int(box.maxX()), y0 = 140 - int(box.maxY()), y1 = 140 - int(box.minY());
    // Neither count can pick up the panel behind the text: its green and blue have no red, so they
    // aren't yellow, and each of its colours has one full channel, so none is dark.
    int yellow = countPixels(a, [](Color4B c) { return c.r > 200 && c.g > 200 && c.b < 80; }, x0, y0, x1, y1);
    int outline = countPixels(a, [](Color4B c) { return c.r < 40 && c.g < 40 && c.b < 40; }, x0, y0, x1, y1);
    EXPECT_GT(yellow, 20);
    EXPECT_GT(outline, 20);

    setNodeGray(*button, false);
    Color4B coloured = canvasPixel(frameOf(Director::instance()), 60, 50);
    EXPECT_TRUE(near(coloured, Color4B(255, 160, 0, 255), 8));
    // A plain node has nothing to turn grey, and the call reports that by returning false.
    EXPECT_FALSE(setNodeGray(*Node::create()));
}

TEST(WidgetsRender, CoverWithACutOutPassesTouchesOnlyWhereItsCallerSays) {
    Harness h(BackendKind::Offscreen);
    TempResourceRoot root;
    for (const char* name : {"res/image/guide_target.png", "res/image/guide_other.png"})
        writeImage(root.path(name), 96, 96, [](int, int) { return Color4B(200, 200, 200, 255); });
    auto scene = Scene::create();
    auto target = Button::create("res/image/guide_target.png");
    auto other = Button::create("res/image/guide_other.png");
    target->setPosition(200, 300);
    other->setPosition(500, 300);
    int targetEnded = 0, otherTouched = 0;
    // Counts completed presses only, so one tap adds exactly 1. The other button counts any phase,
    // so even a touch that merely begins on it fails the test.
    target->setCallback([&](Button&, TouchPhase p) { targetEnded += p == TouchPhase::Ended; });
    other->setCallback([&](Button&, TouchPhase) { ++otherTouched; });
    scene->addChild(target);
    scene->addChild(other);
    // The guide's cover: dark everywhere but the target's rectangle.
    Rect hole = target->getBoundingBox();
    auto cover = InvertedClippingNode::create(hole);
    cover->addChild(LayerColor::create(Color4B(0, 0, 0, 200), 768, 1136));
    scene->addChild(cover, 50);
    // The caller's rule: swallow every touch outside the hole.
    auto guard = std::make_shared<TouchListener>();
    // Ignoring a touch leaves it for the button below; claiming and swallowing ends it here. The
    // cover itself only draws, so without this listener the darkened button could still be
    // pressed. The hole is captured by value, so it stays where the target was when the cover was
    // made.
    guard->onBegan = [hole](Touch& t) {
        return hole.containsPoint(t.location) ? TouchBegan::ignore() : TouchBegan::claimAndSwallow();
    };
    Director::instance().getTouchDispatcher().addListener(guard, cover.get());
    h.run(scene);

    h.tap({200, 300});
    h.tap({500, 300});
    EXPECT_EQ(targetEnded, 1);
    EXPECT_EQ(otherTouched, 0);

    Image img = frameOf(Director::instance());
    Color4B inHole = canvasPixel(img, 200, 300), covered = canvasPixel(img, 500, 300);
    // Black at alpha 200 lets 55/255 of the light through, so the 200 grey drops to about 43 a
    // channel. The sums are then about 600 in the hole against 3 x 129 = 387, which leaves a
    // margin.
    EXPECT_GT(inHole.r + inHole.g + inHole.b, 3 * (covered.r + covered.g + covered.b));
}

TEST(WidgetsRender, BarsFillFromTheLeftAndAPlainFillSpriteScalesTheSame) {
    std::vector<uint8_t> px(100 * 10 * 4, 255);
    auto white = Texture::fromRgba(100, 10, px.data(), "fill");
    struct Case {
        float percent;
        // Last lit column, -1 for none. The bar is 100 wide, so a percent is a pixel: 25 lights
        // columns 0 to 24. Values of 140 and -5 must act as 100 and 0.
        float lastLitX;
    } cases[] = {{0, -1}, {25, 24}, {60, 59}, {100, 99}, {140, 99}, {-5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        auto root = Node::create();
        auto bar = std::make_shared<LoadingBar>();
        bar->setAnchorPoint(Vec2(0, 0));
        root->addChild(bar);
        // The trough pattern: a plain sprite anchored left, scaled across.
        auto fill = Sprite::createWithTexture(white);
        // Anchored at its left end, so scaling moves the right end alone; from a centred anchor it
        // would shrink at both ends. It sits at y 20 to 30, clear of the bar at 0 to 10.
        fill->setAnchorPoint(Vec2(0, 0));
        fill->setPosition(0, 20);
        fill->setScaleX(std::clamp(c.percent, 0.0f, 100.0f) / 100.0f);
        root->addChild(fill);
        TempResourceRoot res;
        writeImage(res.path("res/image/bar.png"), 100, 10, [](int, int) { return Color4B(255, 255, 255, 255); });
        bar->loadTexture("res/image/bar.png");
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), std::clamp(c.percent, 0.0f, 100.0f));
        Image img = renderToImage(*root, 100, 40);
        for (float y : {5.0f, 25.0f}) {
            // Takes one row of the 40-high image, counted from the top: y = 5 is row 34 in the bar
            // and y = 25 is row 14 in the plain sprite.
            int lit = countPixels(img, [](Color4B p) { return p.r > 128; }, 0, 39 - int(y), 100, 40 - int(y));
            EXPECT_EQ(lit, int(c.lastLitX) + 1) << "row " << y;
        }
    }
}

TEST(WidgetsRender, APanelOfMostWidgetsDrawsTheSameEveryTime) {
    TempResourceRoot root;
    LogCapture quiet;
    auto framed = [](Color4B fill, Color4B edge, int w, int h, int border) {
        // Captures by copy, since the returned function is used after this call has ended. For a
        // 48 x 48 picture with a border of 5, columns 0 to 4 and 43 to 47 are edge, and rows
        // likewise.
        return [=](int x, int y) { return (x < border || y < border || x >= w - border || y >= h - border) ? edge : fill; };
    };
    writeImage(root.path("res/image/panel.png"), 48, 48, framed({58, 44, 36, 255}, {196, 150, 84, 255}, 48, 48, 5));
    writeImage(root.path("res/image/row.png"), 36, 36, framed({92, 70, 52, 255}, {150, 116, 70, 255}, 36, 36, 3));
    writeImage(root.path("res/image/btn.png"), 120, 48, framed({214, 120, 30, 255}, {250, 210, 120, 255}, 120, 48, 4));
    writeImage(root.path("res/image/btn_2.png"), 120, 48, framed({150, 80, 20, 255}, {250, 210, 120, 255}, 120, 48, 4));
    writeImage(root.path("res/image/btn_3.png"), 120, 48, framed({90, 90, 90, 255}, {150, 150, 150, 255}, 120, 48, 4));
    writeImage(root.path("res/image/icon.png"), 64, 64, framed({60, 130, 200, 255}, {230, 230, 230, 255}, 64, 64, 3));
    writeImage(root.path("res/image/trough.png"), 300, 20, framed({30, 30, 30, 255}, {120, 120, 120, 255}, 300, 20, 2));
    // The green rises from 180 in the top row to 240 in row 15, so it stays within a byte.
    writeImage(root.path("res/image/fill.png"), 296, 16, [](int, int y) { return Color4B(60, uint8_t(180 + y * 4), 60, 255); });
    writeImage(root.path("res/image/box.png"), 40, 40, framed({40, 40, 40, 255}, {220, 220, 220, 255}, 40, 40, 3));
    writeImage(root.path("res/image/tick.png"), 40, 40, [](int x, int y) {
        return std::abs((x - 8) - (40 - y) / 2) < 3 || std::abs(x - y) < 3 ? Color4B(80, 230, 80, 255) : Color4B(0, 0, 0, 0);
    });
    writeImage(root.path("res/image/dot.png"), 16, 16, [](int x, int y) {
        return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? kRed : Color4B(0, 0, 0, 0);
    });

    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 24, 40, 255), 768, 1136));
    auto panel = Scale9Sprite::create("res/image/panel.png", Size(612, 770));
    panel->setPosition(384, 568);
    scene->addChild(panel);
    auto title = Label::create("每日签到", "", 30);
    title->enableOutline(kBlack, 2);
    title->setPosition(306, 735);
    panel->addChild(title);

    auto list = ListView::create(Size(560, 330));
    list->setPosition(26, 380);
    list->setItemsMargin(8);
    for (int i = 0; i < 6; ++i) {
        auto row = Scale9Sprite::create("res/image/row.png", Size(540, 100));
        auto icon = Sprite::create("res/image/icon.png");
        icon->setPosition(60, 50);
        row->addChild(icon);
        auto name = Label::create("第" + std::to_string(i + 1) + "天 奖励", "", 24);
        // Anchored at the left, so names and counts of different lengths line up at x = 110.
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(110, 66);
        row->addChild(name);
        auto count = Label::create("金币 x" + std::to_string(1000 * (i + 1)), "", 20);
        count->setTextColor(Color4B(255, 220, 0, 255));
        count->setAnchorPoint(Vec2(0, 0.5f));
        count->setPosition(110, 32);
        row->addChild(count);
        auto take = Button::create("res/image/btn.png", "res/image/btn_2.png", "res/image/btn_3.png");
        take->setTitleText(i < 2 ? "已领取" : "领取");
        take->getTitleLabel()->enableOutline(kBlack, 1);
        take->setPosition(450, 50);
        // Rows 2, 3 and 4 stay in view after the scroll below, so the frame holds a disabled, a
        // highlighted and a greyed button together.
        if (i < 2) take->setEnabled(false);
        if (i == 2) {
            take->setHighlighted(true);
            auto dot = Sprite::create("res/image/dot.png");
            dot->setPosition(112, 42);
            take->addChild(dot, 10, 1001);
        }
        if (i == 3) setNodeGray(*take);
        row->addChild(take);
        list->pushBackCustomItem(row);
    }
    panel->addChild(list);
    // Needs the rows in place, as the percentage is of the scroll range. Six rows of 100 with five
    // gaps of 8 make 640, less the 330 in view leaves 310, and 35% of that is 108.5: just past the
    // first row and its gap.
    list->jumpToPercentVertical(35);  // row 2 at the top: the greyed row 4 comes into view

    auto field = TextField::create("请输入角色名字", "", 26);
    field->setTouchSize(Size(300, 44));
    field->setMaxLength(6);
    field->setString("暗影游侠");
    field->setPosition(306, 320);
    auto fieldBack = Scale9Sprite::create("res/image/row.png", Size(320, 50));
    fieldBack->setPosition(306, 320);
    // The backing goes in before the field so that the field's text is drawn over it.
    panel->addChild(fieldBack);
    panel->addChild(field);
    auto password = TextField::create("请输入密码", "", 26);
    password->setPasswordEnabled(true);
    password->setString("secret");
    password->setPosition(306, 262);
    panel->addChild(password);

    auto trough = Sprite::create("res/image/trough.png");
    trough->setPosition(306, 200);
    panel->addChild(trough);
    // The 296 x 16 fill shares the centre of the 300 x 20 trough, leaving the trough's 2-pixel rim
    // visible around it.
    auto bar = LoadingBar::create("res/image/fill.png", 60);
    bar->setPosition(306, 200);
    panel->addChild(bar);
    auto box = CheckBox::create("res/image/box.png", "res/image/tick.png");
    box->setSelected(true);
    box->setPosition(90, 200);
    panel->addChild(box);

    auto ok = Button::create("res/image/btn.png", "res/image/btn_2.png", "res/image/btn_3.png");
    ok->setScale9Enabled(true);
    ok->setContentSize(Size(200, 60));
    ok->setTitleText("确定");
    ok->setTitleFontSize(28);
    ok->setPosition(306, 100);
    panel->addChild(ok);

    // A guide cover over everything with its cut-out on the OK button.
    auto cover = InvertedClippingNode::create(ok->getWorldBoundingBox());
    // Alpha 150 lets about 41% of the light through, so the panel stays readable under the cover
    // while the cut-out is clearly brighter.
    cover->addChild(LayerColor::create(Color4B(0, 0, 0, 150), 768, 1136));
    scene->addChild(cover, 100);

    Harness h(BackendKind::Offscreen);
    h.run(scene);
    Image a = frameOf(Director::instance());
    Image b = frameOf(Director::instance());
    EXPECT_EQ(a.rgba, b.rgba);
    // The list shows its first rows and clips the rest; the reader sees what is on screen.
    EXPECT_FALSE(h.findText("第1天 奖励").has_value());
    EXPECT_TRUE(h.findText("第2天 奖励").has_value());
    // The view spans 108.5 to 438.5 of the list's content and the sixth row starts at 540, so it
    // is below the view as the first is above it.
    EXPECT_FALSE(h.findText("第6天 奖励").has_value());
    EXPECT_TRUE(h.findText("暗影游侠").has_value());
    // The six letters of "secret" appear as six stars, which no other text in the panel matches.
    EXPECT_TRUE(h.findText("******").has_value());
    Rect okBox = ok->getWorldBoundingBox();
    // One point lies inside the button, left of its title; the other lies on bare panel under the
    // cover. Red is about 214 against 24, far beyond the 40 required.
    Color4B lit = canvasPixel(a, okBox.minX() + 10, okBox.midY()), dimmed = canvasPixel(a, okBox.minX() - 30, okBox.midY());
    EXPECT_GT(lit.r, dimmed.r + 40);
    // Saving the picture is optional and for looking at by eye. With the variable unset nothing is
    // written; with it set, a failed save fails the test.
    if (const char* path = std::getenv("HEROGRID_WIDGETS_PNG")) {
        EXPECT_TRUE(a.savePng(path));
    }
}
