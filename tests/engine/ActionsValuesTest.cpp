// Actions stepped by hand on a detached node: end values, step counts, composites,
// easing curves and sprite-frame animation.
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Starts the action on the node and steps it until done; returns the steps taken
// (the first one only starts it). Gives up after `cap` steps.
int runToEnd(Action& action, Node& node, float dt, int cap = 100000) {
    // Starting again resets the action, so the same one can be run several times, each time from
    // the node's current state.
    action.startWithTarget(&node);
    int steps = 0;
    // The cap keeps an action that never finishes from hanging the suite; callers check isDone or
    // the step count to tell the two exits apart.
    while (!action.isDone() && steps < cap) {
        action.step(dt);
        ++steps;
    }
    return steps;
}

// One start step plus every dt it takes for the elapsed time to reach the duration,
// a step size that divides the duration in decimal counting as dividing it.
int expectedSteps(float duration, float dt) {
    // An action without duration does its work in the starting step.
    if (duration <= 0) return 1;
    // The small allowance is taken off before rounding up. 1.0 over 0.01f is slightly more than
    // 100 and would round to 101; with it the result is 100, plus the start step. For 1.0 over 0.3
    // it is 4 plus 1.
    return 1 + int(std::ceil(double(duration) / double(dt) - 1e-4));
}

// prepare puts the node in its starting state, make builds a fresh action so that nothing carries
// over between step sizes, and check compares the end state.
struct EndCase {
    std::string name;
    std::function<void(Node&)> prepare;
    std::function<ActionPtr()> make;
    std::function<void(const Node&)> check;
};

// The checks compare for exact equality, and many values have no exact binary form. An action that
// reached its end by adding up small steps would miss them, so the last step has to land on the
// target itself.
std::vector<EndCase> endCases() {
    return {
        {"MoveTo", [](Node& n) { n.setPosition(0.1f, 0.2f); }, [] { return MoveTo::create(1.0f, Vec2(10.3f, -7.7f)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10.3f, -7.7f)); }},
        {"MoveBy", [](Node& n) { n.setPosition(1.1f, 2.2f); }, [] { return MoveBy::create(0.9f, Vec2(3.3f, 4.4f)); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(1.1f, 2.2f) + Vec2(3.3f, 4.4f)); }},
        {"ScaleTo", [](Node& n) { n.setScale(0.7f); }, [] { return ScaleTo::create(0.5f, 1.8f); },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 1.8f);
             EXPECT_EQ(n.getScaleY(), 1.8f);
         }},
        {"ScaleToXY", [](Node& n) { n.setScale(1.0f); }, [] { return ScaleTo::create(0.45f, 0.3f, 2.1f); },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 0.3f);
             EXPECT_EQ(n.getScaleY(), 2.1f);
         }},
        {"ScaleBy", [](Node& n) { n.setScale(0.7f); }, [] { return ScaleBy::create(0.5f, 1.5f); },
         [](const Node& n) { EXPECT_EQ(n.getScale(), 0.7f * 1.5f); }},
        {"RotateTo", [](Node& n) { n.setRotation(30); }, [] { return RotateTo::create(0.35f, -90.1f); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), -90.1f); }},
        {"RotateBy", [](Node& n) { n.setRotation(10.3f); }, [] { return RotateBy::create(0.35f, 45.7f); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), 10.3f + 45.7f); }},
        {"FadeTo", [](Node& n) { n.setOpacity(77); }, [] { return FadeTo::create(0.9f, 153); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 153); }},
        {"FadeOut", [](Node& n) { n.setOpacity(200); }, [] { return FadeOut::create(1.0f); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeIn", [](Node& n) { n.setOpacity(150); }, [] { return FadeIn::create(0.4f); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"TintTo", [](Node& n) { n.setColor(Color3B::white()); },
         [] { return TintTo::create(0.4f, Color3B{10, 20, 30}); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Color3B{10, 20, 30})); }},
        {"TintBy", [](Node& n) { n.setColor(Color3B{100, 100, 100}); }, [] { return TintBy::create(1.0f, 50, -20, 10); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Color3B{150, 80, 110})); }},
        // Channels stop at their limits rather than wrapping round.
        {"TintByClamps", [](Node& n) { n.setColor(Color3B{255, 200, 40}); },
         [] { return TintBy::create(1.0f, 255, 0, -300); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Color3B{255, 200, 0})); }},
    };
}

}  // namespace

