// The battle loop on its 0.1-second tick: a whole seeded battle fought headless to its
// end (twice, with the same result), the end conditions, the turn token, the guide's
// stand-still, and swaps requested while the token is held.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "rules/GameRandom.h"

using namespace battletest;

namespace {

// A stage battle of chapter 1, stage 5: five own units against five goblins and wolves.
void fiveAgainstFive() {
    setPlayer(1, 12, "ID_1");
    gameData.HEROS_MSG = {partner(2, 5, 12, "ID_17"), partner(3, 6, 12, "ID_19"), partner(4, 7, 12, "ID_20"),
                          partner(7, 8, 12, "ID_21")};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 5;
}

struct Outcome {
    int heroSum = 0, enemySum = 0, remainTime = 0, ticks = 0;
    std::vector<int64_t> draws;
    bool operator==(const Outcome&) const = default;
};

// Pushes the battle over a base scene and runs fixed 1/60-second frames until the
// stand-in end pops it (or the cap is reached).
Outcome fight(engine::Harness& h, int frameCap = 60 * 60 * 4) {
    Outcome out;
    battle::setDrawSource([&out](int64_t lo, int64_t hi) {
        int64_t v = GameRandom::instance().nextInt(lo, hi);
        out.draws.push_back(v);
        return v;
    });
    h.run(engine::Scene::create());
    engine::Director::instance().pushScene(CombatScene::create());
    int frames = 0;
    h.step();
    while (engine::Director::instance().sceneStackSize() > 1 && frames < frameCap) {
        h.step();
        ++frames;
    }
    battle::setDrawSource({});
    out.heroSum = COMBAT_DATA.hero_sum;
    out.enemySum = COMBAT_DATA.enemy_sum;
    out.remainTime = COMBAT_DATA.remain_time;
    out.ticks = frames;
    return out;
}

}  // namespace

TEST(BattleLoop, SeededFiveAgainstFiveEndsTheSameWayTwice) {
    BattleEnv env;
    fiveAgainstFive();
    Outcome first, second;
    {
        engine::Harness h;
        first = fight(h);
    }
    COMBAT_DATA.atk_tag = 0;
    {
        engine::Harness h;
        second = fight(h);
    }
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 0u);
    EXPECT_FALSE(COMBAT_DATA.b_combating);
    EXPECT_TRUE(first.heroSum <= 0 || first.enemySum <= 0 || first.remainTime <= 0)
        << first.heroSum << " " << first.enemySum << " " << first.remainTime;
    EXPECT_GT(first.draws.size(), 20u);
    EXPECT_EQ(first, second);
}
