// The renderer backends: the canvas-to-pixel mapping, draw-call counting, clipping
// (normal, inverted, nested), texture copies across renderers, and read-back.
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/backend/ClipRegion.h"
#include "engine/testing/Harness.h"
#include "support/RenderHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);

// The corners run round the rectangle from the lower left, in canvas points with y up. With no
// texture the quad is plain colour, and the texture coordinates do not matter.
void fillCanvasRect(Renderer& r, const Rect& rect, Color4B color) {
    const Vec2 corners[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()},
                             {rect.minX(), rect.maxY()}};
    r.drawQuad(nullptr, corners, color, 0, 0, 1, 1);
}

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. After a
// failure the test goes on with an empty image.
Image readBack(Renderer& r) {
    Image img;
    EXPECT_TRUE(r.readPixels(img));
    return img;
}

}  // namespace

TEST(RenderViewport, CanvasRectanglesLandOnThePixelsTheViewportNames) {
    // pixel.x = offsetX + x * scaleX; pixel.y = pixelHeight - (offsetY + y * scaleY).
    struct Case {
        const char* what;
        // Filled in as scale x, scale y, offset x, offset y, then the pixel size of the target. In
        // the second case x runs from 10 to 10 + 10 * 2 = 30, and y from 100 - (20 + 20) = 60 to
        // 100 - 20 = 80.
        Viewport viewport;
        Rect canvas;
        int px0, py0, px1, py1;  // expected pixel rectangle, y down, exclusive end
    } cases[] = {
        {"one to one, y flipped", {1, 1, 0, 0, 120, 100}, Rect(10, 10, 20, 10), 10, 80, 30, 90},
        {"scaled by two with an offset", {2, 2, 10, 20, 120, 100}, Rect(0, 0, 10, 10), 10, 60, 30, 80},
        {"show-all bars: half size, centred", {0.5f, 0.5f, 20, 0, 120, 100}, Rect(0, 0, 160, 200), 20, 0, 100, 100},
        {"exact fit stretches unevenly", {3, 0.5f, 0, 0, 120, 100}, Rect(10, 40, 10, 40), 30, 60, 60, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Renderer::createOffscreen(120, 100);
        ASSERT_TRUE(r);
        r->setViewport(c.viewport);
        r->beginFrame(kBlack);
        fillCanvasRect(*r, c.canvas, kRed);
        r->endFrame();
        Image img = readBack(*r);
        // Just inside each corner is red, just outside is not.
        EXPECT_TRUE(near(pixelAt(img, c.px0 + 1, c.py0 + 1), kRed));
        // The end is exclusive, so the last red pixel is px1 - 1. Probing one further in leaves
        // room for rounding at the edge.
        EXPECT_TRUE(near(pixelAt(img, c.px1 - 2, c.py1 - 2), kRed));
        // The outside probes run only where such a pixel exists. The show-all case fills the full
        // height, for instance, and has nothing above or below it.
        if (c.px0 > 1) {
            EXPECT_TRUE(near(pixelAt(img, c.px0 - 2, c.py0 + 1), kBlack));
        }
        if (c.py0 > 1) {
            EXPECT_TRUE(near(pixelAt(img, c.px0 + 1, c.py0 - 2), kBlack));
        }
        if (c.px1 < 118) {
            EXPECT_TRUE(near(pixelAt(img, c.px1 + 1, c.py1 - 2), kBlack));
        }
        if (c.py1 < 98) {
            EXPECT_TRUE(near(pixelAt(img, c.px1 - 2, c.py1 + 1), kBlack));
        }
    }
}

TEST(RenderViewport, DirectorFitsTheDesignCanvasOntoAHalfSizeOffscreenFrame) {
    Harness harness(BackendKind::Offscreen, Size(384, 568), ResolutionPolicy::ShowAll);
    auto scene = Scene::create();
    // A 100 x 100 point square at the canvas's top-right corner covers 50 x 50 pixels.
    auto square = LayerColor::create(kRed, 100, 100);
    // 668 + 100 = 768 and 1036 + 100 = 1136, so the square touches the top and right edges of the
    // canvas.
    square->setPosition(668, 1036);
    scene->addChild(square);
    harness.run(scene);
    auto& d = Director::instance();
    d.drawScene();
    Image img = readBack(*d.renderer());
    ASSERT_EQ(img.width, 384);
    ASSERT_EQ(img.height, 568);
    EXPECT_TRUE(near(pixelAt(img, 340, 20), kRed));
    EXPECT_TRUE(near(pixelAt(img, 383, 0), kRed));
    // At half scale the square starts at pixel 334 across and ends before row 50, so 330 is just
    // left of it and 55 just below.
    EXPECT_TRUE(near(pixelAt(img, 330, 20), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 340, 55), kBlack));
}

