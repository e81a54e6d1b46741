// Whole seeded battles fought on the battle model alone (fixed 1/60-second frames): each
// seed of the recorded table replays to its recorded end, tick for tick. The game's suite
// fights the same table on screen, so the model and what the scene plays cannot drift
// apart either.
#include <gtest/gtest.h>

#include <sstream>

#include "WholeBattles.h"
#include "rules/BattleResult.h"
#include "rules/HeadlessBattle.h"

using namespace rulestest;

namespace {

std::string foughtHeadless(int64_t stage, int64_t level, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    fiveAgainst(stage, level);
    battle::HeadlessBattle battle;
    battle.load();
    battle.fight();
    const battle::BattleState& s = battle.state();
    std::ostringstream out;
    out << "t" << s.remain_time << " own" << s.hero_sum << " enemy" << s.enemy_sum << " stars"
        << battleresult::rateStars(s.remain_time, s.hero_sum, s.all_hero_sum) << " |";
    for (int tag : kEndTags)
        if (auto& r = battle.field().occupant(tag); r && !r->bDie) out << " " << tag << ":" << int64_t(r->mHp);
    return out.str();
}

}  // namespace

TEST(SeededBattle, EachSeedReplaysToItsRecordedEnd) {
    for (const SeededBattle& k : kSeededBattles) {
        BattleWorld world;
        EXPECT_EQ(foughtHeadless(k.stage, k.level, k.seed), k.end) << "headless, stage " << k.stage << " seed " << k.seed;
    }
}
