// The battle's visual effects on a running role field: a travelling effect's time, turn
// and frames (its frame animation runs through the flight), the shower's count and
// disc, the floating numbers' place and scale beside the miss sprite's fixed scale, and
// the action sequences on a unit's figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/combat/BattleTestSupport.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/EffectTool.h"
#include "tools/LuaTool.h"

using namespace battletest;

namespace {

using engine::NodePtr;
using engine::Vec2;

class EffectToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_.run(engine::Scene::create());
        field_ = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
        h_.scene()->addChild(field_);
        // No battle: its ticks would cast and move figures of their own.
        field_->unscheduleAllCallbacks();
    }

    // The children of the field that were not there before.
    std::vector<NodePtr> addedSince(const std::vector<NodePtr>& before) const {
        std::vector<NodePtr> added;
        for (const NodePtr& c : field_->getChildren())
            if (std::find(before.begin(), before.end(), c) == before.end()) added.push_back(c);
        return added;
    }

    // A frame effect row of three frames at ten frames a second.
    static EffectInfoRow frames(int type, std::vector<double> data, int loops = 1) {
        EffectInfoRow row;
        row.ID = 9001;
        row.TYPE = type;
        row.FRAME_DATA = 10;
        row.LOOPS = loops;
        row.DATA = std::move(data);
        row.SOUND = "nil";
        row.DZ = 7;
        row.SELF_F_NAMES = {"probe_1.png", "probe_2.png", "probe_3.png"};
        return row;
    }

    BattleEnv env_;
    engine::Harness h_;
    std::shared_ptr<RoleLayer> field_;
};

TEST_F(EffectToolTest, ATravellingEffectTakesItsTravelTimeAndAnimatesOnTheWay) {
    struct Case {
        const char* what;
        std::vector<double> data;  // speed, fixed time
        Vec2 to;                   // from (100, 100)
        float seconds;
        float rotation;
    };
    const Case cases[] = {
        {"no speed and no time", {0, 0}, Vec2(250, 100), 0.5f, 90},
        {"speed 300 over 150 points", {300, 0}, Vec2(100, 250), 0.5f, 0},
        {"a fixed time whatever the distance", {300, 1.2}, Vec2(100, -500), 1.2f, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One loop of three frames lasts 0.3 s, shorter than every flight here.
        EffectInfoRow row = frames(0, c.data);
        auto before = field_->getChildren();
        EffectTool::shared().playUnFixCp(field_.get(), 0, Vec2(100, 100), c.to, &row);
        auto added = addedSince(before);
        ASSERT_EQ(added.size(), 1u);
        auto effect = std::dynamic_pointer_cast<engine::Sprite>(added[0]);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getLocalZOrder(), 7);
        EXPECT_NEAR(std::remainder(effect->getRotation() - c.rotation, 360.0f), 0, 0.01);
        EXPECT_EQ(effect->getResourceName(), "probe_1.png");

        h_.advance(0.15f);
        EXPECT_EQ(effect->getResourceName(), "probe_2.png") << "the frames stand still in flight";
        h_.advance(c.seconds / 2 - 0.15f);
        Vec2 halfway = (Vec2(100, 100) + c.to) * 0.5f;
        // Within a frame's travel: an action starts moving on the frame after it starts.
        double frameTravel = LuaTool::distanceTwoCp(Vec2(100, 100), c.to) / c.seconds / 60 + 1;
        EXPECT_NEAR(effect->getPositionX(), halfway.x, frameTravel);
        EXPECT_NEAR(effect->getPositionY(), halfway.y, frameTravel);
        h_.advance(c.seconds / 2 - 0.05f);
        EXPECT_EQ(effect->getParent(), field_.get()) << "gone before it arrived";
        h_.advance(0.1f);
        EXPECT_EQ(effect->getParent(), nullptr) << "still there after its arrival";
    }

    // A shipped projectile of four frames at 20 a second, 0.8 s in flight.
    const EffectInfoRow* shipped = COMBAT_INFO.EffectInfo.find(113);
    ASSERT_NE(shipped, nullptr);
    ASSERT_EQ(shipped->SELF_F_NAMES.size(), 4u);
    auto before = field_->getChildren();
    EffectTool::shared().playUnFixCp(field_.get(), 0, Vec2(100, 100), Vec2(500, 100), shipped);
    auto added = addedSince(before);
    ASSERT_EQ(added.size(), 1u);
    auto projectile = std::dynamic_pointer_cast<engine::Sprite>(added[0]);
    std::set<std::string> shown;
    for (int frame = 0; frame < 40; ++frame) {
        shown.insert(projectile->getResourceName());
        h_.step();
    }
    EXPECT_EQ(shown.size(), 4u) << "every frame shows on the way";
}