TEST(RenderBackend, CountsDrawCallsPerFrameOnEveryBackend) {
    std::unique_ptr<Renderer> backends[] = {Renderer::createOffscreen(64, 64), Renderer::createNull(64, 64)};
    for (auto& r : backends) {
        ASSERT_TRUE(r);
        SCOPED_TRACE(int(r->kind()));
        r->setViewport(identityViewport(64, 64));
        r->beginFrame(kBlack);
        // The three rectangles overlap and share a colour but still count as three calls. The
        // clipped one makes four.
        for (int i = 0; i < 3; ++i) fillCanvasRect(*r, Rect(float(i), 0, 4, 4), kRed);
        // Clipped away entirely: still a call the scene made.
        r->pushClip(Rect(100, 100, 5, 5), false);
        fillCanvasRect(*r, Rect(0, 0, 4, 4), kRed);
        r->popClip();
        r->endFrame();
        EXPECT_EQ(r->drawCalls(), 4);
        // The count stays readable after endFrame and goes back to zero when the next frame
        // begins.
        r->beginFrame(kBlack);
        EXPECT_EQ(r->drawCalls(), 0);
        r->endFrame();
    }
}

TEST(RenderBackend, NullBackendHasNoPixelsAndOffscreenRefusesEmptySurfaces) {
    auto n = Renderer::createNull(30, 20);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->kind(), BackendKind::Null);
    EXPECT_EQ(n->pixelWidth(), 30);
    Image img;
    // There is nothing to read, so the call reports failure instead of handing back a blank
    // picture.
    EXPECT_FALSE(n->readPixels(img));
    LogCapture quiet;
    EXPECT_EQ(Renderer::createOffscreen(0, 10), nullptr);
    // A size of zero or less gives a null pointer, so callers have to test the result.
    EXPECT_EQ(Renderer::createOffscreen(10, -1), nullptr);
}

TEST(RenderBackend, SolidAndTexturedGeometryBlendByAlphaAndVertexColour) {
    auto r = Renderer::createOffscreen(40, 20);
    r->setViewport(identityViewport(40, 20));
    uint8_t white[4 * 4] = {};
    std::fill(std::begin(white), std::end(white), uint8_t(255));
    auto tex = Texture::fromRgba(2, 2, white, "white");
    r->beginFrame(Color4B(0, 0, 255, 255));
    fillCanvasRect(*r, Rect(0, 0, 20, 20), Color4B(255, 0, 0, 128));  // half red over blue
    const Vec2 corners[4] = {{20, 0}, {40, 0}, {40, 20}, {20, 20}};
    r->drawQuad(tex.get(), corners, Color4B(0, 255, 0, 255), 0, 0, 1, 1);  // white tinted green
    r->endFrame();
    Image img = readBack(*r);
    // Alpha 128 leaves 255 * 128 / 255 = 128 of the red and 255 * 127 / 255 = 127 of the blue. The
    // tolerance of 3 covers rounding in the blend.
    EXPECT_TRUE(near(pixelAt(img, 10, 10), Color4B(128, 0, 127, 255), 3));
    EXPECT_TRUE(near(pixelAt(img, 30, 10), Color4B(0, 255, 0, 255)));
}

