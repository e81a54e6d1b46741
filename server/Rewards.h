// What a won battle pays, by the design table row of the battle: a stage's gold,
// experience and first-clear drop, a challenge level's gold, experience, diamonds and
// goods, the arena award by rank and a guild dungeon's gold, contribution and goods.
// Pure lookups over the server's tables, with the rules' own figures for a server
// started without them; the handlers pay what these return and send the pushes.
#pragma once

#include "commonData/combatInfo/PvpAwardInfo.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace herogrid::server {

class DesignTables;

// Props (PropInfo id, count) in the row's order; goods without a row are left out, so
// nothing is given that the panels could not draw.
using Goods = std::vector<std::pair<int64_t, int64_t>>;

struct StageFigures {
    int64_t gold = 0;
    int64_t exp = 0;       // for the leader and for each fielded partner
    int64_t firstDrop = 0;  // EquipInfo id dropped by the first clear; 0 for none
};
// Stage index 1 to 50: its MapInfo row's GLOD and EXP, and the first of its DROP_ID
// pieces that has a row; nothing for a stage the table lacks.
std::optional<StageFigures> stageFigures(const DesignTables& design, int64_t stageIndex);

struct ChallengeFigures {
    int64_t gold = 0;
    int64_t exp = 0;
    int64_t diamonds = 0;
    Goods goods;
};
// Special challenge level n: its SpPveInfo row; nothing for a level the table lacks.
std::optional<ChallengeFigures> challengeFigures(const DesignTables& design, int64_t level);

// A win from `ownRank` over the opponent at `opponentRank`: the award the arena screen
// shows for that opponent, never below 0 in any amount.
ArenaAward arenaWinAward(const DesignTables& design, int64_t ownRank, int64_t opponentRank);

struct DungeonFigures {
    int64_t level = 0;  // the enemy level: a win needs the leader at it or above
    int64_t gold = 0;
    int64_t contribution = 0;
    Goods goods;
};
// Guild dungeon n: its UnionPveInfo row; nothing for a dungeon the table lacks.
std::optional<DungeonFigures> dungeonFigures(const DesignTables& design, int64_t dungeon);

}  // namespace herogrid::server
