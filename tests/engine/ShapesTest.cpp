// Drawing nodes and clipping nodes: rectangles, lines and circles; children clipped to
// a rectangle, or drawn everywhere but a cut-out.
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);

std::shared_ptr<LayerColor> fill(Color4B c, float w, float h) { return LayerColor::create(c, w, h); }
}  // namespace

TEST(RenderDrawNode, ShapesCoverTheirPixelsAndNothingElse) {
    auto d = DrawNode::create();
    d->drawSolidRect({5, 5}, {25, 15}, kRed);
    // The outline is 2 wide, so the probes one unit inside the left edge (41, 20) and the top edge
    // (55, 34) are green while the middle stays black.
    d->drawRect({40, 5}, {70, 35}, kGreen, 2);
    d->drawLine({5, 50}, {75, 50}, kRed, 3);
    // The probe at (27, 77) is 7 across and 7 up from the centre, about 9.9 away: inside the
    // circle's bounding square but outside its radius of 8.
    d->drawSolidCircle({20, 70}, 8, kGreen);
    d->drawCircle({60, 70}, 8, kRed, 2);
    Image img = renderToImage(*d, 80, 80);
    struct Probe {
        float x, y;
        Color4B expected;
    } probes[] = {
        {15, 10, kRed},   {30, 10, kBlack},                        // solid rectangle
        {41, 20, kGreen}, {55, 20, kBlack}, {55, 34, kGreen},      // outline: edge, hollow middle
        {40, 50, kRed},   {40, 54, kBlack},                        // line
        {20, 70, kGreen}, {20, 80 - 1, kBlack}, {27, 77, kBlack},  // disc
        {60, 78, kRed},   {60, 70, kBlack},                        // ring
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(near(canvasPixel(img, p.x, p.y), p.expected));
    }
}

TEST(RenderDrawNode, NodeColourAndOpacityTintEveryShapeInOneDrawCall) {
    auto d = DrawNode::create();
    d->drawSolidRect({0, 0}, {10, 10}, Color4B(255, 255, 255, 255));
    d->drawSolidRect({10, 0}, {20, 10}, Color4B(255, 255, 255, 255));
    // Colour and opacity are set after the shapes were added, so they have to apply when the node
    // is drawn. White times green at opacity 128 over black gives a green of about 128.
    d->setColor(Color3B{0, 255, 0});
    d->setOpacity(128);
    auto r = Renderer::createOffscreen(20, 10);
    r->setViewport(identityViewport(20, 10));
    Image img = renderWith(*r, *d);
    EXPECT_EQ(r->drawCalls(), 1);
    EXPECT_TRUE(near(canvasPixel(img, 15, 5), Color4B(0, 128, 0, 255), 3));
    d->clear();
    EXPECT_TRUE(d->isEmpty());
    renderWith(*r, *d);
    // The same renderer reported 1 call for the frame before, so the count is per frame, and an
    // emptied node adds nothing to it.
    EXPECT_EQ(r->drawCalls(), 0);
}

TEST(RenderClippingNode, ChildrenShowOnlyInsideTheRectangleAndTouchesFollow) {
    auto root = Node::create();
    auto holder = Node::create();
    holder->setPosition(10, 10);
    holder->setScale(2);
    auto clip = ClippingRectNode::create(Size(10, 10));  // canvas 20..40 once placed
    clip->setPosition(5, 5);
    auto child = fill(kRed, 40, 40);
    // On the canvas the child starts at 10 + (5 - 10) * 2 = 0 and is 80 wide, so it reaches past
    // the clip on all four sides, and a missing clip would show at any of the black probes.
    child->setPosition(-10, -10);
    clip->addChild(child);
    holder->addChild(clip);
    root->addChild(holder);

    // The holder's scale applies to both place and size: 10 + 5 * 2 = 20 for the corner and 10 * 2
    // = 20 for each side.
    EXPECT_EQ(clip->childClipRect(), Rect(20, 20, 20, 20));
    EXPECT_TRUE(child->isInsideClippingAncestors({30, 30}));
    // The point (15, 30) lies on the child itself but left of the clip's edge at 20, so a touch
    // there must not count.
    EXPECT_FALSE(child->isInsideClippingAncestors({15, 30}));

    Image img = renderToImage(*root, 60, 60);
    EXPECT_TRUE(near(canvasPixel(img, 21, 21), kRed));
    EXPECT_TRUE(near(canvasPixel(img, 38, 38), kRed));
    EXPECT_TRUE(near(canvasPixel(img, 18, 30), kBlack));
    EXPECT_TRUE(near(canvasPixel(img, 30, 42), kBlack));

    clip->setClippingEnabled(false);
    EXPECT_EQ(clip->childClipRect(), std::nullopt);
    img = renderToImage(*root, 60, 60);
    EXPECT_TRUE(near(canvasPixel(img, 5, 5), kRed));
}

TEST(RenderClippingNode, AnInvertedClipLeavesTheCutOutClearAndNestsInsideAClip) {
    auto root = Node::create();
    auto cover = InvertedClippingNode::create(Rect(20, 20, 20, 20));
    cover->addChild(fill(Color4B(0, 0, 0, 200), 60, 60));
    auto under = fill(kGreen, 60, 60);
    root->addChild(under);
    root->addChild(cover);
    // What remains around a hole is not a single rectangle, so an inverted clip reports none.
    EXPECT_EQ(cover->childClipRect(), std::nullopt);
    Image img = renderToImage(*root, 60, 60);
    EXPECT_TRUE(near(canvasPixel(img, 30, 30), kGreen));                 // the hole
    // The cover's alpha of 200 lets 55 of 255 through, so green 255 drops to 55.
    EXPECT_TRUE(near(canvasPixel(img, 10, 10), Color4B(0, 55, 0, 255), 3));  // dimmed by the cover
    EXPECT_TRUE(near(canvasPixel(img, 45, 30), Color4B(0, 55, 0, 255), 3));

    // Inside a clipping rectangle, the cover is limited to it as well.
    auto root2 = Node::create();
    auto clip = ClippingRectNode::create(Size(50, 50));
    auto cover2 = InvertedClippingNode::create(Rect(20, 20, 10, 10));
    cover2->addChild(fill(kRed, 60, 60));
    clip->addChild(cover2);
    root2->addChild(clip);
    img = renderToImage(*root2, 60, 60);
    EXPECT_TRUE(near(canvasPixel(img, 10, 10), kRed));
    // Black here comes from the hole, and at (55, 55) from the outer clip, which ends at 50
    // although the fill runs to 60.
    EXPECT_TRUE(near(canvasPixel(img, 25, 25), kBlack));
    EXPECT_TRUE(near(canvasPixel(img, 55, 55), kBlack));
}