TEST(ActionEnds, EveryKindStopsExactlyAtItsTargetOnTheStepItsTimeIsUp) {
    // Step sizes that divide the durations and ones that overshoot them; 0.01 as a
    // float is a little short, so a hundred of them fall just shy of a second.
    for (float dt : {0.25f, 0.3f, 1.0f / 60.0f, 0.7f, 0.05f, 0.01f}) {
        for (auto& c : endCases()) {
            SCOPED_TRACE(c.name + " dt " + std::to_string(dt));
            auto node = Node::create();
            c.prepare(*node);
            auto action = c.make();
            int steps = runToEnd(*action, *node, dt);
            // Shows that the loop ended because the action finished and not because it ran into
            // the cap.
            EXPECT_TRUE(action->isDone());
            // The count includes the start step: a fade of 0.4 at 0.25 per step takes two timed
            // steps, so three in all.
            EXPECT_EQ(steps, expectedSteps(action->getDuration(), dt));
            c.check(*node);
        }
    }
}

TEST(ActionEnds, FirstStepStartsWithoutCountingItsTime) {
    auto node = Node::create();
    auto move = MoveTo::create(1.0f, Vec2(100, 0));
    move->startWithTarget(node.get());
    move->step(0.5f);  // only starts it
    EXPECT_EQ(node->getPositionX(), 0);
    move->step(0.25f);
    // A quarter of the way. Had the starting half second counted, this would read 75.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    move->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FALSE(move->isDone());
}

// Sequences use this to restore an exact scale at their end without spending another frame.
TEST(ActionEnds, ZeroDurationActsOnItsFirstStep) {
    auto node = Node::create();
    node->setScale(1.5f);
    auto restore = ScaleTo::create(0, 0.7f);
    EXPECT_EQ(runToEnd(*restore, *node, 1.0f / 60), 1);
    EXPECT_EQ(node->getScale(), 0.7f);
}

TEST(ActionEnds, ByActionsAddOntoOtherMotionOfTheSameNode) {
    // Two "by" moves overlapping on one node: each adds its own change, so the node
    // ends at the sum, wherever the other one had put it.
    auto node = Node::create();
    node->setPosition(100, 100);
    auto up = MoveBy::create(0.3f, Vec2(0, 80));
    auto right = MoveBy::create(0.2f, Vec2(40, 0));
    auto turn = RotateBy::create(0.3f, 45);
    auto turnBack = RotateBy::create(0.2f, -45);
    up->startWithTarget(node.get());
    turn->startWithTarget(node.get());
    // One start step and two timed ones, so the upward move is a third of the way when the
    // sideways one begins.
    for (int i = 0; i < 3; ++i) {
        up->step(0.05f);
        turn->step(0.05f);
    }
    right->startWithTarget(node.get());
    turnBack->startWithTarget(node.get());
    // The turns have the same durations as the moves they are stepped with, so the test on each
    // move covers its turn as well. A finished action is not stepped again.
    while (!up->isDone() || !right->isDone()) {
        if (!up->isDone()) {
            up->step(0.05f);
            turn->step(0.05f);
        }
        if (!right->isDone()) {
            right->step(0.05f);
            turnBack->step(0.05f);
        }
    }
    // 100 + 40 across and 100 + 80 up. If either move wrote absolute positions from its own start,
    // it would wipe out part of the other's change.
    EXPECT_NEAR(node->getPositionX(), 140, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 180, 1e-3);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
}

