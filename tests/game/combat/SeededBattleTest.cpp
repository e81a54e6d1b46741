// Whole seeded battles fought on screen (null backend, fixed 1/60-second frames): the
// scene must play each seed of the rules suite's table to the end the battle model
// reaches there (battle/SeededBattleTest), and the battle loop's seeded battle as the
// model fights it (battle/BattleLoopTest), roll for roll, then leave; so any drift
// between the model and what the scene plays shows here.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "battle/WholeBattles.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "rules/GameRandom.h"
#include "rules/HeadlessBattle.h"
#include "game/combat/BattleTestSupport.h"

using namespace battletest;
using rulestest::kEndTags;
using rulestest::kSeededBattles;
using rulestest::SeededBattle;

namespace {

// The end of a battle on screen, written as the table writes it.
std::string foughtTo(int64_t stage, int64_t level, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    rulestest::fiveAgainst(stage, level);
    engine::Harness h(engine::BackendKind::Null);
    h.run(engine::Scene::create());
    auto scene = CombatScene::create();
    engine::Director::instance().pushScene(scene);
    h.step();
    for (int frames = 0; COMBAT_DATA.b_combating && frames < 60 * 60 * 4; ++frames) h.step();
    std::ostringstream out;
    auto field = scene->combatLayer()->roleLayer();
    out << "t" << COMBAT_DATA.remain_time << " own" << COMBAT_DATA.hero_sum << " enemy" << COMBAT_DATA.enemy_sum
        << " stars" << field->last_stars << " |";
    for (int tag : kEndTags)
        if (auto r = field->getRoleNode(tag); r && !r->bDie) out << " " << tag << ":" << int64_t(r->mHp);
    return out.str();
}

struct Outcome {
    int heroSum = 0, enemySum = 0, remainTime = 0;
    std::vector<int64_t> draws;
    bool operator==(const Outcome&) const = default;
};

// Notes every roll of the battle while it lives.
class NotedDraws {
public:
    explicit NotedDraws(Outcome& out) {
        battle::setDrawSource([&out](int64_t lo, int64_t hi) {
            int64_t v = GameRandom::instance().nextInt(lo, hi);
            out.draws.push_back(v);
            return v;
        });
    }
    ~NotedDraws() { battle::setDrawSource({}); }
    NotedDraws(const NotedDraws&) = delete;
    NotedDraws& operator=(const NotedDraws&) = delete;
};

// Pushes the battle over a base scene and runs fixed 1/60-second frames until the
// stand-in end pops it (or the cap is reached).
Outcome fightOnScreen(engine::Harness& h, int frameCap = 60 * 60 * 4) {
    Outcome out;
    NotedDraws noted(out);
    h.run(engine::Scene::create());
    engine::Director::instance().pushScene(CombatScene::create());
    int frames = 0;
    h.step();
    while (engine::Director::instance().sceneStackSize() > 1 && frames < frameCap) {
        h.step();
        ++frames;
    }
    out.heroSum = COMBAT_DATA.hero_sum;
    out.enemySum = COMBAT_DATA.enemy_sum;
    out.remainTime = COMBAT_DATA.remain_time;
    return out;
}

Outcome fightHeadless() {
    Outcome out;
    NotedDraws noted(out);
    battle::HeadlessBattle battle;
    battle.load();
    battle.fight();
    out.heroSum = battle.state().hero_sum;
    out.enemySum = battle.state().enemy_sum;
    out.remainTime = battle.state().remain_time;
    return out;
}

}  // namespace

TEST(SeededBattleOnScreen, EachSeedPlaysToTheModelsRecordedEnd) {
    for (const SeededBattle& k : kSeededBattles) {
        BattleEnv env;
        EXPECT_EQ(foughtTo(k.stage, k.level, k.seed), k.end) << "stage " << k.stage << " seed " << k.seed;
    }
}

TEST(BattleLoopOnScreen, SeededFiveAgainstFiveEndsAsTheModelDoesTwiceAndLeaves) {
    BattleEnv env;
    rulestest::fiveAgainst(5, 12);
    const Outcome model = fightHeadless();
    Outcome first, second;
    {
        engine::Harness h;
        first = fightOnScreen(h);
    }
    COMBAT_DATA.atk_tag = 0;
    {
        engine::Harness h;
        second = fightOnScreen(h);
    }
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 0u);
    EXPECT_FALSE(COMBAT_DATA.b_combating);
    EXPECT_EQ(first, model);
    EXPECT_EQ(first, second);
}
