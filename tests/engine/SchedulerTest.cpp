/*
 * Runs timers frame by frame and counts how often their callbacks fire. Each test hands a Scene to
 * the harness, schedules lambdas that raise local counters, and then moves time on with
 * step(frames, seconds). The counters are captured by reference and compared between steps, so the
 * number and length of the steps before a check decide the expected value.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Scheduler, IntervalRepeatAndDelay) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    int every = 0, limited = 0, delayed = 0, once = 0;
    // Steps of 1/8 s are exact in binary, so the counts below do not hinge on rounding.
    scene->schedule([&](float) { ++every; }, 0.125f, "every");
    // The repeat argument counts the fires after the first, so 2 gives fires at 0.125, 0.25 and
    // 0.375 s and then none.
    scene->schedule([&](float) { ++limited; }, 0.125f, 2, 0, "limited");  // three fires
    scene->schedule([&](float) { ++delayed; }, 0.125f, kRepeatForever, 0.5f, "delayed");
    scene->scheduleOnce([&](float) { ++once; }, 0, "once");
    h.step(1, 0.125f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 1);
    h.step(7, 0.125f);  // 1.0 s in all
    EXPECT_EQ(every, 8);
    EXPECT_EQ(limited, 3);
    EXPECT_EQ(delayed, 5);  // at 0.5, 0.625, 0.75, 0.875 and 1.0
    EXPECT_EQ(once, 1);
}

TEST(Scheduler, LongFrameFiresOncePerWholeIntervalUpToACap) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    int fires = 0;
    scene->schedule([&](float) { ++fires; }, 0.1f, "tick");
    // 0.35 s holds three whole intervals of 0.1 s, and the 0.05 s left over is not enough for a
    // fourth.
    h.step(1, 0.35f);
    EXPECT_EQ(fires, 3);
    h.step(1, 60.0f);
    EXPECT_EQ(fires, 3 + Scheduler::kMaxFiresPerFrame);
    h.step(1, 0.1f);  // no backlog left
    EXPECT_EQ(fires, 4 + Scheduler::kMaxFiresPerFrame);
}

TEST(Scheduler, TimersFreezeUnderAPushedSceneAndResumeAfterPop) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    h.step(3, 0.1f);
    EXPECT_EQ(ticks, 3);
    Director::instance().pushScene(Scene::create());
    // The second that passes under the pushed scene is not made up later: 3 fires before it and 2
    // after the pop give 5.
    h.step(10, 0.1f);
    EXPECT_EQ(ticks, 3);
    Director::instance().popScene();
    h.step(2, 0.1f);
    EXPECT_EQ(ticks, 5);
}

TEST(Scheduler, TimerOnANodeNotRunningStartsPausedAndZeroDelayRunsOnItsFirstRunningFrame) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto n = Node::create();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0, "later");
    h.step(5);
    EXPECT_EQ(fired, 0);
    scene->addChild(n);
    h.step();
    EXPECT_EQ(fired, 1);
    h.step(5);
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, AddingAndRemovingTimersInsideATimerIsSafe) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    int a = 0, b = 0, c = 0;
    scene->schedule(
        [&](float) {
            ++a;
            scene->unschedule("b");
            // The timer removes itself while its callback is still running, and the next line
            // still reads the captured scene, so the callback has to outlive its own removal.
            scene->unschedule("a");
            scene->schedule([&](float) { ++c; }, 0, "c");
        },
        0, "a");
    scene->schedule([&](float) { ++b; }, 0, "b");
    h.step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // removed before its turn in the same frame
    EXPECT_EQ(c, 0);  // added this frame, runs from the next
    h.step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
}

TEST(Scheduler, CleanupStopsTimersAndTheSameKeyReplaces) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, 0, "k");
    n->schedule([&](float) { ++second; }, 0, "k");
    h.step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    n->removeFromParent();
    scene->addChild(n);  // back, but its timers were cleaned up
    h.step(3);
    EXPECT_EQ(second, 1);
}
