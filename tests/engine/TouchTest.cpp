/*
 * Presses, releases and taps simulated by a Harness go through the Director's touch dispatcher,
 * and the tests compare the exact order in which listeners hear of them. A Recorder makes
 * listeners that write to one shared log, so a single comparison shows both who was called and
 * when. The harness has to exist and its scene has to be running before a touch is sent, since
 * nodes outside the running scene get nothing. The last part needs no touches: it checks how
 * window pixels and canvas points map to each other under different frame sizes.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The handlers keep a bare pointer to the recorder, so it must stay alive and in place for as long
// as a touch can reach them.
struct Recorder {
    std::vector<std::string> events;
    // The answer is what the listener returns when a touch begins, and so decides whether it
    // claims or swallows it. swallowEnd is its reply when the touch ends.
    TouchListenerPtr make(const std::string& name, TouchBegan answer, bool swallowEnd = false) {
        auto l = std::make_shared<TouchListener>();
        l->onBegan = [this, name, answer](Touch&) {
            events.push_back(name + " began");
            return answer;
        };
        l->onMoved = [this, name](Touch&) {
            events.push_back(name + " moved");
            return false;
        };
        l->onEnded = [this, name, swallowEnd](Touch&) {
            events.push_back(name + " ended");
            return swallowEnd;
        };
        l->onCancelled = [this, name](Touch&) { events.push_back(name + " cancelled"); };
        return l;
    }
};

NodePtr addNode(const NodePtr& parent, int z) {
    auto n = Node::create();
    parent->addChild(n, z);
    return n;
}

}  // namespace

TEST(TouchDispatch, TopmostNodeFirstAndFixedPrioritiesAroundTheSceneGraph) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto low = addNode(scene, 1);
    auto high = addNode(scene, 5);
    // A negative z puts the child beneath its parent, so the parent hears of the touch first
    // although the child is deeper in the tree.
    auto highChild = addNode(high, -1);  // drawn before its parent
    Recorder r;
    auto& d = Director::instance().getTouchDispatcher();
    d.addListener(r.make("low", TouchBegan::claimOnly()), low.get());
    d.addListener(r.make("high", TouchBegan::claimOnly()), high.get());
    d.addListener(r.make("highChild", TouchBegan::claimOnly()), highChild.get());
    // Negative priorities run before the scene's nodes and positive ones after, lowest number
    // first: -5, -1, the nodes, +1. The listeners are added in another order, so the order of
    // adding cannot explain the result.
    d.addFixedListener(r.make("fixed-1", TouchBegan::claimOnly()), -1);
    d.addFixedListener(r.make("fixed-5", TouchBegan::claimOnly()), -5);
    d.addFixedListener(r.make("fixed+1", TouchBegan::ignore()), 1);
    h.press(Vec2(10, 10));
    EXPECT_EQ(r.events, (std::vector<std::string>{"fixed-5 began", "fixed-1 began", "high began", "highChild began",
                                                  "low began", "fixed+1 began"}));
    r.events.clear();
    h.release(Vec2(10, 10));
    // Only claimants get the end, in the same order.
    EXPECT_EQ(r.events, (std::vector<std::string>{"fixed-5 ended", "fixed-1 ended", "high ended", "highChild ended",
                                                  "low ended"}));
}

TEST(TouchDispatch, ClaimAndSwallowAreSeparate) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto a = addNode(scene, 3), b = addNode(scene, 2), c = addNode(scene, 1);
    Recorder r;
    auto& d = Director::instance().getTouchDispatcher();
    // The first flag claims the touch, the second swallows it.
    d.addListener(r.make("a", TouchBegan{false, false}), a.get());  // neither
    d.addListener(r.make("b", TouchBegan{false, true}), b.get());   // swallows without claiming
    d.addListener(r.make("c", TouchBegan::claimOnly()), c.get());
    h.tap(Vec2(1, 1));
    // The swallow at b keeps the touch from c. Neither a nor b claimed it, so the release half of
    // the tap reaches nobody.
    EXPECT_EQ(r.events, (std::vector<std::string>{"a began", "b began"}));

    // An ended handler may swallow too.
    r.events.clear();
    d.removeListenersFor(b.get());
    // Sits on the same node as the first listener of a and was added later, yet it is called
    // before it.
    d.addListener(r.make("a2", TouchBegan::claimOnly(), /*swallowEnd=*/true), a.get());
    h.tap(Vec2(1, 1));
    // a and c both claimed the touch, but a2 swallows the end before it gets to them.
    EXPECT_EQ(r.events, (std::vector<std::string>{"a2 began", "a began", "c began", "a2 ended"}));
}

TEST(TouchDispatch, RemovedNotRunningAndLateListenersGetNothingButInvisibleNodesDo) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    Recorder r;
    auto& d = Director::instance().getTouchDispatcher();
    auto invisible = addNode(scene, 1);
    invisible->setVisible(false);
    d.addListener(r.make("invisible", TouchBegan::claimOnly()), invisible.get());
    // Never added to a parent, so it is not part of the running scene.
    auto detached = Node::create();
    d.addListener(r.make("detached", TouchBegan::claimOnly()), detached.get());
    auto adder = addNode(scene, 2);
    auto late = addNode(scene, 3);
    auto l = std::make_shared<TouchListener>();
    // Adds a listener on the topmost node while a touch is being handed out. The touch under way
    // must not reach it, but the next press does.
    l->onBegan = [&](Touch&) {
        r.events.push_back("adder began");
        d.addListener(r.make("late", TouchBegan::claimOnly()), late.get());
        return TouchBegan::ignore();
    };
    d.addListener(l, adder.get());
    h.press(Vec2(1, 1));
    EXPECT_EQ(r.events, (std::vector<std::string>{"adder began", "invisible began"}));
    h.release(Vec2(1, 1));

    // A node removed from the scene loses its listeners.
    r.events.clear();
    // Without this the adder would run again on the next press and add a second late listener.
    d.removeListener(l);
    // The local pointer still holds the node, so its listener falls silent because the node left
    // the scene, not because it was destroyed.
    invisible->removeFromParent();
    h.press(Vec2(1, 1));
    EXPECT_EQ(r.events, (std::vector<std::string>{"late began"}));
    h.release(Vec2(1, 1));
}

