/*
 * Scores equipment, formats its main attribute and names its slot and class by finding the item's
 * design row in COMBAT_INFO. Scores are summed as integers on a finer scale, halves or
 * two-hundredths, and floored once at the end, so no single term is rounded by itself. The
 * enhanced figures take their factor from qiangHuaHundredths. A missing row gives 0, nil or an
 * empty string, depending on the return type.
 */
#include "rules/EquipRules.h"

#include <algorithm>

#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "tools/LuaTool.h"

namespace equiprules {

namespace {

// Floor division for the score sums, which could in principle go below zero.
int64_t floorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    // C++ division cuts toward zero, so a remainder with differing signs needs one more step down:
    // -5 / 2 gives -2, and the result is -3.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

const EquipInfoRow* equipRow(int64_t itemId) {
    std::string key = rowKey(itemId);
    const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(key);
    if (!row) engine::logOnce("equipRow." + key, "equipment: no design row " + key);
    return row;
}

// The server's sub-attribute rolls, bounded so that a hostile value cannot overflow a score.
int64_t subAttributeSum(const ItemRecord& item) {
    static constexpr int64_t kBound = 1000000000000;  // far beyond any real roll
    auto bounded = [](int64_t v) { return std::clamp<int64_t>(v, -kBound, kBound); };
    // Three rolls at the bound sum to 3 × 10^12; times 2000, the largest multiplier used on the
    // sum, that is 6 × 10^15, which int64_t holds.
    return bounded(item.mLiliang) + bounded(item.mMinjie) + bounded(item.mZhili);
}

}  // namespace

int64_t qiangHuaHundredths(int64_t level) {
    // Levels below 0 count as 0 and levels above 10 as 10, so the factor stays within 100 to 150.
    if (level <= 0) return 100;
    if (level > 10) level = 10;
    return 100 + 5 * level;
}

double qiangHua(int64_t level, double value) {
    if (level <= 0) return value;
    return value * double(qiangHuaHundredths(level)) / 100.0;
}


int64_t mainCount(const ItemRecord& item) {
    const EquipInfoRow* row = equipRow(item.mItemID);
    if (!row) return 0;
    // In halves, so (MIN_ATK + MAX_ATK) / 2 and B_HP / 2 stay exact until the one floor.
    int64_t halves = int64_t(row->MIN_ATK) + row->MAX_ATK + 20 * subAttributeSum(item) +
                     row->B_HP +
                     2 * (int64_t(row->B_MP) + row->B_HIT + row->B_PD + row->B_MD + row->B_DODGE + row->B_CRITICAL +
                          row->B_TENACITY);
    return floorDiv(halves, 2);
}

int64_t maxMainCount(const ItemRecord& item) { return maxMainCountAt(item, item.mQiangHua); }

int64_t maxMainCountAt(const ItemRecord& item, int64_t level) {
    const EquipInfoRow* row = equipRow(item.mItemID);
    if (!row) return 0;
    // At level 0 the factor is 100 and the result equals mainCount, so both must list the same row
    // fields with the same weights.
    int64_t f = qiangHuaHundredths(level);
    // In two-hundredths: the halves above times the factor in hundredths.
    int64_t scaled = (int64_t(row->MIN_ATK) + row->MAX_ATK + row->B_HP) * f +
                     2 * (int64_t(row->B_MP) + row->B_HIT + row->B_PD + row->B_MD) * f;
    // Rolls, dodge, critical and tenacity take no enhancement factor. With only MIN_ATK 10 and
    // MAX_ATK 15 at level 3, scaled is 25 × 115 = 2875 and the score 14, where mainCount gives 12.
    int64_t plain = 2000 * subAttributeSum(item) +
                    200 * (int64_t(row->B_DODGE) + row->B_CRITICAL + row->B_TENACITY);
    return floorDiv(scaled + plain, 200);
}

engine::Value mainAttribute(const std::string& key) {
    const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(key);
    if (!row) {
        // The log key is the one equipRow uses, so a row missing in both places is reported once.
        engine::logOnce("equipRow." + key, "equipment: no design row " + key);
        return {};
    }
    switch (row->TYPE) {
    case 1: return engine::Value(std::to_string(row->MIN_ATK) + "~" + std::to_string(row->MAX_ATK));
    case 2: return engine::Value(row->B_HIT);
    case 3: return engine::Value(row->B_HP);
    case 4: return engine::Value(row->B_PD);
    case 5: return engine::Value(row->B_MP);
    default: return engine::Value(row->B_MD);
    }
}

engine::Value mainAttributeQiangHua(const ItemRecord& item, int64_t level) {
    const EquipInfoRow* row = equipRow(item.mItemID);
    if (!row) return {};
    int64_t f = qiangHuaHundredths(level);
    // Each end of a range is floored by itself: 10 and 15 at level 3 show as "11/17".
    auto at = [f](int value) { return LuaTool::floorTimesHundredths(value, f); };
    switch (row->TYPE) {
    case 1: return engine::Value(std::to_string(at(row->MIN_ATK)) + "/" + std::to_string(at(row->MAX_ATK)));
    case 2: return engine::Value(at(row->B_HIT));
    case 3: return engine::Value(at(row->B_HP));
    case 4: return engine::Value(at(row->B_PD));
    case 5: return engine::Value(at(row->B_MP));
    default: return engine::Value(at(row->B_MD));
    }
}

std::string slotKey(const ItemRecord& item) {
    const EquipInfoRow* row = equipRow(item.mItemID);
    if (!row) return {};
    switch (row->TYPE) {
        case 1: return "equip_slot_main_hand";
        case 2: return "equip_slot_off_hand";
        case 3: return "equip_slot_clothes";
        case 4: return "equip_slot_trousers";
        case 5: return "equip_slot_ring";
        case 6: return "equip_slot_necklace";
        default: return {};
    }
}

std::string attributeKey(const ItemRecord& item) {
    const EquipInfoRow* row = equipRow(item.mItemID);
    if (!row) return {};
    // The class attribute comes from O_TYPE, not from the slot number in TYPE.
    switch (row->O_TYPE) {
        case 1: return "equip_kind_strength";
        case 2: return "equip_kind_agility";
        case 3: return "equip_kind_intellect";
        default: return {};
    }
}

int unionLevel(int64_t exp) {
    static constexpr int64_t kFloors[] = {2000, 10000, 20000, 40000, 80000, 160000, 320000, 640000, 1000000};
    int level = 1;
    // The level is 1 plus the number of floors reached: 1999 gives 1, 2000 gives 2, 15000 gives 3,
    // and 1000000 or more gives 10.
    for (int64_t floor : kFloors)
        if (exp >= floor) ++level;
    return level;
}

}  // namespace equiprules
