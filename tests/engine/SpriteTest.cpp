// Sprites on the offscreen backend: rotation, tint, flips, texture rectangles, the
// grey look, cascading opacity, atlas frames and placeholders for missing art.
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/RenderHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Also what a canvas pixel reads when nothing was drawn on it, so the tests use it to check that a
// sprite stays within its bounds.
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kGreen(0, 255, 0, 255);

// Makes a w by h texture of one colour, four bytes a pixel in the order red, green, blue, alpha.
// The alpha is kept as given, so a translucent colour makes a translucent texture.
TexturePtr solid(int w, int h, Color4B c, const char* name = "solid") {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
    }
    return Texture::fromRgba(w, h, px.data(), name);
}

// 20 x 10: the left half red, the right half blue.
TexturePtr halves() {
    std::vector<uint8_t> px(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Rows follow one another without padding, so pixel (x, y) starts at byte (y * 20 + x)
            // * 4; the first blue pixel of the top row, x = 10, starts at byte 40.
            uint8_t* p = &px[size_t((y * 20 + x) * 4)];
            p[0] = x < 10 ? 255 : 0; p[1] = 0; p[2] = x < 10 ? 0 : 255; p[3] = 255;
        }
    return Texture::fromRgba(20, 10, px.data(), "halves");
}

constexpr Color4B kWhite(255, 255, 255, 255);

// 20 x 20 in four colours, rows from the top: red | green over blue | white.
TexturePtr quadrants() {
    std::vector<uint8_t> px(20 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Rows count from the top here, while canvas points count from the bottom, so the red
            // and green rows are looked for at the higher canvas y.
            Color4B c = y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
            uint8_t* p = &px[size_t((y * 20 + x) * 4)];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = 255;
        }
    return Texture::fromRgba(20, 20, px.data(), "quadrants");
}

}  // namespace