TEST(ActionEnds, ReverseUndoesByActionsAndToActionsHaveNone) {
    auto node = Node::create();
    node->setPosition(3, 4);
    node->setScale(2);
    node->setColor(Color3B{100, 100, 100});
    auto there = Sequence::create({MoveBy::create(0.2f, Vec2(16, -8)), ScaleBy::create(0.1f, 4),
                                   RotateBy::create(0.1f, 90), TintBy::create(0.1f, 20, -30, 40), FadeOut::create(0.1f),
                                   CallFunc::create([] {}), DelayTime::create(0.1f)});
    // The items are inverted and also run in the opposite order. The result is meant to start from
    // the state the forward run leaves, so the forward run has to come first.
    auto back = there->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());
    runToEnd(*there, *node, 0.05f);
    EXPECT_EQ(node->getOpacity(), 0);
    runToEnd(*back, *node, 0.05f);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    // 2 scaled by 4 is 8, and the way back scales by a quarter.
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getRotation(), 0);
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
    // The reverse of a fade-out is a fade-in to full opacity, not to the opacity before. It
    // matches here because the node began at 255.
    EXPECT_EQ(node->getOpacity(), 255);

    // A "to" action knows its end but not where a node will start, so it has no reverse and
    // returns null.
    EXPECT_EQ(MoveTo::create(1, Vec2()).get()->reverse(), nullptr);
    // One item without a reverse leaves the whole sequence without one, so callers must check for
    // null.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2(1, 0)), FadeTo::create(1, 9)})->reverse(), nullptr);
    // Undoing a scale by 0 would need a division by 0.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
}

TEST(ActionEnds, CloneRunsTheSameActionAfreshOnAnotherNode) {
    auto a = Node::create(), b = Node::create();
    auto seq = Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), FadeTo::create(0.1f, 9)});
    // Copied before either runs. The copy keeps its own progress and takes its start from its own
    // node, which is why b ends at 100 + 10.
    auto copy = seq->clone();
    runToEnd(*seq, *a, 0.05f);
    b->setPosition(100, 0);
    runToEnd(*copy, *b, 0.05f);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getPosition(), Vec2(110, 0));
    EXPECT_EQ(b->getOpacity(), 9);
}

// --- sequences -------------------------------------------------------------------------

TEST(ActionSequence, InstantsRunAtTheirTurnAndThoseAtTheEndInTheLastStep) {
    auto node = Node::create();
    std::vector<std::string> journal;
    int stepNo = 0;
    auto note = [&](const std::string& what) {
        // The label is copied because the parameter is gone by the time the callback runs. The
        // journal and step number are captured by reference to read their values at that moment.
        return CallFunc::create([&, what] { journal.push_back(what + "@" + std::to_string(stepNo)); });
    };
    auto seq = Sequence::create({note("a"), MoveBy::create(0.5f, Vec2(10, 0)), note("b"), DelayTime::create(0),
                                 Place::create(Vec2(-1, -1)), note("c")});
    seq->startWithTarget(node.get());
    while (!seq->isDone()) {
        // Counted before stepping, so a callback records the number of the step it runs in.
        ++stepNo;
        seq->step(0.25f);
    }
    // One start step and two of 0.25 for the half-second move. Everything behind the move takes no
    // time and runs in that third step, including the placement that overrides the move's end.
    EXPECT_EQ(stepNo, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1", "b@3", "c@3"}));
    EXPECT_EQ(node->getPosition(), Vec2(-1, -1));
}

TEST(ActionSequence, EachItemStartsFromWhereThePreviousLeftTheNode) {
    auto node = Node::create();
    node->setScale(0.5f);
    // The figure's action-step shape: timed steps, then a zero-length restore.
    auto seq = Sequence::create({MoveTo::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 10)),
                                 ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0, 0.5f)});
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.4f);
    // At 2.0 one timed step spans the whole sequence. Each item must still reach its end before
    // the next begins, or the relative move would start from the wrong place.
    for (float dt : {0.1f, 0.3f, 2.0f}) {
        SCOPED_TRACE(dt);
        // The same sequence is run for each step size, so the node has to be put back first.
        node->setPosition(0, 0);
        node->setScale(0.5f);
        runToEnd(*seq, *node, dt);
        EXPECT_EQ(node->getPosition(), Vec2(100, 10));
        EXPECT_EQ(node->getScale(), 0.5f);
    }
}

