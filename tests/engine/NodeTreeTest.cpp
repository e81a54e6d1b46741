/*
 * Checks the node tree and the scene stack by what a caller can observe: child order, tag lookup,
 * coordinate conversion and the sequence of enter, exit and cleanup calls. Lifecycle tests hang
 * Probe nodes under scenes, and the probes of one test append to the same journal, so order across
 * scenes is compared as a single list. Scene changes are requested through the Director and take
 * effect in the next harness step, so each request is followed by a step before the journal is
 * read.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A node that records its lifecycle calls into a shared journal.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>* journal) : journal_(journal) { setName(std::move(name)); }
    // Logged after the base call here but before it in onExit and cleanup, so lines written during
    // the base call land before this node's own on entering and after it on leaving.
    void onEnter() override {
        Node::onEnter();
        journal_->push_back("enter " + getName());
    }
    void onExit() override {
        journal_->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        journal_->push_back("cleanup " + getName());
        Node::cleanup();
    }

private:
    // Not owned: the vector must outlive the probe, including one destroyed in harness teardown.
    std::vector<std::string>* journal_;
};

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

NodePtr named(const std::string& n) {
    auto node = Node::create();
    node->setName(n);
    return node;
}

}  // namespace

TEST(NodeTree, ChildrenOrderByZThenArrivalAndFirstTagWins) {
    auto root = Node::create();
    root->addChild(named("a"), 5, 7);
    root->addChild(named("b"), -1, 7);
    root->addChild(named("c"), 5, 8);
    root->addChild(named("d"), 0, 7);
    // By z: b (-1), d (0), then a and c, which tie at 5 and keep the order they were added in.
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Duplicate tags: the first in (z, arrival) order.
    EXPECT_EQ(root->getChildByTag(7)->getName(), "b");
    // Moving b from -1 to 9 sends it last, so the first node with tag 7 becomes d.
    root->getChildByName("b")->setLocalZOrder(9);
    EXPECT_EQ(names(*root), (std::vector<std::string>{"d", "a", "c", "b"}));
    EXPECT_EQ(root->getChildByTag(7)->getName(), "d");
    root->removeChildByTag(8);
    EXPECT_EQ(names(*root), (std::vector<std::string>{"d", "a", "b"}));
    EXPECT_EQ(root->getChildByTag(99), nullptr);
}

TEST(NodeTree, AChildWithAParentIsNotAddedTwice) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(c);
    // The second parent is refused: c stays under a and b stays empty.
    b->addChild(c);
    EXPECT_EQ(c->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST(NodeTree, TransformsConvertBetweenNodeAndCanvas) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);
    // Rotation turns about the anchor, so this point lands on the child's position whatever the
    // angle: 100 + 2 * 10 = 120 and 200 + 2 * 10 = 220.
    Vec2 w = child->convertToWorldSpace(Vec2(5, 10));  // the anchor point
    EXPECT_NEAR(w.x, 120, 1e-3);
    EXPECT_NEAR(w.y, 220, 1e-3);
    // Clockwise rotation moves the node's +y axis to +x.
    Vec2 up = child->convertToWorldSpace(Vec2(5, 20));
    // The point is 10 above the anchor; turned clockwise that is 10 to the right, doubled by the
    // parent's scale: 120 + 20 = 140.
    EXPECT_NEAR(up.x, 140, 1e-3);
    EXPECT_NEAR(up.y, 220, 1e-3);
    Vec2 back = child->convertToNodeSpace(up);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
}

TEST(NodeLifecycle, EnterExitCleanupOnReplacePushAndPop) {
    std::vector<std::string> j;  // outlives the harness, whose teardown still logs exits
    Harness h;
    auto first = Scene::create();
    first->addChild(std::make_shared<Probe>("A", &j));
    h.run(first);
    // run enters the first scene by itself, with no step needed.
    EXPECT_EQ(j, (std::vector<std::string>{"enter A"}));

    // Push: the covered scene exits without cleanup, but only at the next frame.
    auto pushed = Scene::create();
    pushed->addChild(std::make_shared<Probe>("B", &j));
    j.clear();
    Director::instance().pushScene(pushed);
    EXPECT_EQ(Director::instance().getRunningScene(), first.get());
    h.step();
    EXPECT_EQ(j, (std::vector<std::string>{"exit A", "enter B"}));

    // Pop: the pushed scene leaves for good, the covered one enters again.
    j.clear();
    Director::instance().popScene();
    h.step();
    // Cleanup of the leaving scene comes last, after the next scene has entered.
    EXPECT_EQ(j, (std::vector<std::string>{"exit B", "enter A", "cleanup B"}));

    // Replace: the old scene exits and is cleaned up.
    j.clear();
    auto third = Scene::create();
    third->addChild(std::make_shared<Probe>("C", &j));
    Director::instance().replaceScene(third);
    h.step();
    EXPECT_EQ(j, (std::vector<std::string>{"exit A", "enter C", "cleanup A"}));
}

TEST(NodeLifecycle, ResetToSceneEmptiesTheStack) {
    std::vector<std::string> j;  // outlives the harness, whose teardown still logs exits
    Harness h;
    auto base = Scene::create();
    base->addChild(std::make_shared<Probe>("base", &j));
    h.run(base);
    auto top = Scene::create();
    top->addChild(std::make_shared<Probe>("top", &j));
    Director::instance().pushScene(top);
    h.step();
    j.clear();
    auto fresh = Scene::create();
    Director::instance().resetToScene(fresh);
    h.step();
    EXPECT_EQ(Director::instance().sceneStackSize(), 1u);
    EXPECT_EQ(Director::instance().getRunningScene(), fresh.get());
    // Only top exits, since base already did when it was covered; both are cleaned up, the bottom
    // one first. The fresh scene holds no probe and logs nothing.
    EXPECT_EQ(j, (std::vector<std::string>{"exit top", "cleanup base", "cleanup top"}));
}

TEST(NodeLifecycle, NodeRemovedInsideItsOwnTimerStaysAliveUntilItReturns) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    std::weak_ptr<Node> weak;
    bool ranToEnd = false;
    {
        auto n = Node::create();
        weak = n;
        scene->addChild(n);
        // Captured raw so that the callback adds no owner of its own, which could keep weak from
        // expiring.
        Node* raw = n.get();
        n->scheduleOnce(
            [raw, &ranToEnd](float) {
                raw->removeFromParent();
                // Still safe to touch the node here.
                raw->setName("after removal");
                ranToEnd = raw->getName() == "after removal";
            },
            0, "remove-self");
    }
    h.step();
    EXPECT_TRUE(ranToEnd);
    EXPECT_TRUE(weak.expired());
}

TEST(NodeLifecycle, RemoveAllChildrenFromAChildsExitHandlerIsSafe) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    struct Rebuilder : Node {
        void onExit() override {
            Node::onExit();
            // Re-enters removeAllChildren while the outer call is still walking the same children;
            // the check covers an exit with no parent set.
            if (getParent()) getParent()->removeAllChildren();
        }
    };
    scene->addChild(std::make_shared<Rebuilder>());
    scene->addChild(Node::create());
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