// Every turn and mirror of a textured rectangle keeps each corner of the texture where
// it belongs (the software backend sends these as turned copies, not as triangles).
TEST(RenderSprite, TurnsAndMirrorsPutEveryCornerOfTheTextureInItsPlace) {
    struct Case {
        const char* what;
        float degrees;
        bool flipX, flipY;
        Color4B upperLeft, upperRight, lowerLeft, lowerRight;  // on screen
    } cases[] = {
        {"upright", 0, false, false, kRed, kGreen, kBlue, kWhite},
        {"mirrored left to right", 0, true, false, kGreen, kRed, kWhite, kBlue},
        {"mirrored top to bottom", 0, false, true, kBlue, kWhite, kRed, kGreen},
        {"both mirrors", 0, true, true, kWhite, kBlue, kGreen, kRed},
        {"quarter turn", 90, false, false, kBlue, kRed, kWhite, kGreen},
        {"half turn", 180, false, false, kWhite, kBlue, kGreen, kRed},
        {"three quarters", 270, false, false, kGreen, kWhite, kRed, kBlue},
        {"quarter turn back", -90, false, false, kGreen, kWhite, kRed, kBlue},
        {"left-right mirror, quarter turn", 90, true, false, kWhite, kGreen, kBlue, kRed},
        {"top-bottom mirror, quarter turn", 90, false, true, kRed, kBlue, kGreen, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = Node::create();
        auto s = Sprite::createWithTexture(quadrants());
        s->setPosition(50, 50);
        s->setRotation(c.degrees);
        // Mirrors act on the texture before the turn. For the left-right mirror with a quarter
        // turn, the mirrored picture is green, red over white, blue; turning it clockwise brings
        // the lower left to the upper left, which gives white, green over blue, red as in the
        // table.
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        root->addChild(s);
        Image img = renderToImage(*root, 100, 100);
        // The sprite is 20 x 20 and centred on (50, 50), so it covers 40 to 60 both ways and each
        // probe falls in the middle of one quadrant.
        EXPECT_TRUE(near(canvasPixel(img, 45, 55), c.upperLeft));
        EXPECT_TRUE(near(canvasPixel(img, 55, 55), c.upperRight));
        EXPECT_TRUE(near(canvasPixel(img, 45, 45), c.lowerLeft));
        EXPECT_TRUE(near(canvasPixel(img, 55, 45), c.lowerRight));
        // These two points lie 2 units beyond the top and left edges, so a turned copy that came
        // out shifted or too large would show up here.
        EXPECT_TRUE(near(canvasPixel(img, 50, 62), kBlack));
        EXPECT_TRUE(near(canvasPixel(img, 38, 50), kBlack));
    }

    // An eighth turn: each quadrant's centre swings 45 degrees clockwise, and scaling
    // doubles how far out it lands.
    auto root = Node::create();
    auto s = Sprite::createWithTexture(quadrants());
    s->setPosition(50, 50);
    s->setRotation(45);
    s->setScale(2);
    root->addChild(s);
    Image img = renderToImage(*root, 100, 100);
    // A quadrant's centre is 5 * sqrt(2), about 7.1, from the middle of the sprite; scaled by 2
    // that is about 14.1. The red one, at the upper left before the turn, therefore ends straight
    // above the middle, near y = 64.
    EXPECT_TRUE(near(canvasPixel(img, 50, 64), kRed));
    EXPECT_TRUE(near(canvasPixel(img, 64, 50), kGreen));
    EXPECT_TRUE(near(canvasPixel(img, 50, 36), kWhite));
    EXPECT_TRUE(near(canvasPixel(img, 36, 50), kBlue));
    // The scaled square's corners reach 20 * sqrt(2), about 28.3, from the middle, so the top one
    // ends near 78.3, just short of this probe.
    EXPECT_TRUE(near(canvasPixel(img, 50, 79), kBlack));
    EXPECT_TRUE(near(canvasPixel(img, 79, 79), kBlack));
}

TEST(RenderSprite, RotationTurnsClockwiseAndTheTintMultipliesTheTexture) {
    auto root = Node::create();
    auto s = Sprite::createWithTexture(halves());
    s->setPosition(50, 50);
    // The 20 x 10 picture covers x 45 to 55 and y 40 to 60 after the turn, which is why x = 57 is
    // outside it, though it would be inside if the sprite were upright.
    s->setRotation(90);  // clockwise: the left (red) half ends on top
    s->setColor(Color3B{255, 255, 0});
    root->addChild(s);
    Image img = renderToImage(*root, 100, 100);
    EXPECT_TRUE(near(canvasPixel(img, 50, 56), kRed));    // red stays red under yellow
    EXPECT_TRUE(near(canvasPixel(img, 50, 44), kBlack));  // blue times yellow is black
    EXPECT_TRUE(near(canvasPixel(img, 57, 50), kBlack));  // outside once turned
    EXPECT_TRUE(near(canvasPixel(img, 50, 61), kBlack));

    // White multiplies each channel by one, so the blue half returns, and the earlier tint has
    // left no trace in the texture.
    s->setColor(Color3B::white());
    img = renderToImage(*root, 100, 100);
    EXPECT_TRUE(near(canvasPixel(img, 50, 44), kBlue));
}

TEST(RenderSprite, TwoRendersOfTheSameSceneAreByteIdentical) {
    auto root = Node::create();
    for (int i = 0; i < 5; ++i) {
        auto s = Sprite::createWithTexture(halves());
        // Fractional places, uneven scale, odd angles and partial opacity bring rounding and
        // blending into play, where two runs could differ. The values stay within a byte: opacity
        // ends at 240 and green at 40.
        s->setPosition(20.5f + i * 13, 30.25f + i * 7);
        s->setRotation(17.0f * i);
        s->setScale(1.3f, 0.8f);
        s->setOpacity(uint8_t(120 + i * 30));
        s->setColor(Color3B{255, uint8_t(200 - i * 40), 90});
        root->addChild(s);
    }
    Image a = renderToImage(*root, 96, 96);
    Image b = renderToImage(*root, 96, 96);
    ASSERT_EQ(a.rgba.size(), size_t(96 * 96 * 4));
    EXPECT_EQ(a.rgba, b.rgba);
    // Two blank images would also be equal, so this makes sure that something was really drawn.
    EXPECT_GT(countPixels(a, [](Color4B c) { return c.r > 0; }), 200);
}

TEST(RenderSprite, FlipsAndTextureRectanglesPickWhatIsShown) {
    struct Case {
        const char* what;
        bool flipX;
        Rect rect;  // empty: the whole texture
        Size size;
        Color4B left, right;
    } cases[] = {
        {"plain", false, Rect(), Size(20, 10), kRed, kBlue},
        {"flipped", true, Rect(), Size(20, 10), kBlue, kRed},
        {"right half only", false, Rect(10, 0, 10, 10), Size(10, 10), kBlue, kBlue},
        {"rect past the edge is cut", false, Rect(15, 5, 30, 30), Size(5, 5), kBlue, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = Node::create();
        auto s = Sprite::createWithTexture(halves());
        // With no rectangle set, the sprite shows its whole texture. The rectangle (15, 5, 30, 30)
        // passes the edges of the 20 x 10 texture, so only 5 x 5 of it is left, and the content
        // size follows the cut size.
        if (!c.rect.empty()) s->setTextureRect(c.rect);
        s->setFlippedX(c.flipX);
        // With its lower left corner at the origin, the sprite fills the canvas from (0, 0) up to
        // its content size, so the right-hand probe can be worked out from the width: x = 18 for
        // 20 wide, x = 3 for 5 wide.
        s->setAnchorPoint(Vec2(0, 0));
        root->addChild(s);
        EXPECT_EQ(s->getContentSize(), c.size);
        Image img = renderToImage(*root, 40, 20);
        EXPECT_TRUE(near(canvasPixel(img, 1, 1), c.left));
        EXPECT_TRUE(near(canvasPixel(img, c.size.width - 2, 1), c.right));
    }
}

TEST(RenderSprite, GreyDrawsTheSpritesOwnTextureGreyAndChildrenKeepTheirColour) {
    auto root = Node::create();
    auto parent = Sprite::createWithTexture(solid(40, 40, kRed, "red"));
    parent->setAnchorPoint(Vec2(0, 0));
    // Unlike opacity, the grey look does not pass down to children: the blue child drawn on top of
    // this sprite must stay blue.
    parent->setGray(true);
    auto child = Sprite::createWithTexture(solid(10, 10, kBlue, "blue"));
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(25, 25);
    parent->addChild(child);
    root->addChild(parent);
    Image img = renderToImage(*root, 40, 40);
    EXPECT_TRUE(near(canvasPixel(img, 5, 5), Color4B(76, 76, 76, 255)));  // luminance of pure red
    EXPECT_TRUE(near(canvasPixel(img, 30, 30), kBlue));

    parent->setGray(false);
    img = renderToImage(*root, 40, 40);
    EXPECT_TRUE(near(canvasPixel(img, 5, 5), kRed));
}

TEST(RenderSprite, GreyCopyIsCachedKeepsAlphaAndWeighsChannelsByLuminance) {
    // Three pixels: opaque green, blue with alpha 100, and white with alpha 0.
    uint8_t px[12] = {0, 255, 0, 255, 0, 0, 255, 100, 255, 255, 255, 0};
    auto tex = Texture::fromRgba(3, 1, px, "mix");
    auto grey = tex->greyCopy();
    ASSERT_TRUE(grey);
    // The second call has to return the same texture object, not just an equal one.
    EXPECT_EQ(tex->greyCopy(), grey);
    EXPECT_EQ(grey->width(), 3);
    const auto* g = static_cast<const uint8_t*>(grey->surface()->pixels);
    // Green weighs 0.587 * 255, about 150, and blue 0.114 * 255, about 29. The colours are not
    // scaled by alpha: the fully transparent white pixel keeps its 255s.
    EXPECT_EQ(std::vector<uint8_t>(g, g + 12), (std::vector<uint8_t>{150, 150, 150, 255, 29, 29, 29, 100, 255, 255, 255, 0}));
}

// A picture and a translucent shade over the whole of it, drawn one over the other,
// against the one shaded copy drawn alone: the same pixels (within rounding), over
// opaque, translucent and empty texels; an opaque picture stays opaque (it still hides
// what lies beneath), and the copy is made once per shade.
TEST(RenderSprite, AShadedCopyDrawsWhatThePictureAndItsShadeDrew) {
    std::vector<uint8_t> px;
    const int w = 16, h = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha depends on the row alone, so the four rows cover an opaque, two translucent
            // and one empty case, while the colours change along x.
            const uint8_t alpha[4] = {255, 180, 60, 0};
            px.insert(px.end(), {uint8_t(x * 16), uint8_t(255 - x * 9), uint8_t(x * 7 + y * 40), alpha[y]});
        }
    auto picture = Texture::fromRgba(w, h, px.data(), "picture");
    const Color4B shade(12, 8, 4, 208);
    // Over a single background, different pairs of colour and alpha can blend to the same pixel.
    // Matching over both a black and a bright one checks the copy's colour and its alpha.
    for (Color4B under : {Color4B(0, 0, 0, 255), Color4B(200, 240, 90, 255)}) {
        SCOPED_TRACE(int(under.g));
        auto layered = Node::create();
        auto place = [](const SpritePtr& s) {
            s->setAnchorPoint(Vec2(0, 0));
            return s;
        };
        layered->addChild(place(Sprite::createWithTexture(picture)));
        // The shade also covers the texels where the picture is empty, so the copy needs alpha
        // there too: 208 on the empty row, and 208 + 180 * 47 / 255, about 241, on the row with
        // alpha 180.
        layered->addChild(place(Sprite::createWithTexture(solid(w, h, shade))));
        auto single = Node::create();
        single->addChild(place(Sprite::createWithTexture(picture->shadedCopy(shade))));
        Image a = renderToImage(*layered, w, h, under), b = renderToImage(*single, w, h, under);
        // Drawing two layers rounds twice and drawing the copy rounds at other points, hence the
        // allowance of 1 per channel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_TRUE(near(pixelAt(b, x, y), pixelAt(a, x, y), 1)) << x << "," << y;
    }
    auto opaque = solid(4, 4, Color4B(90, 30, 200, 255));
    // With full alpha underneath, the sum is 208 + 47 = 255, so the shaded copy hides what is
    // below it, just as the original did.
    EXPECT_TRUE(opaque->shadedCopy(shade)->isOpaque());
    EXPECT_FALSE(picture->shadedCopy(shade)->isOpaque());
    EXPECT_EQ(picture->shadedCopy(shade), picture->shadedCopy(shade));
    // The shade is part of what identifies a cached copy, so another shade of the same picture
    // must give another texture.
    EXPECT_NE(picture->shadedCopy(shade), picture->shadedCopy(Color4B(0, 0, 0, 100)));
}

TEST(RenderSprite, OpacityCascadesToChildren) {
    auto root = Node::create();
    // The opacity sits on a plain node that draws nothing itself; the white child, fully opaque on
    // its own, comes out at about 128 over black.
    root->setOpacity(128);
    auto s = Sprite::createWithTexture(solid(10, 10, Color4B(255, 255, 255, 255), "white"));
    s->setAnchorPoint(Vec2(0, 0));
    root->addChild(s);
    Image img = renderToImage(*root, 10, 10);
    EXPECT_TRUE(near(canvasPixel(img, 5, 5), Color4B(128, 128, 128, 255), 3));
}

TEST(RenderSprite, MissingImageGivesATintedPlaceholderAndOneLogLine) {
    TempResourceRoot root;
    // Maps an image name to the width and height its placeholder should take. A name without an
    // entry, such as nope.png, gets 96 x 96.
    root.writeText("res/placeholder_sizes.json", R"({"res/image/wide.png": [120, 30]})");
    LogCapture log;
    auto a = Sprite::create("res/image/nope.png");
    auto b = Sprite::create("res/image/nope.png");
    // Asking Resources directly is the third request for this name, and it adds no line either, so
    // the log is checked before another missing image is asked for.
    Resources::instance().texture("res/image/nope.png");
    EXPECT_EQ(log.count("res/image/nope.png"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    ASSERT_TRUE(a->getTexture());
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), Size(96, 96));
    EXPECT_EQ(Sprite::create("res/image/wide.png")->getContentSize(), Size(120, 30));

    auto scene = Node::create();
    a->setAnchorPoint(Vec2(0, 0));
    scene->addChild(a);
    Image img = renderToImage(*scene, 96, 96);
    // Framed (a darker border), filled with a tint, and written on.
    Color4B fill = canvasPixel(img, 6, 6), frame = canvasPixel(img, 0, 0);
    EXPECT_GT(fill.r + fill.g + fill.b, frame.r + frame.g + frame.b);
    EXPECT_GT(fill.r + fill.g + fill.b, 300);
    // The count is limited to a region inside the border, so dark pixels found there come from the
    // writing and not from the frame.
    EXPECT_GT(countPixels(img, [](Color4B c) { return c.r + c.g + c.b < 200; }, 4, 30, 92, 66), 10);
    // Another name, another tint.
    EXPECT_FALSE(near(canvasPixel(renderToImage(*Sprite::create("res/image/other.png"), 96, 96), 50, 8), fill, 0));
}

TEST(RenderSprite, MissingFrameGivesAPlaceholderFrameAndOneLogLine) {
    TempResourceRoot root;
    // The second entry is not a pair of numbers. It is reported once and skipped, and the good
    // entry in the same file still sets its size.
    root.writeText("res/placeholder_sizes.json", R"({"hero_big.png": [64, 80], "bad": "x"})");
    LogCapture log;
    auto s = Sprite::createWithSpriteFrameName("10001.png");
    Sprite::createWithSpriteFrameName("10001.png");
    EXPECT_EQ(log.count("10001.png"), 1u);
    EXPECT_EQ(s->getContentSize(), Size(96, 96));
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(Sprite::createWithSpriteFrameName("hero_big.png")->getContentSize(), Size(64, 80));
    EXPECT_EQ(log.count("placeholder_sizes.json"), 1u);  // the bad entry, once
}

// Gives each atlas test a temporary resource root with one sheet and one atlas. The atlas mixes
// two sound frames, one that reaches past the sheet and two without a usable rectangle, so a test
// can add it and check all three outcomes. If the sheet cannot be written, the assertion in SetUp
// fails and the test body does not run.
class RenderAtlas : public testing::Test {
protected:
    void SetUp() override {
        // A 40 x 20 sheet: a red cell, then a green one.
        ASSERT_TRUE(writeImage(root_.path("res/image/eff/cells.png"), 40, 20,
                               [](int x, int) { return x < 20 ? kRed : kGreen; }));
        // The atlas is JSON in spite of its extension, and it names its sheet relative to its own
        // folder. The frame half.png starts at (30, 10) on a 40 x 20 sheet, so just 10 x 10 of it
        // lies on the picture.
        root_.writeText("res/image/eff/cells.plist", R"({"texture": "cells.png", "frames": {
            "a.png": {"rect": [0, 0, 20, 20]},
            "b.png": {"rect": [20, 0, 20, 20]},
            "half.png": {"rect": [30, 10, 20, 20]},
            "broken.png": {"rect": [1, 2]},
            "none.png": {}}})");
    }
    TempResourceRoot root_;
};