// A plain-coloured rectangle goes out as a fill on the software renderer: the colours
// of the same rectangle drawn as loose triangles (within two steps of SDL's rounding), at
// every alpha, also clipped, and an opaque ground stays opaque.
TEST(RenderBackend, PlainRectanglesFillWithTheColoursOfTheirTriangles) {
    // Paints the same scene both ways. Only the call that draws the five rectangles differs, so a
    // difference between the pictures must come from there.
    auto draw = [](bool asQuad, bool clipped) {
        auto r = Renderer::createOffscreen(64, 32);
        r->setViewport(identityViewport(64, 32));
        r->beginFrame(Color4B(0, 0, 0, 255));
        for (int x = 0; x < 64; x += 4)  // a striped ground to blend over
            fillCanvasRect(*r, Rect(float(x), 0, 2, 32), Color4B(uint8_t(x * 4), 90, uint8_t(255 - x * 3), 255));
        // Spans 5 to 45 across and 3 to 23 up. That cuts through the first and fourth rectangles,
        // shortens all five from their top at 28, and leaves nothing of the last, which starts at
        // 48.
        if (clipped) r->pushClip(Rect(5, 3, 40, 20), false);
        const uint8_t alphas[] = {1, 77, 136, 208, 255};
        // The alphas run from barely visible to opaque, one for each rectangle. They are 11 wide
        // and start 12 apart, so they never blend over each other.
        for (int i = 0; i < 5; ++i) {
            Rect rect(float(i * 12), 4, 11, 24);
            Color4B c(200, uint8_t(40 * i), 30, alphas[i]);
            if (asQuad) {
                fillCanvasRect(*r, rect, c);
            } else {
                // Six loose corners: never taken for a rectangle.
                const Vertex v[6] = {{{rect.minX(), rect.minY()}, c, {}}, {{rect.maxX(), rect.minY()}, c, {}},
                                     {{rect.maxX(), rect.maxY()}, c, {}}, {{rect.minX(), rect.minY()}, c, {}},
                                     {{rect.maxX(), rect.maxY()}, c, {}}, {{rect.minX(), rect.maxY()}, c, {}}};
                // Without indices the corners are taken three at a time, which makes two
                // triangles.
                r->drawTriangles(nullptr, v, 6, nullptr, 0);
            }
        }
        if (clipped) r->popClip();
        r->endFrame();
        return readBack(*r);
    };
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(clipped);
        Image fill = draw(true, clipped), triangles = draw(false, clipped);
        int differ = 0, translucent = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                Color4B a = pixelAt(fill, x, y), b = pixelAt(triangles, x, y);
                // Alpha is levelled to 255 on both sides so that only colour is compared here. The
                // next line checks the alpha of the filled picture by itself.
                differ += !near(Color4B(a.r, a.g, a.b, 255), Color4B(b.r, b.g, b.b, 255), 2);
                translucent += a.a != 255;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(translucent, 0);
    }
}

TEST(RenderBackend, MalformedGeometryIsSkippedNotDrawn) {
    auto r = Renderer::createOffscreen(10, 10);
    r->setViewport(identityViewport(10, 10));
    // A sound triangle that would paint half the surface red, so a bad call that got through would
    // show.
    const Vertex v[3] = {{{0, 0}, kRed, {}}, {{10, 0}, kRed, {}}, {{0, 10}, kRed, {}}};
    // The last index points past the three corners and must be caught before it is used for
    // reading.
    const int badIndices[3] = {0, 1, 7};
    r->beginFrame(kBlack);
    r->drawTriangles(nullptr, v, 3, badIndices, 3);
    // Two corners do not make a triangle, and the next call names three corners but passes none.
    r->drawTriangles(nullptr, v, 2, nullptr, 0);
    r->drawTriangles(nullptr, nullptr, 3, nullptr, 0);
    r->endFrame();
    Image img = readBack(*r);
    EXPECT_EQ(countPixels(img, [](Color4B c) { return c.r > 0; }), 0);
}

