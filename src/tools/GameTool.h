// Line-up building and the battle's look-ups (`GameTool` of the registry): the two
// line-ups of the battle the settings in `COMBAT_DATA` describe, the battle's backdrop and
// title, the choice of the combatant that gets the turn token, the own cell nearest to a
// touch, and three look-ups screens use outside battles (worn equipment, a hero's
// talents, the arena award of a rank). The line-ups and look-ups are the rules library's
// (rules/BattleLineups.h); this tool forwards to them, hands them the guided first
// battle's table, and keeps the touch geometry of the own grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "combat/CombatTypes.h"
#include "commonData/combatInfo/PvpAwardInfo.h"
#include "engine/Geometry.h"
#include "rules/BattleLineups.h"

struct TalentRecord;
struct CombatData;
struct ScreenContext;
namespace battle {
class Battlefield;
}

class GameTool {
public:
    static GameTool& shared();

    // The battle's map record: at least its title and its backdrop's image key.
    using CombatMapInfo = lineup::CombatMapInfo;
    // A cell of the own grid by column and row.
    struct GridPoint {
        int x = 1;
        int y = 1;
        bool operator==(const GridPoint&) const = default;
    };
    // A hero's talent list and level, as the talent screen reads them.
    using HeroTalents = lineup::HeroTalents;

    // What a screen's context holds for the builders below: its mirror, its battle settings
    // and its tables.
    static lineup::BattleSources sourcesOf(const ScreenContext& context);
    // The own line-up of the current combat type (of the settings `from` holds; the game's
    // own by default, as for the two below).
    Lineup getOurCombatArray(const lineup::BattleSources& from = lineup::BattleSources::game()) const;
    // The player's own line-up as a stage battle fields it: the leader and the partners on
    // slots 1 to 9, whatever the last battle was.
    Lineup getPlayerLineup() const;
    // The enemy line-up of the current combat type; `getEnemyMsgType3` is its arena branch.
    Lineup getEnemyMsg(const lineup::BattleSources& from = lineup::BattleSources::game()) const;
    Lineup getEnemyMsgType3() const;
    CombatMapInfo getCombatMapInfo(const lineup::BattleSources& from = lineup::BattleSources::game()) const;
    // The tag that holds the turn token: the held one, else the first ready combatant in
    // the order own 1, enemy 101, own 2, enemy 102, ...; 0 when none is ready.
    int getAtkRoleTag(const battle::Battlefield& field) const;
    // Six bag keys by EquipSlot 1 to 6 (index 0 to 5), 0 where the hero wears nothing.
    std::array<int64_t, 6> getEquipByHero(int64_t heroId) const;
    // The own cell nearest to a canvas point; nothing when it is 180 points or farther.
    std::optional<GridPoint> getRecentlyCp(engine::Vec2 point) const;
    ArenaAward getAwardByRank(int64_t ownRank, std::optional<int64_t> opponentRank) const;
    std::optional<HeroTalents> getTalent(int64_t heroId) const;

    // The keys of a talent list whose rows unlock at `level` or below, in list order.
    static std::vector<std::string> unlockedTalents(const std::vector<TalentRecord>& list, int64_t level);

private:
    // The guided first battle's table when the battle is that one; null otherwise.
    const GuideCombatTable* guideTable(const CombatData& settings) const;
};