TEST_F(RenderAtlas, FramesResolveToTheirRectanglesOfTheSheet) {
    LogCapture log;
    auto& res = Resources::instance();
    ASSERT_TRUE(res.addSpriteFrames("res/image/eff/cells.plist"));
    // Adding the same atlas again succeeds, and the check on the log below shows that its skipped
    // entries are not reported a second time.
    EXPECT_TRUE(res.addSpriteFrames("res/image/eff/cells.plist"));
    EXPECT_TRUE(res.hasSpriteFrame("b.png"));
    EXPECT_FALSE(res.hasSpriteFrame("broken.png"));
    // The two entries are broken.png, whose rectangle has two numbers instead of four, and
    // none.png, which has no rectangle; both share one line.
    EXPECT_EQ(log.count("2 frame entries"), 1u);

    auto b = Sprite::createWithSpriteFrameName("b.png");
    EXPECT_EQ(b->getContentSize(), Size(20, 20));
    EXPECT_FALSE(b->getTexture()->isPlaceholder());
    // The sprite reports the frame it was asked for, not the sheet it draws from.
    EXPECT_EQ(b->getResourceName(), "b.png");
    b->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(near(canvasPixel(renderToImage(*b, 20, 20), 10, 10), kGreen));

    // Switching frames (as an animation does) keeps the sprite and changes the picture.
    b->setSpriteFrame("a.png");
    EXPECT_TRUE(near(canvasPixel(renderToImage(*b, 20, 20), 10, 10), kRed));
    // A frame reaching past the sheet is cut to it.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("half.png")->getContentSize(), Size(10, 10));
    // Both frames are rectangles on one shared texture, so the pointers are equal and the sheet is
    // not decoded per frame.
    EXPECT_EQ(res.spriteFrame("a.png").texture, res.spriteFrame("b.png").texture);
}