TEST_F(EffectToolTest, AShowerPlaysCountPlusOneEffectsWithinItsRadius) {
    struct Case {
        int count;
        float interval;
    };
    const Case cases[] = {{40, 0.04f}, {15, 0.06f}, {0, 0.04f}};
    const Vec2 centre(300, 400);
    const float radius = 60;
    // A shipped row of kind 1, which plays on: every effect stays to be counted. (The
    // later effects find their row again by its id when they start.)
    const EffectInfoRow* row = COMBAT_INFO.EffectInfo.find(9);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->TYPE, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto before = field_->getChildren();
        EffectTool::shared().playRandomRangeEff(field_.get(), centre, radius, c.count, c.interval, row);
        EXPECT_EQ(addedSince(before).size(), 1u) << "the first starts at once";
        if (c.count > 0) {
            h_.advance(c.interval * float(c.count) - c.interval / 2);
            EXPECT_EQ(addedSince(before).size(), size_t(c.count)) << "the last starts count times the interval after";
        }
        h_.advance(c.interval);
        auto added = addedSince(before);
        EXPECT_EQ(added.size(), size_t(c.count + 1));
        for (const NodePtr& e : added) EXPECT_LE(LuaTool::distanceTwoCp(e->getPosition(), centre), radius + 0.001);
        for (const NodePtr& e : added) e->removeFromParent();
    }
}

TEST_F(EffectToolTest, FloatingNumbersFollowTheUnitsScaleAndTheMissSpriteKeepsOne) {
    auto before = field_->getChildren();
    EffectTool::shared().addComAtkEff(200, 300, 123, 0.7f);
    auto number = addedSince(before);
    ASSERT_EQ(number.size(), 1u);
    // Three glyphs of 26 points: the digits' left edge half their width left of x.
    EXPECT_FLOAT_EQ(number[0]->getPositionX(), 200 - 3 * 26 / 2.0f);
    EXPECT_FLOAT_EQ(number[0]->getPositionY(), 300);
    EXPECT_FLOAT_EQ(number[0]->getScale(), 0.7f);
    EXPECT_EQ(number[0]->getLocalZOrder(), EffectTool::kFloatZ);

    before = field_->getChildren();
    EffectTool::shared().addCritEff(200, 300, 45, 0.7f);
    auto crit = addedSince(before);
    ASSERT_EQ(crit.size(), 1u);
    ASSERT_EQ(crit[0]->getChildrenCount(), 2u);
    float pictureWidth = crit[0]->getChildren()[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(crit[0]->getChildren()[1]->getPositionX(), 73);
    EXPECT_FLOAT_EQ(crit[0]->getPositionX(), 200 - (pictureWidth + 2 * 26) / 2.0f);
    EXPECT_FLOAT_EQ(crit[0]->getScale(), 0.7f);

    before = field_->getChildren();
    EffectTool::shared().addMissEff(200, 300);
    auto miss = addedSince(before);
    ASSERT_EQ(miss.size(), 1u);
    EXPECT_FLOAT_EQ(miss[0]->getScale(), 1);
    EXPECT_EQ(miss[0]->getPosition(), Vec2(200, 300));
    EXPECT_EQ(miss[0]->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // After 0.3 s each rises 50 points over 0.6 s, and then it goes.
    h_.advance(0.29f);
    EXPECT_FLOAT_EQ(miss[0]->getPositionY(), 300);
    h_.advance(0.4f);
    EXPECT_GT(miss[0]->getPositionY(), 300);
    EXPECT_LT(miss[0]->getOpacity(), 255);
    h_.advance(0.3f);
    for (const auto& item : {number[0], crit[0], miss[0]}) EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(EffectToolTest, ActionSequencesMoveTheFigureByTheUnitsSideAndEndAtItsSize) {
    struct Case {
        const char* name;
        int tag;        // 1 the own leader, 101 the enemy
        float firstStep;  // seconds
        float lowY;     // the figure's y offset after the first step
        float scale;    // the figure's scale after the first step
    };
    const Case cases[] = {
        {"ID_back", 1, 0.1f, -80, 1},
        {"ID_back", 101, 0.1f, 80, 1},
        {"ID_blowUp", 1, 0.2f, 0, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.tag));
        auto role = field_->getRoleNode(c.tag);
        ASSERT_NE(role, nullptr);
        engine::Sprite* figure = role->figure();
        ASSERT_NE(figure, nullptr);
        Vec2 rest = figure->getPosition(), unitAt = role->getPosition();
        EffectTool::shared().addAvaterEff(role->figure(), role->benemy, c.name);
        h_.advance(c.firstStep + 1 / 60.0f);  // the first frame only starts the sequence
        EXPECT_NEAR(figure->getPositionY() - rest.y, c.lowY, 8);
        EXPECT_NEAR(figure->getScale(), c.scale, 0.05);
        EXPECT_EQ(role->getPosition(), unitAt) << "the figure moves, not the unit";
        h_.advance(0.5f);
        EXPECT_NEAR(figure->getPositionY(), rest.y, 0.01);
        EXPECT_FLOAT_EQ(figure->getScale(), 1);
    }
    // Names and keys without rows show nothing.
    auto before = field_->getChildren();
    auto leader = field_->getRoleNode(1);
    size_t running = leader->figure()->getNumberOfRunningActions();
    EffectTool::shared().addAvaterEff(leader->figure(), leader->benemy, "ID_none");
    EXPECT_EQ(leader->figure()->getNumberOfRunningActions(), running);
    EXPECT_EQ(EffectTool::effectRow("ID_0"), nullptr);
    EXPECT_EQ(EffectTool::effectRow("0"), nullptr);
    EXPECT_EQ(EffectTool::shared().getEffById("ID_0"), nullptr);
    EffectTool::shared().playFixCp(field_.get(), 0, Vec2(1, 1), nullptr);
    EXPECT_TRUE(addedSince(before).empty());
}

}  // namespace
