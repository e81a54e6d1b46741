// Actions run through nodes and the Director's frames: tags, pausing while a node is
// off the running scene, cleanup, and actions that remove their own node.
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// Every test starts with a scene running, which scene() needs because it dereferences the
// harness's pointer. Nodes from addNode are on that scene, so their actions advance with each
// frame; one built with Node::create alone waits until it is added.
class ActionsOnNodes : public ::testing::Test {
protected:
    void SetUp() override { harness.run(Scene::create()); }
    Scene& scene() { return *harness.scene(); }
    NodePtr addNode() {
        auto n = Node::create();
        scene().addChild(n);
        return n;
    }
    void frames(int n, float dt = Harness::kFrame) { harness.step(n, dt); }

    Harness harness;
};

}  // namespace

TEST_F(ActionsOnNodes, StopByTagStopsOneOfSeveralAndStopAllByTagEveryOne) {
    auto node = addNode();
    // Kept only to compare addresses. The stopped action may already be freed, so these pointers
    // must not be dereferenced.
    std::vector<Action*> sevens;
    for (float x : {10.0f, 20.0f}) {
        auto a = MoveBy::create(1, Vec2(x, 0));
        a->setTag(7);
        sevens.push_back(node->runAction(a));
    }
    auto eight = FadeOut::create(1);
    eight->setTag(8);
    node->runAction(eight);
    auto untagged = RotateBy::create(1, 90);
    node->runAction(untagged);
    ASSERT_EQ(node->getNumberOfRunningActions(), 4u);

    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    ASSERT_NE(node->getActionByTag(7), nullptr);
    Action* survivor = node->getActionByTag(7);
    // Which of the two moves goes first is left open; the test only asks that one of them stays.
    EXPECT_TRUE(survivor == sevens[0] || survivor == sevens[1]);
    // This frame merely starts the remaining actions, so the surviving move has not shifted the
    // node yet when it is stopped below.
    frames(1);

    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_NE(node->getActionByTag(8), nullptr);
    // Stopped moves leave the node where they were; the others run on to their ends.
    Vec2 stoppedAt = node->getPosition();
    // One start frame and 60 timed ones finish the one-second fade and turn; the rest is slack.
    frames(70);
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsOnNodes, StoppingARockingByItsTagFreezesItWhereItIsSet) {
    auto unit = addNode();
    auto rock = RepeatForever::create(Sequence::create({RotateBy::create(0.1f, -10), RotateBy::create(0.1f, 10)}));
    rock->setTag(1111);
    unit->runAction(rock);
    // One start frame and eight timed ones: six reach -10 and two come part of the way back. A
    // whole round of twelve timed frames would read 0 and prove nothing.
    frames(9);
    EXPECT_NE(unit->getRotation(), 0);
    unit->stopActionByTag(1111);
    // Stopping leaves the angle wherever the rocking had brought it, so whoever stops it has to
    // set the upright position.
    unit->setRotation(0);
    frames(30);
    EXPECT_EQ(unit->getRotation(), 0);
    EXPECT_EQ(unit->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsOnNodes, FirstFrameStartsTheActionAndItsTimeCountsFromTheNext) {
    auto node = addNode();
    node->runAction(MoveTo::create(0.5f, Vec2(300, 0)));
    // Half a second is 30 timed frames, but the first of these only starts the move, so 29 have
    // counted and the node is near 290.
    frames(30);
    EXPECT_LT(node->getPositionX(), 300);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(300, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsOnNodes, ActionsWaitWhileTheNodeIsOffTheSceneAndResumeWhenItJoins) {
    auto node = Node::create();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0);

    scene().addChild(node);
    frames(31);  // start + 30 frames: half way
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);

    // Taken off without cleanup (as a covered screen would be): frozen, then resumed.
    node->removeFromParentAndCleanup(false);
    // Removal without cleanup keeps the action and its elapsed time. Back on the scene it needs no
    // second start frame, so exactly 30 frames cover the remaining 30 units.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene().addChild(node);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionsOnNodes, PushedSceneFreezesTheCoveredScenesActions) {
    auto node = addNode();
    node->runAction(MoveBy::create(1, Vec2(0, 60)));
    frames(31);
    Director::instance().pushScene(Scene::create());
    frames(60);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-2);
    Director::instance().popScene();
    // 30 timed frames are left of the move, with two to spare around the scene change.
    frames(32);
    EXPECT_EQ(node->getPositionY(), 60);
}

TEST_F(ActionsOnNodes, CleanupDropsTheNodesActions) {
    auto node = addNode();
    int calls = 0;
    node->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++calls; })}));
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Four timed frames have passed, so the 0.2 second delay is still pending and the callback
    // would fire later if the sequence survived.
    frames(5);
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    Vec2 at = node->getPosition();
    // Joining the scene again gives any action that outlived the cleanup 60 frames in which to
    // show itself.
    scene().addChild(node);
    frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPosition(), at);
}