TEST(ActionSequence, MidwayValuesFollowTheItemInProgress) {
    auto node = Node::create();
    auto seq = Sequence::create({MoveBy::create(1, Vec2(100, 0)), DelayTime::create(1), MoveBy::create(2, Vec2(0, 100))});
    seq->startWithTarget(node.get());
    // Spends the start step on no time, so every half second below counts in full.
    seq->step(0);
    // Readings every half second: the first move ends at 1 s, the delay holds until 2 s, and the
    // second move adds 25 per reading up to 4 s.
    const std::vector<Vec2> expected{{50, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 25}, {100, 50}, {100, 75}, {100, 100}};
    for (auto& want : expected) {
        seq->step(0.5f);
        EXPECT_NEAR(node->getPositionX(), want.x, 1e-4);
        EXPECT_NEAR(node->getPositionY(), want.y, 1e-4);
    }
    EXPECT_TRUE(seq->isDone());
}

TEST(ActionSequence, EmptyAndNullItemsAreHarmless) {
    auto node = Node::create();
    auto empty = Sequence::create({});
    // An empty sequence is finished after its first step, like an action of zero length.
    EXPECT_EQ(runToEnd(*empty, *node, 0.1f), 1);
    int calls = 0;
    // Null items are skipped and do not end the sequence, so the callback between them still runs.
    auto withNull = Sequence::create({nullptr, CallFunc::create([&] { ++calls; }), nullptr});
    EXPECT_EQ(runToEnd(*withNull, *node, 0.1f), 1);
    EXPECT_EQ(calls, 1);
}

