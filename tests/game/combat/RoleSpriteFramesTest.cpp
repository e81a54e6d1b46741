// The battle figure's attack frames: a cast that does not move swings at once, a dash
// swings on arrival, a blow taken swings nothing, every swing ends on the still, a fall
// mid-swing shows the still, and a figure whose art has no frames stays as it is.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/combat/BattleTestSupport.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "support/RenderHelpers.h"

using namespace battletest;

namespace {

constexpr const char* kStill = "res/image/heroItem/hero_1.png";

engine::Color4B shade(int k) { return engine::Color4B(uint8_t(40 * k), 90, 200, 255); }

// The leader's still with two attack frames beside it; the enemy's figure has none.
void writeFigures(testsupport::TempResourceRoot& root) {
    for (int k = 0; k <= 2; ++k) {
        std::string name = k == 0 ? kStill : "res/image/heroItem/hero_1_atk_" + std::to_string(k) + ".png";
        testsupport::writeImage(root.path(name), 160, 160, [k](int, int) { return shade(k); });
    }
    testsupport::writeImage(root.path("res/image/heroItem/monster_5.png"), 160, 160,
                            [](int, int) { return engine::Color4B(200, 0, 0, 255); });
}

// What the figure shows at each 1/60 s step for `seconds`.
std::vector<std::string> shown(engine::Harness& h, RoleSprite& role, float seconds) {
    std::vector<std::string> names;
    for (float t = 0; t < seconds; t += 1 / 60.0f) {
        h.advance(1 / 60.0f);
        if (names.empty() || names.back() != role.figure()->getResourceName())
            names.push_back(role.figure()->getResourceName());
    }
    return names;
}

const std::vector<std::string> kSwing = {"res/image/heroItem/hero_1_atk_1.png", "res/image/heroItem/hero_1_atk_2.png",
                                          kStill};

}  // namespace

TEST(RoleSpriteFrames, AttacksSwingThroughTheirFramesAndEndOnTheStill) {
    BattleEnv env;
    testsupport::LogCapture quiet;
    testsupport::TempResourceRoot root;
    writeFigures(root);
    engine::Harness h;
    auto scene = engine::Scene::create();
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(19)}});
    scene->addChild(field);
    h.run(scene);
    auto leader = field->getRoleNode(1);
    auto enemy = field->getRoleNode(101);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(leader->attackFrames().size(), 2u);
    EXPECT_TRUE(enemy->attackFrames().empty());
    const CellRef target = enemy->cell();
    // Held, so the battle's own turns stay out of the swings driven here.
    leader->control = true;
    enemy->control = true;

    struct Case {
        const char* name;
        std::function<void(RoleSprite&)> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"a cast in place swings at once",
         [](RoleSprite& r) {
             r.shownCastStart();
             r.shownAvatar("ID_0");
         },
         kSwing},
        {"a dash swings on arrival, not on leaving",
         [&](RoleSprite& r) {
             r.shownCastStart();
             r.shownDashOut(target);
             r.stopAllActionsByTag(RoleSprite::kDashActionTag);
             EXPECT_EQ(r.figure()->getResourceName(), kStill);
             r.shownAvatar("ID_0");
             EXPECT_EQ(r.figure()->getActionByTag(RoleSprite::kAttackFramesTag), nullptr);
             r.shownDashArrived();
         },
         kSwing},
        {"a blow taken swings nothing", [](RoleSprite& r) { r.shownAvatar("ID_back"); }, {kStill}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*leader);
        EXPECT_EQ(shown(h, *leader, 0.5f), c.expected);
    }

    leader->shownCastStart();
    leader->shownAvatar("ID_0");
    h.advance(1 / 60.0f);
    EXPECT_NE(leader->figure()->getResourceName(), kStill);
    leader->shownFall();
    EXPECT_EQ(leader->figure()->getResourceName(), kStill) << "it falls as its still";
    EXPECT_EQ(leader->figure()->getActionByTag(RoleSprite::kAttackFramesTag), nullptr);

    std::string before = enemy->figure()->getResourceName();
    enemy->shownCastStart();
    enemy->shownAvatar("ID_0");
    EXPECT_EQ(shown(h, *enemy, 0.3f), std::vector<std::string>{before});
}

TEST(RoleSpriteFrames, TheBattlesOwnAttacksSwing) {
    BattleEnv env;
    testsupport::LogCapture quiet;
    testsupport::TempResourceRoot root;
    writeFigures(root);
    engine::Harness h;
    auto scene = engine::Scene::create();
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(19)}});
    scene->addChild(field);
    h.run(scene);
    auto leader = field->getRoleNode(1);
    ASSERT_NE(leader, nullptr);
    std::vector<std::string> names = shown(h, *leader, 4.0f);
    auto swing = std::search(names.begin(), names.end(), kSwing.begin(), kSwing.end());
    EXPECT_NE(swing, names.end()) << "no attack of the battle swung through the frames";
}