TEST_F(ActionsOnNodes, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    int after = 0;
    std::weak_ptr<Node> watch;
    {
        // The block drops the test's own reference, which leaves the scene as the node's owner.
        // The weak pointer can then tell whether removal really frees it.
        auto effect = addNode();
        watch = effect;
        // Removing the node also drops its actions, so the sequence ends in the middle of its own
        // step and the callback behind it must not run.
        effect->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(0, 50)), RemoveSelf::create(),
                                            CallFunc::create([&] { ++after; })}));
    }
    const size_t before = scene().getChildrenCount();
    frames(10);
    EXPECT_EQ(scene().getChildrenCount(), before - 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ActionsOnNodes, CallbackThatStopsItsOwnNodesActionsIsSafe) {
    auto node = addNode();
    int calls = 0;
    // The callback stops the very sequence that is calling it. The sequence has to survive until
    // the call returns and must not go on to the move.
    node->runAction(Sequence::create({CallFunc::create([&] {
                                          ++calls;
                                          node->stopAllActions();
                                      }),
                                      MoveBy::create(0.1f, Vec2(10, 0))}));
    frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionsOnNodes, CallbackMayStartTheNextActionOnItsNode) {
    auto node = addNode();
    // The new action is added while the node's actions are being stepped. It has to be kept,
    // though the sequence that added it finishes in the same step.
    node->runAction(Sequence::create({MoveTo::create(0.1f, Vec2(10, 0)), CallFunc::create([&] {
                                          node->runAction(MoveBy::create(0.1f, Vec2(0, 10)));
                                      })}));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsOnNodes, TwoFigureSequencesOverlappingEndWhereTheFigureBegan) {
    // One sequence starts while another still runs on the same figure; the figure returns.
    auto figure = addNode();
    figure->setPosition(200, 300);
    auto back = Sequence::create({MoveBy::create(0.1f, Vec2(0, 80)), MoveBy::create(0.2f, Vec2(0, -80)),
                                  ScaleTo::create(0, 1.0f)});
    auto shake = Sequence::create({MoveBy::create(0.05f, Vec2(20, 0)), MoveBy::create(0.05f, Vec2(-40, 0)),
                                   MoveBy::create(0.05f, Vec2(40, 0)), MoveBy::create(0.05f, Vec2(-20, 0)),
                                   ScaleTo::create(0, 1.0f)});
    auto turn = Sequence::create({RotateBy::create(0.1f, 45), RotateBy::create(0.2f, -45)});
    figure->runAction(back);
    figure->runAction(turn);
    // 14 timed frames are about 0.23 of the first pair's 0.3 seconds, so both pairs overlap for a
    // few frames.
    frames(15);  // the shake and the second turn outlast the first two
    figure->runAction(shake);
    // The first turn is still running and holds its own progress, so the second run needs a clone.
    figure->runAction(turn->clone());
    frames(60);
    // Each sequence sums to zero, 80 - 80 and 20 - 40 + 40 - 20, and the moves add their changes
    // instead of setting positions, so overlapping leaves no offset.
    EXPECT_NEAR(figure->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(figure->getPositionY(), 300, 1e-3);
    EXPECT_NEAR(figure->getRotation(), 0, 1e-3);
    EXPECT_EQ(figure->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsOnNodes, FloatingLabelTimelineRisesFadesAndGoes) {
    // Rises over 0.4 s while fading in, stands, then rises and fades out; removed at the end.
    auto label = addNode();
    label->setPosition(384, 620);
    label->setOpacity(150);
    label->runAction(Sequence::create({MoveBy::create(0.4f, Vec2(0, 80)), DelayTime::create(0.2f),
                                       MoveBy::create(0.2f, Vec2(0, 20)), RemoveSelf::create()}));
    label->runAction(Sequence::create({FadeIn::create(0.4f), DelayTime::create(0.2f), FadeOut::create(0.2f)}));
    // One start frame, then 24 frames for the 0.4 second rise. The two blocks of 12 below are the
    // 0.2 second stand and the 0.2 second exit.
    frames(1 + 24);
    EXPECT_EQ(label->getPosition(), Vec2(384, 700));
    EXPECT_EQ(label->getOpacity(), 255);
    frames(12);
    EXPECT_EQ(label->getPosition(), Vec2(384, 700));
    ASSERT_EQ(label->getParent(), &scene());
    frames(12);
    EXPECT_EQ(label->getParent(), nullptr);
    // The test's own pointer keeps the label alive after its removal, so its last position can
    // still be read.
    EXPECT_EQ(label->getPosition(), Vec2(384, 720));
}
