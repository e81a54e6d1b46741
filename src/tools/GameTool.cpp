/*
 * Answers line-up and look-up questions by passing them to the `lineup` functions, adding the
 * guide table where the battle's settings call for it. The settings come from the sources the
 * caller hands in, so a screen with its own context gets answers for its own battle. Only the
 * nearest-cell search is worked out here.
 */
#include "tools/GameTool.h"

#include "Global.h"
#include "battle/Battlefield.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "manager/ScreenContext.h"
#include "tools/LuaTool.h"

namespace {

constexpr const char* kGuideTablePath = "src.guide.GuideCombatInfo";
constexpr double kNearestCellLimit = 180;

}  // namespace

GameTool& GameTool::shared() {
    Global& g = Global::instance();
    if (!g.GameTool) g.bind(g.GameTool, "src.tools.GameTool");
    return *g.GameTool;
}

// Null means an ordinary battle or a guide table that is not registered. The module check comes
// before the load, so a missing table costs one log entry and the builders simply receive null.
const GuideCombatTable* GameTool::guideTable(const CombatData& settings) const {
    if (settings.combat_type != CombatType::GuideBattle) return nullptr;
    if (!LuaManager::hasModule(kGuideTablePath)) {
        engine::logOnce("battle-guide-table", "battle: the guided first battle's table is not there yet");
        return nullptr;
    }
    return Global::instance().LoadLua<GuideCombatTable>(kGuideTablePath).get();
}

std::vector<std::string> GameTool::unlockedTalents(const std::vector<TalentRecord>& list, int64_t level) {
    return lineup::unlockedTalents(list, level);
}

// Dereferences all three pointers, so the context must have its data, battle settings and tables
// set.
lineup::BattleSources GameTool::sourcesOf(const ScreenContext& context) {
    return {*context.data, *context.battle, *context.tables};
}

Lineup GameTool::getPlayerLineup() const { return lineup::playerLineup(); }
Lineup GameTool::getOurCombatArray(const lineup::BattleSources& from) const {
    return lineup::ourLineup(guideTable(from.settings), from);
}
Lineup GameTool::getEnemyMsg(const lineup::BattleSources& from) const {
    return lineup::enemyLineup(guideTable(from.settings), from);
}
Lineup GameTool::getEnemyMsgType3() const { return lineup::arenaEnemyLineup(); }
GameTool::CombatMapInfo GameTool::getCombatMapInfo(const lineup::BattleSources& from) const {
    return lineup::combatMapInfo(guideTable(from.settings), from);
}

int GameTool::getAtkRoleTag(const battle::Battlefield& field) const { return field.nextToken(); }

std::array<int64_t, 6> GameTool::getEquipByHero(int64_t heroId) const { return lineup::equipByHero(heroId); }

// Compares the point with all nine own cells. The strict comparison keeps the first cell on a tie,
// so the lower column wins, then the lower row.
std::optional<GameTool::GridPoint> GameTool::getRecentlyCp(engine::Vec2 point) const {
    double best = 65535;
    std::optional<GridPoint> cell;
    for (int column = 1; column <= 3; ++column) {
        for (int row = 1; row <= 3; ++row) {
            // The table is indexed by row first, while the returned `GridPoint` holds the column
            // in x and the row in y; both count from 1.
            double d = LuaTool::distanceTwoCp(point, COMBAT_INFO.our_cps[row][column]);
            if (d < best) {
                best = d;
                cell = GridPoint{column, row};
            }
        }
    }
    // A point 179 away from its nearest cell still selects it; at exactly 180 it selects nothing.
    // The starting 65535 lies beyond the limit, so finding no cell at all ends here too.
    if (best >= kNearestCellLimit) return std::nullopt;
    return cell;
}

ArenaAward GameTool::getAwardByRank(int64_t ownRank, std::optional<int64_t> opponentRank) const {
    return lineup::awardByRank(ownRank, opponentRank);
}

std::optional<GameTool::HeroTalents> GameTool::getTalent(int64_t heroId) const { return lineup::talentsOf(heroId); }

void registerGameTool() {
    registerModule<GameTool>("src.tools.GameTool");
}