TEST(RenderClip, NormalInvertedAndNestedClipsKeepTheRightPixels) {
    struct Clip {
        Rect rect;
        bool inverted;
    };
    struct Probe {
        float x, y;
        bool painted;
    };
    // Clips are pushed in the order listed, and each narrows what the ones before it left. For the
    // ring, (65, 40) is inside 10 to 70 and outside the cut-out of 30 to 50, so it is painted,
    // while (40, 40) falls in the cut-out.
    struct Case {
        const char* what;
        std::vector<Clip> clips;
        std::vector<Probe> probes;
    } cases[] = {
        {"a rectangle keeps its inside", {{Rect(20, 20, 40, 40), false}}, {{30, 30, true}, {10, 10, false}, {70, 70, false}}},
        {"an inverted one keeps everything else",
         {{Rect(20, 20, 40, 40), true}},
         {{30, 30, false}, {10, 10, true}, {70, 70, true}, {30, 70, true}}},
        {"nested rectangles intersect",
         {{Rect(0, 0, 50, 50), false}, {Rect(30, 30, 50, 50), false}},
         {{40, 40, true}, {20, 20, false}, {60, 60, false}}},
        {"a cut-out inside a rectangle leaves a ring",
         {{Rect(10, 10, 60, 60), false}, {Rect(30, 30, 20, 20), true}},
         {{15, 15, true}, {40, 40, false}, {65, 40, true}, {75, 75, false}}},
        {"disjoint rectangles leave nothing", {{Rect(0, 0, 10, 10), false}, {Rect(50, 50, 10, 10), false}}, {{5, 5, false}, {55, 55, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Renderer::createOffscreen(80, 80);
        r->setViewport(identityViewport(80, 80));
        r->beginFrame(kBlack);
        for (const auto& clip : c.clips) r->pushClip(clip.rect, clip.inverted);
        // The fill covers the whole surface, so a black probe can only be the work of a clip.
        fillCanvasRect(*r, Rect(0, 0, 80, 80), kRed);
        // One pop for each push, as the clips form a stack.
        for (size_t i = 0; i < c.clips.size(); ++i) r->popClip();
        r->endFrame();
        Image img = readBack(*r);
        for (const auto& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            // The probes are in canvas points with y up, unlike the pixel positions that pixelAt
            // takes.
            EXPECT_TRUE(near(canvasPixel(img, p.x, p.y), p.painted ? kRed : kBlack));
        }
    }
}

TEST(RenderClip, PoppingTheLastClipDrawsEverywhereAgainAndStrayPopsAreHarmless) {
    auto r = Renderer::createOffscreen(40, 40);
    r->setViewport(identityViewport(40, 40));
    LogCapture log;
    r->beginFrame(kBlack);
    r->pushClip(Rect(0, 0, 10, 10), false);
    r->popClip();
    // The stack is already empty here. The pop must leave drawing unclipped and write one line to
    // the log, while the matching pop before it writes none.
    r->popClip();  // one too many
    fillCanvasRect(*r, Rect(0, 0, 40, 40), kRed);
    r->endFrame();
    Image img = readBack(*r);
    // This point is outside the popped clip, so it is red only if the clip is really gone.
    EXPECT_TRUE(near(canvasPixel(img, 35, 35), kRed));
    EXPECT_EQ(log.count("popClip"), 1u);
}

TEST(RenderClip, ClipRectanglesFollowAScaledViewport) {
    auto r = Renderer::createOffscreen(100, 100);
    r->setViewport({2, 2, 0, 0, 100, 100});
    r->beginFrame(kBlack);
    r->pushClip(Rect(10, 10, 10, 10), false);  // pixels 20..40 across, 60..80 down
    // At a scale of 2 this covers all 100 by 100 pixels, so the edges found below belong to the
    // clip.
    fillCanvasRect(*r, Rect(0, 0, 50, 50), kRed);
    r->popClip();
    r->endFrame();
    Image img = readBack(*r);
    EXPECT_TRUE(near(pixelAt(img, 21, 61), kRed));
    EXPECT_TRUE(near(pixelAt(img, 39, 79), kRed));
    // Column 18 is just left of the clip's first pixel, 20, and row 81 just past its end at 80.
    EXPECT_TRUE(near(pixelAt(img, 18, 70), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 30, 81), kBlack));
}

TEST(ClipRegionTest, SubtractingLeavesDisjointPiecesOfTheRightArea) {
    struct Case {
        PixelRect cut;
        long long area;
        size_t pieces;
    } cases[] = {
        {{40, 40, 20, 20}, 10000 - 400, 4},  // hole in the middle
        {{0, 0, 100, 10}, 9000, 1},          // top band
        {{-10, -10, 200, 200}, 0, 0},        // everything
        {{200, 200, 10, 10}, 10000, 1},      // outside
        {{90, 40, 30, 20}, 10000 - 200, 3},  // over the right edge
    };
    for (const auto& c : cases) {
        ClipRegion r = ClipRegion::full(100, 100);
        // What is left is kept as rectangles. A hole in the middle leaves four around it. The cut
        // at the right edge has only 10 of its 30 columns inside, so it removes 10 * 20 = 200 and
        // leaves three.
        r.subtract(c.cut);
        EXPECT_EQ(r.area(), c.area);
        EXPECT_EQ(r.rects().size(), c.pieces);
        for (size_t i = 0; i < r.rects().size(); ++i)
            for (size_t j = i + 1; j < r.rects().size(); ++j) EXPECT_FALSE(r.rects()[i].overlaps(r.rects()[j]));
    }
}

TEST(ClipRegionTest, IntersectingAfterSubtractingKeepsOnlyTheCommonPart) {
    ClipRegion r = ClipRegion::full(100, 100);
    r.subtract({40, 40, 20, 20});
    // The window of 40 by 40 contains the whole hole, so 1600 - 400 = 1200 remain.
    r.intersect({30, 30, 40, 40});
    EXPECT_EQ(r.area(), 1600 - 400);
    // Spans 45 to 55 both ways, wholly inside the hole from 40 to 60, so nothing is left.
    r.intersect({45, 45, 10, 10});
    EXPECT_TRUE(r.empty());
}

TEST(RenderTextures, ATextureDrawsOnSeveralRenderersAndOutlivesThemSafely) {
    uint8_t px[4] = {0, 0, 255, 255};
    auto tex = Texture::fromRgba(1, 1, px, "blue");
    const Vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // In the second round the texture still carries a copy made by a renderer that is already
    // destroyed, and must draw on new ones all the same.
    for (int round = 0; round < 2; ++round) {
        auto a = Renderer::createOffscreen(10, 10);
        auto b = Renderer::createOffscreen(10, 10);
        // The texture remembers one owner at a time, and drawing on another renderer moves the
        // copy there. After a, b, a the owner is a.
        for (Renderer* r : {a.get(), b.get(), a.get()}) {
            r->setViewport(identityViewport(10, 10));
            r->beginFrame(kBlack);
            r->drawQuad(tex.get(), corners, Color4B(255, 255, 255, 255), 0, 0, 1, 1);
            r->endFrame();
            EXPECT_TRUE(near(pixelAt(readBack(*r), 5, 5), Color4B(0, 0, 255, 255)));
        }
        b->forgetTexture(tex.get());  // not b's copy now: nothing happens
        EXPECT_EQ(tex->backendOwner, a.get());
        // The renderers go first; the texture's copy must not touch the dead one.
    }
    // The copy is still recorded although its renderer is gone, so the reset below frees a texture
    // whose owner no longer exists.
    EXPECT_NE(tex->backendData, nullptr);
    tex.reset();
}

TEST(RenderImage, PixelsOutsideTheImageReadAsZeroAndPngRoundTrips) {
    Image img;
    img.width = 2;
    img.height = 1;
    img.rgba = {10, 20, 30, 40, 50, 60, 70, 80};
    // Red is the highest byte and alpha the lowest: 10, 20, 30, 40 become 0A, 14, 1E, 28.
    EXPECT_EQ(img.pixel(0, 0), 0x0A141E28u);
    EXPECT_EQ(img.pixel(1, 0), 0x323C4650u);
    // Reading past the right edge must not run on into whatever follows the row in memory.
    EXPECT_EQ(img.pixel(2, 0), 0u);
    EXPECT_EQ(img.pixel(-1, 0), 0u);
    EXPECT_EQ(img.pixel(0, 1), 0u);

    TempResourceRoot root;
    // Saved by full path but loaded below by its path under the resource root, so the root must be
    // in place first.
    auto file = root.path("res/out/frame.png");
    ASSERT_TRUE(img.savePng(file.string()));
    auto back = Resources::instance().texture("res/out/frame.png");
    // A failed load gives a placeholder rather than null, so this has to be settled before its
    // pixels are compared.
    ASSERT_FALSE(back->isPlaceholder());
    ASSERT_EQ(back->width(), 2);
    const auto* bytes = static_cast<const uint8_t*>(back->surface()->pixels);
    // Two pixels of four bytes in a single row, so padding at the end of rows plays no part.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), img.rgba);
    Image empty;
    EXPECT_FALSE(empty.savePng(root.path("res/out/none.png").string()));
}

TEST(RenderWindow, AWindowDrawsAndReadsItsShownFrameBack) {
    // Probing for a display that is not there leaks inside the platform's video
    // libraries; ask only where a display (or SDL's dummy driver) is named.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "no display";
    LogCapture quiet;
    auto w = Renderer::createWindow("render test", 64, 48);
    // A named display may still refuse a window, and that skips the test rather than failing it.
    if (!w) GTEST_SKIP() << "no video driver can open a window here";
    EXPECT_EQ(w->kind(), BackendKind::Window);
    ASSERT_GT(w->pixelWidth(), 0);
    Image none;
    EXPECT_FALSE(w->readPixels(none));  // nothing shown yet
    // The window may have another pixel size than the 64 by 48 asked for, so the viewport and the
    // probes go by what it reports.
    w->setViewport(identityViewport(w->pixelWidth(), w->pixelHeight()));
    w->beginFrame(kBlack);
    // Keeps the left 32 columns, so the full-width fill below shows red at the left edge and black
    // at the right.
    w->pushClip(Rect(0, 0, 32, 48), false);
    fillCanvasRect(*w, Rect(0, 0, 64, 48), kRed);
    w->popClip();
    w->endFrame();
    Image img = readBack(*w);
    ASSERT_EQ(img.width, w->pixelWidth());
    EXPECT_TRUE(near(pixelAt(img, 5, 5), kRed));
    EXPECT_TRUE(near(pixelAt(img, img.width - 5, 5), kBlack));
}
