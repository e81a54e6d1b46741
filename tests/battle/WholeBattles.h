// What the tests of whole battles share, in the rules suite and in the game's suite,
// which fights the same battles on screen: a clean battle record, player mirror and draw
// source per test over the shipped tables, with the clock fixed (so the generator's
// seeding replays); the player's own heroes as a test sets them; and the seeded stage
// battles with the ends they were recorded to, which the model and the scene must both
// reach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "RulesSupport.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace rulestest {

// A clean battle record, player mirror and draw source for one test, the clock fixed.
class BattleWorld {
public:
    BattleWorld() {
        engine::setConsoleLogging(false);
        loadTables();
        COMBAT_DATA = CombatData{};
        gameData = GameData{};
        battle::setDrawSource({});
        engine::Clock::setFixedEpochSeconds(1'400'000'000);
    }
    ~BattleWorld() {
        COMBAT_DATA = CombatData{};
        gameData = GameData{};
        battle::setDrawSource({});
        engine::Clock::clearFixed();
        engine::setConsoleLogging(true);
    }
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;
};

// The leader (hero 1) on `pos` at `level` with one equipped skill.
inline void setPlayer(int64_t pos = 1, int64_t level = 10, const std::string& skill = "ID_1") {
    PlayerRecord user;
    user.mRoleName = "tester";
    user.mFraction = 1;
    user.heroid = 1;
    user.mLevel = level;
    user.mPos = pos;
    gameData.USER_MSG = user;
    gameData.USER_SKILL_MSG = {SkillRecord{skill, 0, true}};
}

inline std::shared_ptr<HeroRecord> partner(int64_t slot, int64_t heroId, int64_t level, const std::string& skill) {
    auto h = std::make_shared<HeroRecord>();
    h->id = slot;
    h->heroid = heroId;
    h->Level = level;
    h->skills = SkillRecord{skill, 0, false};
    return h;
}

// The leader and four partners at `level` against the enemies of a chapter 1 stage.
inline void fiveAgainst(int64_t stage, int64_t level) {
    setPlayer(1, level, "ID_1");
    gameData.HEROS_MSG = {partner(2, 5, level, "ID_17"), partner(3, 6, level, "ID_19"),
                          partner(4, 7, level, "ID_20"), partner(7, 8, level, "ID_21")};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = stage;
}

// Whole seeded battles of `fiveAgainst` and their ends: ticks left, both sides' counts,
// stars and every unit's HP still standing on its cell. The clock seeds the battle's
// generator, so each seed must replay to the same end, tick for tick. The table was taken
// from the battle as it stood before its rules moved off the scene nodes, and taken again
// each time chapter 1's stage rows were eased (the last time for the team a new player
// has there; its lost cases then moved to a team at level 6, the level-12 team winning
// them now); any drift in the rules' order of rolls, timers or resolution shows here.
struct SeededBattle {
    int64_t stage, level, seed;
    const char* end;
};
inline constexpr SeededBattle kSeededBattles[] = {
    {5, 12, 1'400'000'000, "t1485 own5 enemy0 stars3 | 1:830 2:677 3:654 4:632 7:668"},
    {5, 12, 1'400'000'001, "t1505 own5 enemy0 stars3 | 1:785 2:830 3:585 4:632 7:668"},
    {5, 12, 1'400'000'007, "t1485 own5 enemy0 stars3 | 1:830 2:685 3:654 4:632 7:668"},
    {5, 12, 1'400'004'242, "t1505 own5 enemy0 stars3 | 1:830 2:830 3:496 4:632 7:668"},
    // Lost: the chapter's last stage for a team at level 6 that wears nothing.
    {10, 6, 1'400'000'000, "t699 own0 enemy3 stars0 | 104:214 105:207 106:49"},
    {10, 6, 1'400'000'003, "t609 own0 enemy3 stars0 | 104:192 105:147 106:111"},
    {8, 12, 1'400'000'005, "t1371 own5 enemy0 stars3 | 1:830 2:683 3:654 4:632 7:668"},
};

// The cells an end lists, in its order.
inline constexpr int kEndTags[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 102, 103, 104, 105, 106, 107, 108, 109};

}  // namespace rulestest