TEST_F(RenderAtlas, AMissingSheetStillGivesEveryFrameAtItsOwnSize) {
    root_.writeText("res/image/eff/lost.plist",
                    R"({"texture": "lost.png", "frames": {"x.png": {"rect": [0, 0, 30, 12]}, "y.png": {"rect": [30, 0, 8, 8]}}})");
    LogCapture log;
    auto& res = Resources::instance();
    ASSERT_TRUE(res.addSpriteFrames("res/image/eff/lost.plist"));
    auto x = Sprite::createWithSpriteFrameName("x.png");
    auto y = Sprite::createWithSpriteFrameName("y.png");
    // The size comes from the atlas entry, so layout holds without the sheet; the usual 96 x 96 of
    // an unknown placeholder does not apply.
    EXPECT_EQ(x->getContentSize(), Size(30, 12));
    EXPECT_EQ(y->getContentSize(), Size(8, 8));
    EXPECT_TRUE(x->getTexture()->isPlaceholder());
    // Two frames need the missing sheet, but it is one file and is reported once.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("res/image/eff/lost.png"), 1u);
}

// Frames on sheets of their own: each frame draws from the sheet it names, a sheet is
// decoded only when one of its frames is asked for, a frame naming no sheet where the
// atlas names none is skipped (counted in the one line), and a missing sheet of one
// frame leaves the others whole.
TEST_F(RenderAtlas, FramesMayEachNameTheirOwnSheet) {
    ASSERT_TRUE(writeImage(root_.path("res/image/eff/blue.png"), 10, 10, [](int, int) { return kBlue; }));
    root_.writeText("res/image/eff/own.plist", R"({"frames": {
        "red.png": {"texture": "cells.png", "rect": [0, 0, 20, 20]},
        "blue.png": {"texture": "blue.png", "rect": [0, 0, 10, 10]},
        "gone.png": {"texture": "gone.png", "rect": [0, 0, 6, 6]},
        "nowhere.png": {"rect": [0, 0, 4, 4]}}})");
    LogCapture log;
    auto& res = Resources::instance();
    ASSERT_TRUE(res.addSpriteFrames("res/image/eff/own.plist"));
    EXPECT_FALSE(res.hasSpriteFrame("nowhere.png"));
    EXPECT_EQ(log.count("1 frame entries"), 1u);
    // The missing sheet is already reported at this point, before any sprite has asked for its
    // frame.
    EXPECT_EQ(log.count("res/image/eff/gone.png"), 1u);

    // Taken after the atlas was added: had blue.png been decoded along with it, the count would
    // not rise by one when the sprite is made.
    size_t before = res.textureCount();
    auto blue = Sprite::createWithSpriteFrameName("blue.png");
    EXPECT_EQ(res.textureCount(), before + 1);
    blue->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(near(canvasPixel(renderToImage(*blue, 10, 10), 5, 5), kBlue));
    auto red = Sprite::createWithSpriteFrameName("red.png");
    red->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(near(canvasPixel(renderToImage(*red, 20, 20), 10, 10), kRed));
    EXPECT_NE(red->getTexture(), blue->getTexture());
    auto gone = Sprite::createWithSpriteFrameName("gone.png");
    EXPECT_TRUE(gone->getTexture()->isPlaceholder());
    EXPECT_EQ(gone->getContentSize(), Size(6, 6));
}

TEST_F(RenderAtlas, MissingOrMalformedAtlasesAreRefusedWithOneLineEach) {
    root_.writeText("res/image/eff/bad.plist", "{ not json");
    root_.writeText("res/image/eff/nosheet.plist", R"({"frames": {}})");
    LogCapture log;
    auto& res = Resources::instance();
    // The second round checks that a refused atlas is refused again without new log lines: six
    // calls, three lines.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(res.addSpriteFrames("res/image/eff/absent.plist"));
        EXPECT_FALSE(res.addSpriteFrames("res/image/eff/bad.plist"));
        // This file parses, but it has no frames and names no sheet, and that alone is enough for
        // a refusal.
        EXPECT_FALSE(res.addSpriteFrames("res/image/eff/nosheet.plist"));
    }
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.count("absent.plist"), 1u);
    EXPECT_EQ(log.count("bad.plist"), 1u);
}
