// Line-up building: the two line-ups of the battle the settings in `COMBAT_DATA` describe,
// the battle's backdrop and title, and three look-ups screens use outside battles (worn
// equipment, a hero's talents, the arena award of a rank). It keeps no state: every call
// reads the player mirror, the battle settings and the design tables as they are at that
// moment. The guided first battle's table is a client module, so its callers pass it in.
// Server values (opponent records, guild teams) are checked here: an entry whose hero has
// no design row, whose slot is outside 1 to 9 or repeats an earlier one is left out.
// `GameTool` forwards here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "commonData/combatInfo/PvpAwardInfo.h"

struct TalentRecord;
struct GameData;
struct CombatData;
struct CombatInfo;

namespace lineup {

// What the battle's builders read: a player mirror, the battle settings and the design
// tables (a screen's context's; the game's own when none is given).
struct BattleSources {
    const GameData& data;
    const CombatData& settings;
    const CombatInfo& tables;
    static BattleSources game();
};

// The battle's map record: at least its title and its backdrop's image key.
struct CombatMapInfo {
    std::string NAME;
    std::string MAP_ID;
};
// A hero's talent list and level, as the talent screen reads them.
struct HeroTalents {
    std::vector<TalentRecord> talent;
    int64_t level = 1;
};

// The own line-up of the current combat type; `guide` is the guided first battle's table
// (read for that battle only, nothing when it is not there).
Lineup ourLineup(const GuideCombatTable* guide, const BattleSources& from = BattleSources::game());
// The player's own line-up as a stage battle fields it: the leader and the partners on
// slots 1 to 9, whatever the last battle was.
Lineup playerLineup(const BattleSources& from = BattleSources::game());
// The enemy line-up of the current combat type; `arenaEnemyLineup` is its arena branch.
Lineup enemyLineup(const GuideCombatTable* guide, const BattleSources& from = BattleSources::game());
Lineup arenaEnemyLineup(const BattleSources& from = BattleSources::game());
CombatMapInfo combatMapInfo(const GuideCombatTable* guide, const BattleSources& from = BattleSources::game());
// Six bag keys by EquipSlot 1 to 6 (index 0 to 5), 0 where the hero wears nothing.
std::array<int64_t, 6> equipByHero(int64_t heroId);
ArenaAward awardByRank(int64_t ownRank, std::optional<int64_t> opponentRank);
std::optional<HeroTalents> talentsOf(int64_t heroId);

// The keys of a talent list whose rows unlock at `level` or below, in list order.
std::vector<std::string> unlockedTalents(const std::vector<TalentRecord>& list, int64_t level);

}  // namespace lineup
