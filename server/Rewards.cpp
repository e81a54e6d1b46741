/*
 * Works out what a stage, a challenge level, an arena win or a dungeon pays, reading the design
 * tables and falling back on the rules' own formulas when the table concerned is empty. A filled
 * table that lacks the row asked for gives nothing rather than the fallback, except for arena
 * wins, which always get an award. The functions only compute figures from their arguments;
 * handing them to a player is left to the caller.
 */
#include "server/Rewards.h"

#include "rules/Campaign.h"
#include "server/DesignTables.h"
#include "server/Rules.h"

#include <algorithm>

namespace herogrid::server {
namespace {

// The result panels draw at most five goods and stop at the first without a row; what
// is given stops there too, so the player gets exactly what the panel shows.
constexpr size_t kMaxGoods = 5;

Goods goodsOf(const DesignTables& design, const std::vector<std::string>& keys, const std::vector<int>& counts) {
    Goods goods;
    // Keys and counts pair up by position, so the shorter list sets the end.
    for (size_t i = 0; i < keys.size() && i < counts.size() && goods.size() < kMaxGoods; ++i) {
        int64_t prop = design.propId(keys[i]);
        if (prop == 0) break;
        // A count of zero or less skips only its own good and takes none of the five places:
        // counts 2, 0, 1 give the first and third.
        if (counts[i] > 0) goods.emplace_back(prop, counts[i]);
    }
    return goods;
}

int64_t atLeastZero(int64_t n) { return std::max<int64_t>(n, 0); }

}  // namespace

std::optional<StageFigures> stageFigures(const DesignTables& design, int64_t stageIndex) {
    StageFigures f;
    const CombatInfo& tables = design.combat();
    if (tables.MapInfo.empty()) {
        f.gold = campaign::stageGold(stageIndex);
        f.exp = campaign::stageExp(stageIndex);
        // Cycles through 1 to 30: stage 30 gives 30, stage 31 gives 1 again.
        f.firstDrop = (stageIndex - 1) % 30 + 1;
        return f;
    }
    const MapInfoRow* row = tables.MapInfo.find(stageIndex);
    if (!row) return std::nullopt;
    f.gold = atLeastZero(row->GLOD);
    f.exp = atLeastZero(row->EXP);
    // Unlike the goods, a key that names no equipment is passed over and the next one tried.
    for (const auto& key : row->DROP_ID)
        if (int64_t id = design.equipId(key)) {
            f.firstDrop = id;
            break;
        }
    return f;
}

std::optional<ChallengeFigures> challengeFigures(const DesignTables& design, int64_t level) {
    const CombatInfo& tables = design.combat();
    if (tables.SpPveInfo.empty()) {
        // The formulas have no row to miss, so the range is checked here.
        if (level < 1 || level > campaign::kChallengeLevels) return std::nullopt;
        // Strength, agility and intelligence runes in turn.
        return ChallengeFigures{campaign::challengeGold(level), campaign::challengeExp(level), 0,
                                {{rules::kRuneStrength + (level - 1) % 3, 1}}};
    }
    const SpPveInfoRow* row = tables.SpPveInfo.find(level);
    if (!row) return std::nullopt;
    return ChallengeFigures{atLeastZero(row->GLOD), atLeastZero(row->EXP), atLeastZero(row->DIAMONDS),
                            goodsOf(design, row->GOODS_ID, row->GOODS_SUM)};
}

ArenaAward arenaWinAward(const DesignTables& design, int64_t ownRank, int64_t opponentRank) {
    const PvpAwardInfoTable& table = design.combat().PvpAwardInfo;
    // Without the table the ranks play no part.
    if (table.empty()) return ArenaAward{rules::kArenaWinPrestige, 0, rules::kArenaWinGold};
    ArenaAward a = table.awardByRank(ownRank, opponentRank);
    return ArenaAward{atLeastZero(a.sw), atLeastZero(a.zs), atLeastZero(a.jb)};
}

std::optional<DungeonFigures> dungeonFigures(const DesignTables& design, int64_t dungeon) {
    const CombatInfo& tables = design.combat();
    if (tables.UnionPveInfo.empty()) {
        if (dungeon < 1) return std::nullopt;
        // Dungeon 3 pays 3000 gold here, and no goods.
        return DungeonFigures{rules::dungeonLevel(dungeon), 1000 * dungeon, 0, {}};
    }
    const UnionPveInfoRow* row = tables.UnionPveInfo.find(dungeon);
    if (!row) return std::nullopt;
    return DungeonFigures{row->LEVEL, atLeastZero(row->GLOD), atLeastZero(row->C_VALUE),
                          goodsOf(design, row->GOODS_ID, row->GOODS_SUM)};
}

}  // namespace herogrid::server
