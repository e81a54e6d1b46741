// Whole seeded battles fought on screen (null backend, fixed 1/60-second frames) and on
// the battle model alone: the clock seeds the battle's generator, so each seed must replay
// to the same end, tick for tick, both ways. The table was taken from the battle as it
// stood before its rules moved off the scene nodes, and taken again each time chapter 1's
// stage rows were eased (the last time for the team a new player has there; its lost
// cases then moved to a team at level 6, the level-12 team winning them now); any drift
// in the rules' order of rolls, timers or resolution, or between the model and what the
// scene plays, shows here.
#include <gtest/gtest.h>

#include <sstream>

#include "game/combat/BattleTestSupport.h"
#include "rules/BattleResult.h"
#include "combat/CombatLayer.h"
#include "combat/HeadlessBattle.h"
#include "combat/CombatScene.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

using namespace battletest;

namespace {

// The leader and four partners at `level` against the enemies of a chapter 1 stage.
void fiveAgainst(int64_t stage, int64_t level) {
    setPlayer(1, level, "ID_1");
    gameData.HEROS_MSG = {partner(2, 5, level, "ID_17"), partner(3, 6, level, "ID_19"),
                          partner(4, 7, level, "ID_20"), partner(7, 8, level, "ID_21")};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = stage;
}

// The end of a battle: ticks left, both sides' counts, stars and every unit's HP still
// standing on its cell.
std::string foughtTo(int64_t stage, int64_t level, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    fiveAgainst(stage, level);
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
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 102, 103, 104, 105, 106, 107, 108, 109})
        if (auto r = field->getRoleNode(tag); r && !r->bDie) out << " " << tag << ":" << int64_t(r->mHp);
    return out.str();
}

// The same end, fought without a scene.
std::string foughtHeadless(int64_t stage, int64_t level, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    fiveAgainst(stage, level);
    HeadlessBattle battle;
    battle.load();
    battle.fight();
    const battle::BattleState& s = battle.state();
    std::ostringstream out;
    out << "t" << s.remain_time << " own" << s.hero_sum << " enemy" << s.enemy_sum << " stars"
        << battleresult::rateStars(s.remain_time, s.hero_sum, s.all_hero_sum) << " |";
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 102, 103, 104, 105, 106, 107, 108, 109})
        if (auto& r = battle.field().occupant(tag); r && !r->bDie) out << " " << tag << ":" << int64_t(r->mHp);
    return out.str();
}

}  // namespace

TEST(SeededBattle, EachSeedReplaysToItsRecordedEnd) {
    struct Case {
        int64_t stage, level, seed;
        const char* end;
    } cases[] = {
        {5, 12, 1'400'000'000, "t1485 own5 enemy0 stars3 | 1:830 2:677 3:654 4:632 7:668"},
        {5, 12, 1'400'000'001, "t1505 own5 enemy0 stars3 | 1:785 2:830 3:585 4:632 7:668"},
        {5, 12, 1'400'000'007, "t1485 own5 enemy0 stars3 | 1:830 2:685 3:654 4:632 7:668"},
        {5, 12, 1'400'004'242, "t1505 own5 enemy0 stars3 | 1:830 2:830 3:496 4:632 7:668"},
        // Lost: the chapter's last stage for a team at level 6 that wears nothing.
        {10, 6, 1'400'000'000, "t699 own0 enemy3 stars0 | 104:214 105:207 106:49"},
        {10, 6, 1'400'000'003, "t609 own0 enemy3 stars0 | 104:192 105:147 106:111"},
        {8, 12, 1'400'000'005, "t1371 own5 enemy0 stars3 | 1:830 2:683 3:654 4:632 7:668"},
    };
    for (const Case& k : cases) {
        BattleEnv env;
        EXPECT_EQ(foughtTo(k.stage, k.level, k.seed), k.end) << "stage " << k.stage << " seed " << k.seed;
        EXPECT_EQ(foughtHeadless(k.stage, k.level, k.seed), k.end) << "headless, stage " << k.stage << " seed " << k.seed;
    }
}