TEST(TouchDispatch, NodeRemovedInItsOwnHandlerSurvivesTheCall) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    std::weak_ptr<Node> weak;
    bool safe = false;
    {
        auto n = addNode(scene, 1);
        weak = n;
        // The handler captures a bare pointer, since a shared one would keep the node alive and
        // make the test prove nothing. The inner block drops the test's own reference for the same
        // reason.
        Node* raw = n.get();
        auto l = std::make_shared<TouchListener>();
        l->onBegan = [&, raw](Touch&) {
            // Takes the node out of the scene in the middle of its own handler. From here on it
            // lives only if the dispatcher holds it for the length of the call.
            raw->getParent()->removeAllChildren();
            raw->setTag(42);  // would be a use after free if the node were gone
            safe = raw->getTag() == 42;
            return TouchBegan::claimAndSwallow();
        };
        Director::instance().getTouchDispatcher().addListener(l, raw);
    }
    h.tap(Vec2(1, 1));
    EXPECT_TRUE(safe);
    // The hold must end with the touch, or removed nodes would pile up.
    EXPECT_TRUE(weak.expired());
}

TEST(TouchDispatch, CancelOthersTakesTheTouchFromEveryoneElse) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto a = addNode(scene, 2), b = addNode(scene, 1);
    Recorder r;
    auto& d = Director::instance().getTouchDispatcher();
    d.addListener(r.make("a", TouchBegan::claimOnly()), a.get());
    // addListener gives back the listener, which cancelOthers needs to know whose claim to keep.
    auto keeper = d.addListener(r.make("b", TouchBegan::claimOnly()), b.get());
    h.press(Vec2(1, 1));
    // a is told at once that its touch is cancelled and gets no end later, while b goes on to the
    // release as usual.
    d.cancelOthers(keeper.get());
    h.release(Vec2(1, 1));
    EXPECT_EQ(r.events, (std::vector<std::string>{"a began", "b began", "a cancelled", "b ended"}));
}

// One fit of the 768 by 1136 canvas into a window. The visible size and origin are in canvas
// points, the frame and the pixel in window pixels.
struct FitCase {
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    Vec2 origin;
    Vec2 pixel;   // a window pixel (y down)
    Vec2 canvas;  // where it lands on the canvas
};

class DesignResolution : public ::testing::TestWithParam<FitCase> {};

// The null backend is enough, as only the Director's arithmetic is checked. Mapping the point back
// must give the starting pixel, so the two directions cannot drift apart.
TEST_P(DesignResolution, VisibleRectAndPixelMapping) {
    const auto& c = GetParam();
    Harness h(BackendKind::Null, c.frame, c.policy);
    auto& d = Director::instance();
    EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 0.01);
    EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 0.01);
    EXPECT_NEAR(d.getVisibleOrigin().x, c.origin.x, 0.01);
    EXPECT_NEAR(d.getVisibleOrigin().y, c.origin.y, 0.01);
    Vec2 p = d.pixelToCanvas(c.pixel);
    EXPECT_NEAR(p.x, c.canvas.x, 0.01);
    EXPECT_NEAR(p.y, c.canvas.y, 0.01);
    Vec2 back = d.canvasToPixel(p);
    EXPECT_NEAR(back.x, c.pixel.x, 0.01);
    EXPECT_NEAR(back.y, c.pixel.y, 0.01);
}

// No-border takes the larger of the two scales: for 1536 by 2048 that is 2, not 1.80, so 2048 / 2
// = 1024 points of height show and (1136 - 1024) / 2 = 56 are cut at the bottom. Show-all takes
// the smaller: for 768 by 1600 that is 1, which leaves (1600 - 1136) / 2 = 232 pixels free at each
// end.
INSTANTIATE_TEST_SUITE_P(
    Fits, DesignResolution,
    ::testing::Values(
        // The design size itself: one to one, y flipped.
        FitCase{{768, 1136}, ResolutionPolicy::NoBorder, {768, 1136}, {0, 0}, {0, 0}, {0, 1136}},
        // A taller phone (9:19.5) with no border: the sides are cut off.
        FitCase{{720, 1560}, ResolutionPolicy::NoBorder, {720 / (1560.0f / 1136), 1136},
                {(768 - 720 / (1560.0f / 1136)) / 2, 0}, {360, 780}, {384, 568}},
        // A wide tablet (3:4) with no border: top and bottom are cut off.
        FitCase{{1536, 2048}, ResolutionPolicy::NoBorder, {768, 1024}, {0, 56}, {0, 2048}, {0, 56}},
        // The same tablet showing all: bars above and below, the whole canvas visible.
        FitCase{{1536, 2048}, ResolutionPolicy::ShowAll, {768, 1136}, {0, 0}, {768, 1024}, {384, 568}},
        // Show-all on a tall screen: letterbox above and below.
        FitCase{{768, 1600}, ResolutionPolicy::ShowAll, {768, 1136}, {0, 0}, {0, 1600 - 232}, {0, 0}}));
