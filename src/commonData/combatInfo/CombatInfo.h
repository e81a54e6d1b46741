// The design catalogue `COMBAT_INFO`: the battle grid (its own content) and every design
// table as a member named as the table. Loaded once at start-up and never written
// afterwards; readers take a table by its member and look rows up by RowKey. The image
// catalogue (`ImageInfo`) and the sign-in calendar (`SignInInfo`) stand outside it.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "commonData/combatInfo/AchievementsTaskInfo.h"
#include "commonData/combatInfo/AvaterInfo.h"
#include "commonData/combatInfo/BattleArrayInfo.h"
#include "commonData/combatInfo/BigMapInfo.h"
#include "commonData/combatInfo/BuffInfo.h"
#include "commonData/combatInfo/DayTaskInfo.h"
#include "commonData/combatInfo/DayTaskRewardInfo.h"
#include "commonData/combatInfo/EffectInfo.h"
#include "commonData/combatInfo/EquipInfo.h"
#include "commonData/combatInfo/GemInfo.h"
#include "commonData/combatInfo/HeroInfo.h"
#include "commonData/combatInfo/MapInfo.h"
#include "commonData/combatInfo/PropInfo.h"
#include "commonData/combatInfo/PvpAwardInfo.h"
#include "commonData/combatInfo/PvpShopInfo.h"
#include "commonData/combatInfo/ShopInfo.h"
#include "commonData/combatInfo/SkillInfo.h"
#include "commonData/combatInfo/SkillUpInfo.h"
#include "commonData/combatInfo/SpPveInfo.h"
#include "commonData/combatInfo/TalentInfo.h"
#include "commonData/combatInfo/UnionPveInfo.h"
#include "commonData/combatInfo/UnionStoreInfo.h"
#include "engine/Geometry.h"

// A three-by-three array of the battle grid, indexed [row][column] from 1 as the grid
// is described: row 1 the front, column 1 the centre, 2 screen-left, 3 screen-right.
template <typename T>
struct GridArray {
    std::array<std::array<T, 3>, 3> cells{};

    struct RowRef {
        const std::array<T, 3>& cells;
        const T& operator[](int column) const { return cells[size_t(column - 1)]; }
    };
    RowRef operator[](int row) const { return RowRef{cells[size_t(row - 1)]}; }
    // The cell of a GridSlot 1 to 9.
    const T& slot(int gridSlot) const { return cells[size_t((gridSlot - 1) / 3)][size_t((gridSlot - 1) % 3)]; }
};

// GridSlot arithmetic: slot = (row - 1) * 3 + column.
constexpr int gridSlot(int row, int column) { return (row - 1) * 3 + column; }
constexpr int gridRow(int slot) { return (slot - 1) / 3 + 1; }
constexpr int gridColumn(int slot) { return (slot - 1) % 3 + 1; }

struct CombatInfo {
    CombatInfo();

    // The battle grid in design-canvas points, with drawing scale and order per cell.
    GridArray<engine::Vec2> our_cps, enemy_cps;
    GridArray<float> our_scale, enemy_scale;
    GridArray<int> our_zOrder, enemy_zOrder;

    HeroInfoTable HeroInfo;
    SkillInfoTable SkillInfo;
    EffectInfoTable EffectInfo;
    BuffInfoTable BuffInfo;
    BigMapInfoList BigMapInfo;
    MapInfoTable MapInfo;
    BattleArrayInfoTable BattleArrayInfo;
    EquipInfoTable EquipInfo;
    GemInfoTable GemInfo;
    PropInfoTable PropInfo;
    SkillUpInfoTable SkillUpInfo;
    SpPveInfoTable SpPveInfo;
    PvpAwardInfoTable PvpAwardInfo;
    TalentInfoTable TalentInfo;
    AvaterInfoTable AvaterInfo;
    UnionStoreInfoTable UnionStoreInfo;
    UnionPveInfoTable UnionPveInfo;
    ShopInfoTable ShopInfo;
    PvpShopInfoTable PvpShopInfo;
    DayTaskInfoTable DayTaskInfo;
    AchievementsTaskInfoTable AchievementsTaskInfo;
    DayTaskRewardInfoTable DayTaskRewardInfo;

    // Every table in start-up order, the one list of them: `visit(table)` for each until
    // one returns false. Loading, the module registry and the start-up steps all walk it.
    template <class Self, class Visit>
    static bool eachTable(Self& self, Visit&& visit) {
        return visit(self.HeroInfo) && visit(self.SkillInfo) && visit(self.EffectInfo) && visit(self.BuffInfo) &&
               visit(self.BigMapInfo) && visit(self.MapInfo) && visit(self.BattleArrayInfo) &&
               visit(self.EquipInfo) && visit(self.GemInfo) && visit(self.PropInfo) && visit(self.SkillUpInfo) &&
               visit(self.SpPveInfo) && visit(self.PvpAwardInfo) && visit(self.TalentInfo) &&
               visit(self.AvaterInfo) && visit(self.UnionStoreInfo) && visit(self.UnionPveInfo) &&
               visit(self.ShopInfo) && visit(self.PvpShopInfo) && visit(self.DayTaskInfo) &&
               visit(self.AchievementsTaskInfo) && visit(self.DayTaskRewardInfo);
    }

    // Loads every table from the JSON files under `dataDir` (res/data), in start-up
    // order. All or nothing: on the first fault the catalogue keeps what it held and
    // `error` names the file, row and column.
    bool load(const std::filesystem::path& dataDir, std::string* error);
};

inline CombatInfo COMBAT_INFO;

// The file and module name of a table, and its loading, alike for every table.
template <class Row>
constexpr std::string_view tableName(const DesignTable<Row>&) {
    return Row::TABLE;
}
constexpr std::string_view tableName(const BigMapInfoList&) { return BigMapInfoRow::TABLE; }
template <class Row>
bool loadTable(const std::filesystem::path& dataDir, DesignTable<Row>& table, std::string* error) {
    return table.load(dataDir, error);
}
inline bool loadTable(const std::filesystem::path& dataDir, BigMapInfoList& list, std::string* error) {
    return loadBigMapInfo(dataDir, list, error);
}