TEST(ActionSequence, StoppingMidwayStopsTheRunningItemAndRunsNothingMore) {
    auto node = Node::create();
    int calls = 0;
    auto seq = Sequence::create({MoveBy::create(1, Vec2(10, 0)), CallFunc::create([&] { ++calls; })});
    seq->startWithTarget(node.get());
    seq->step(0);
    seq->step(0.5f);
    seq->stop();
    // A further second would have completed the move and fired the callback, but a stopped
    // sequence ignores the step.
    seq->step(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}

// --- spawn and repeat ------------------------------------------------------------------------

TEST(ActionSpawn, RunsItsItemsTogetherForTheLongestDuration) {
    auto node = Node::create();
    int calls = 0;
    auto spawn = Spawn::create({MoveTo::create(0.5f, Vec2(10, 0)), FadeOut::create(1), CallFunc::create([&] { ++calls; })});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    spawn->startWithTarget(node.get());
    spawn->step(0);
    // An instant has its turn at the start and is not repeated while the longer items run on.
    EXPECT_EQ(calls, 1);
    spawn->step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    // Half of 255 is 127.5, so rounding may go either way.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    spawn->step(0.5f);
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(calls, 1);
}

TEST(ActionRepeat, RunsItsRoundsEachFromWhereTheLastEnded) {
    struct Case {
        unsigned times;
        float dt;
    };
    // At 1.0 one step holds all the rounds, 0.03, 0.04 and 0.05 do or do not divide a round of 0.1
    // evenly, and zero rounds must finish without running anything.
    for (Case c : {Case{3, 0.05f}, Case{3, 0.1f}, Case{3, 1.0f}, Case{1, 0.03f}, Case{0, 0.1f}, Case{7, 0.04f}}) {
        SCOPED_TRACE(std::to_string(c.times) + " rounds, dt " + std::to_string(c.dt));
        auto node = Node::create();
        int calls = 0;
        auto rep = Repeat::create(Sequence::create({MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([&] { ++calls; })}),
                                  c.times);
        EXPECT_FLOAT_EQ(rep->getDuration(), 0.1f * c.times);
        runToEnd(*rep, *node, c.dt);
        EXPECT_TRUE(rep->isDone());
        EXPECT_EQ(calls, int(c.times));
        EXPECT_NEAR(node->getPositionX(), float(c.times), 1e-5);
    }
}

TEST(ActionRepeat, RepeatOfAnInstantRunsItThatManyTimesAtOnce) {
    auto node = Node::create();
    int calls = 0;
    auto rep = Repeat::create(CallFunc::create([&] { ++calls; }), 4);
    // Rounds of zero length cannot be spread over time, so all four run in the starting step.
    EXPECT_EQ(runToEnd(*rep, *node, 0.1f), 1);
    EXPECT_EQ(calls, 4);
}

TEST(ActionRepeatForever, CarriesLeftoverTimeIntoTheNextRounds) {
    auto node = Node::create();
    int rounds = 0;
    // Both 0.125 and 0.25 are exact in binary, so each timed step holds exactly two rounds and the
    // counts cannot slip through rounding.
    auto forever = RepeatForever::create(Sequence::create({DelayTime::create(0.125f), CallFunc::create([&] { ++rounds; })}));
    forever->startWithTarget(node.get());
    forever->step(0.25f);  // starts it
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        forever->step(0.25f);
        seen.push_back(rounds);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_FALSE(forever->isDone());
    // 3.0 over 0.125 is 24 further rounds. The leftover time has to be spent in a loop, since one
    // round per frame would fall behind.
    forever->step(3.0f);  // a long frame runs all its whole rounds
    EXPECT_EQ(rounds, 8 + 24);
}

TEST(ActionRepeatForever, RockingReturnsToItsAngleAtEveryRound) {
    auto node = Node::create();
    auto rock = RepeatForever::create(Sequence::create({RotateBy::create(0.1f, -10), RotateBy::create(0.1f, 10)}));
    rock->startWithTarget(node.get());
    rock->step(0);
    // 40 steps of 0.025 are one second, five whole rounds of 0.2, so the last step should bring
    // the angle back to 0. The bounds leave a little room for rounding.
    for (int i = 0; i < 40; ++i) {
        rock->step(0.025f);
        EXPECT_GE(node->getRotation(), -10.0001f);
        EXPECT_LE(node->getRotation(), 0.0001f);
    }
    EXPECT_NEAR(node->getRotation(), 0, 1e-4);
}

// --- easing ------------------------------------------------------------------------------------

TEST(ActionEase, CurvesAtStartMiddleAndEnd) {
    auto inner = [] { return MoveTo::create(1, Vec2(1, 0)); };
    struct Case {
        std::string name;
        std::shared_ptr<ActionEase> ease;
        // The eased progress at half time: 0.5 squared is 0.25 for in at rate 2, its square root
        // 0.7071 for out, and 1 - cos 45° = 0.2929 for sine in.
        float mid;
    };
    const std::vector<Case> cases{
        {"in rate 2", EaseIn::create(inner(), 2), 0.25f},
        {"in rate 3", EaseIn::create(inner(), 3), 0.125f},
        {"out rate 2", EaseOut::create(inner(), 2), 0.70710678f},
        {"in-out rate 2", EaseInOut::create(inner(), 2), 0.5f},
        {"in-out rate 3", EaseInOut::create(inner(), 3), 0.5f},
        {"sine in", EaseSineIn::create(inner()), 0.29289322f},
        {"sine out", EaseSineOut::create(inner()), 0.70710678f},
        {"sine in-out", EaseSineInOut::create(inner()), 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are compared exactly, because a curve that missed 1 slightly would leave the
        // eased action short of its target.
        EXPECT_EQ(c.ease->ease(0), 0);
        EXPECT_NEAR(c.ease->ease(0.5f), c.mid, 1e-6);
        EXPECT_EQ(c.ease->ease(1), 1);
        // Monotonic, so an eased move never overshoots.
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = c.ease->ease(float(i) / 100);
            EXPECT_GE(v, last);
            last = v;
        }
    }
    // The first half is 0.5 * (2t)^2, which gives 0.125 at a quarter. The second half mirrors it,
    // so three quarters gives 1 - 0.125.
    EXPECT_NEAR(EaseInOut::create(inner(), 2)->ease(0.25f), 0.125f, 1e-6);
    EXPECT_NEAR(EaseInOut::create(inner(), 2)->ease(0.75f), 0.875f, 1e-6);
}

TEST(ActionEase, EasedMoveBendsItsPathAndStillEndsOnTarget) {
    auto node = Node::create();
    auto dash = EaseSineIn::create(MoveTo::create(0.15f, Vec2(300, 0)));
    EXPECT_FLOAT_EQ(dash->getDuration(), 0.15f);
    dash->startWithTarget(node.get());
    dash->step(0);
    dash->step(0.075f);
    // Half of the 0.15 seconds, with the sine-in curve applied to the distance. An uneased move
    // would be at 150.
    EXPECT_NEAR(node->getPositionX(), 300 * 0.29289322f, 1e-3);
    dash->step(0.075f);
    EXPECT_TRUE(dash->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(300, 0));
    auto back = dash->reverse();
    EXPECT_EQ(back, nullptr);  // a move-to has no way back
    auto rise = EaseIn::create(MoveBy::create(1, Vec2(0, 50)), 2);
    // Reversing an ease-in gives an ease-out of the same rate around the reversed move, so 0.25
    // maps to its square root, 0.5.
    auto fall = std::dynamic_pointer_cast<EaseOut>(rise->reverse());
    ASSERT_NE(fall, nullptr);
    EXPECT_NEAR(fall->ease(0.25f), 0.5f, 1e-6);
}

TEST(ActionEase, EaseWrapsComposites) {
    auto node = Node::create();
    auto seq = EaseInOut::create(Sequence::create({MoveBy::create(1, Vec2(10, 0)), MoveBy::create(1, Vec2(0, 10))}), 2);
    seq->startWithTarget(node.get());
    seq->step(0);
    // The curve is applied to the sequence's two seconds as a whole and not to each move
    // separately.
    seq->step(1);  // half time: the eased progress is 0.5, the first move just done
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    seq->step(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

// --- animation ----------------------------------------------------------------------------------

namespace {
// The frames all share the same pixels, so only the names can tell which one a sprite is showing.
std::vector<SpriteFrame> framesNamed(const std::vector<std::string>& names) {
    const uint8_t px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::vector<SpriteFrame> frames;
    for (auto& n : names) frames.push_back(SpriteFrame{n, Texture::fromRgba(2, 2, px, n), Rect(0, 0, 2, 2)});
    return frames;
}
}  // namespace

TEST(ActionAnimate, ShowsEachFrameInOrderForEveryLoopAndEndsOnTheLast) {
    // Four frames of 0.25 seconds in two loops make the 2 seconds checked below.
    auto animation = Animation::create(framesNamed({"f0", "f1", "f2", "f3"}), 0.25f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 2.0f);
    auto sprite = Sprite::create();
    auto animate = Animate::create(animation);
    animate->startWithTarget(sprite.get());
    std::vector<std::string> shown;
    int steps = 0;
    while (!animate->isDone() && steps < 1000) {
        animate->step(0.07f);
        ++steps;
        // Only changes are noted. A step of 0.07 is shorter than a frame's 0.25, so none is
        // skipped, and f3 followed by f0 marks the second loop.
        if (shown.empty() || shown.back() != sprite->getResourceName()) shown.push_back(sprite->getResourceName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f0", "f1", "f2", "f3"}));
    EXPECT_EQ(sprite->getResourceName(), "f3");
    EXPECT_EQ(animate->currentFrameIndex(), 3u);
    EXPECT_EQ(steps, expectedSteps(2.0f, 0.07f));
}

TEST(ActionAnimate, LongLoopCountsKeepTheirPaceAndOtherNodesOnlyTakeTheTime) {
    // Sixteen frames at 1/16 s for thousands of loops: still on the right frame late on.
    auto animation = Animation::create(framesNamed({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
                                                    "o", "p"}),
                                       1.0f / 16, 9999);
    auto sprite = Sprite::create();
    auto animate = Animate::create(animation);
    animate->startWithTarget(sprite.get());
    animate->step(0);
    // A sixteenth is exact in binary and a loop lasts one second, so the test adds no rounding
    // error of its own and any drift would come from the animation's loop counting.
    for (int i = 0; i < 1000 * 16; ++i) animate->step(1.0f / 16);  // 1000 whole loops
    animate->step(1.0f / 32 + 5.0f / 16);                        // half into the sixth frame
    EXPECT_EQ(sprite->getResourceName(), "f");

    auto plain = Node::create();
    auto onNode = Animate::create(Animation::create(framesNamed({"x", "y"}), 0.1f, 1));
    // A node that is not a sprite has no frame to set, but the action still lasts its 0.2 seconds:
    // one start step and two timed ones.
    EXPECT_EQ(runToEnd(*onNode, *plain, 0.1f), 3);
    // A loop count of 0 is raised to 1, and an empty frame list is accepted.
    EXPECT_EQ(Animation::create({}, 0.1f, 0)->getLoops(), 1u);
}
