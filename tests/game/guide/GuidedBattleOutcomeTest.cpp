// The guided first battle's outcome. The guide tells the player he has won it, so its
// content must win it: fought headless on the battle model, as the scene fights it, with
// the guide's one swap (the leader to the back row on the tick the guide's steps show),
// the own side wins on every seed, whichever of the four leaders the player created.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "combat/HeadlessBattle.h"
#include "commonData/CombatKinds.h"
#include "game/combat/BattleTestSupport.h"
#include "guide/GuideCombatInfo.h"

using namespace battletest;

namespace {

// The guide's steps show on the tick that begins at 1750 and the battle stands still
// under them; their two taps swap the front middle cell (the leader) with the back one.
constexpr int kGuideShows = 1749;
constexpr int kLeaderCell = 1, kBackCell = 7;

struct Outcome {
    bool won = false;
    int remain = 0, own = 0, enemy = 0;
};

// A player mirror as a new role of `leaderHero` has it (the battle reads only what the
// own heroes wear from it), then the guided battle fought to its end with the guide's swap.
Outcome fightGuided(int64_t leaderHero, int64_t seed) {
    const HeroInfoRow* leader = COMBAT_INFO.HeroInfo.find(leaderHero);
    setPlayer(4, 1, leader ? leader->SKILL_ATK : "ID_1");
    gameData.USER_MSG->heroid = leaderHero;
    gameData.USER_MSG->mFraction = leaderHero;
    COMBAT_DATA.combat_type = CombatType::GuideBattle;
    engine::Clock::setFixedEpochSeconds(seed);
    HeadlessBattle battle;
    battle.load();
    const battle::BattleState& s = battle.state();
    while (s.b_combating && s.remain_time > kGuideShows) battle.fight(1.0f / 60.0f, 1);
    battle.field().swap(kLeaderCell, kBackCell);
    battle.fight();
    return {s.hero_sum > 0 && s.enemy_sum <= 0 && s.remain_time > 0, s.remain_time, s.hero_sum, s.enemy_sum};
}

}  // namespace

TEST(GuidedBattleOutcome, TheOwnSideWinsOnEverySeedWhateverTheLeader) {
    BattleEnv env;
    ASSERT_FALSE(GuideCombatInfo().OUR.empty());
    constexpr int kSeeds = 20;
    for (int64_t leader = 1; leader <= 4; ++leader) {
        int wins = 0;
        std::ostringstream ends;
        for (int64_t seed = 1'500'000'000; seed < 1'500'000'000 + kSeeds; ++seed) {
            Outcome o = fightGuided(leader, seed);
            wins += o.won;
            ends << " " << (o.won ? "won " : "lost ") << o.own << ":" << o.enemy << "@" << o.remain;
        }
        EXPECT_EQ(wins, kSeeds) << "leader " << leader << "; own:enemy left @ ticks left:" << ends.str();
    }
}
