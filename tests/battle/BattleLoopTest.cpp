// The battle loop on its 0.1-second tick: a whole seeded battle fought headless to its
// end twice, with the same result, the same frames and the same rolls in the same order.
#include <gtest/gtest.h>

#include <vector>

#include "WholeBattles.h"
#include "rules/GameRandom.h"
#include "rules/HeadlessBattle.h"

using namespace rulestest;

namespace {

// A stage battle of chapter 1, stage 5: five own units against five goblins and wolves.
void fiveAgainstFive() { fiveAgainst(5, 12); }

struct Outcome {
    int heroSum = 0, enemySum = 0, remainTime = 0, ticks = 0;
    bool combating = true;
    std::vector<int64_t> draws;
    bool operator==(const Outcome&) const = default;
};

// Fights the battle of the current settings to its end in fixed 1/60-second frames (or
// the cap), noting every roll.
Outcome fight(int frameCap = 60 * 60 * 4) {
    Outcome out;
    battle::setDrawSource([&out](int64_t lo, int64_t hi) {
        int64_t v = GameRandom::instance().nextInt(lo, hi);
        out.draws.push_back(v);
        return v;
    });
    battle::HeadlessBattle battle;
    battle.load();
    out.ticks = battle.fight(1.0f / 60.0f, frameCap);
    battle::setDrawSource({});
    const battle::BattleState& s = battle.state();
    out.heroSum = s.hero_sum;
    out.enemySum = s.enemy_sum;
    out.remainTime = s.remain_time;
    out.combating = s.b_combating;
    return out;
}

}  // namespace

TEST(BattleLoop, SeededFiveAgainstFiveEndsTheSameWayTwice) {
    BattleWorld world;
    fiveAgainstFive();
    Outcome first = fight();
    Outcome second = fight();
    EXPECT_FALSE(first.combating);
    EXPECT_TRUE(first.heroSum <= 0 || first.enemySum <= 0 || first.remainTime <= 0)
        << first.heroSum << " " << first.enemySum << " " << first.remainTime;
    EXPECT_GT(first.draws.size(), 20u);
    EXPECT_EQ(first, second);
}
