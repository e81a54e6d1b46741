// A combatant's attribute record: the inputs it is derived from, the derived values and
// the buff modifiers, and the battle value the rules read. Derivation itself (hero rows,
// equipment, stage additions) belongs to the attribute tool; nothing here needs a battle.
#pragma once

#include <array>
#include <cstdint>

#include "battle/BattleTypes.h"

struct HeroInfoRow;

// The attribute codes.
struct AttriTypeTable {
    static constexpr int POWER = 1;
    static constexpr int AGILITY = 2;
    static constexpr int WIT = 3;
    static constexpr int END = 4;
    static constexpr int MAX_ATK = 5;
    static constexpr int MIN_ATK = 6;
    static constexpr int WL_DEF = 7;
    static constexpr int FS_DEF = 8;
    static constexpr int HIT = 9;
    static constexpr int DODGE = 10;
    static constexpr int CRI = 11;
    static constexpr int TENACITY = 12;
    static constexpr int HP = 13;
    static constexpr int MP = 14;
    static constexpr int WL_DEF_EFF = 15;
    static constexpr int FS_DEF_EFF = 16;
};
inline constexpr AttriTypeTable ATTRI_TYPE{};

// The inputs and the derived fields of one combatant (or of a hero derived only to be
// read). The combatant of a battle carries this record; nothing here needs a battle.
struct CombatantAttributes {
    // Inputs.
    int64_t role_id = 0;
    const HeroInfoRow* role_info = nullptr;
    BuildAttri attri;
    bool benemy = false;
    int64_t lv = 1;

    // Own side: worn bag keys by EquipSlot 1 to 6 (index 0 to 5), 0 for an empty slot.
    std::array<int64_t, 6> equips{};
    double m_power = 0, m_agility = 0, m_wit = 0, m_end = 0;
    double m_basic = 0;
    double m_maxHurt = 0, m_minHurt = 0;
    double wlDef = 0, fsDef = 0;
    double hit = 0, dodge = 0, cri = 0, tenacity = 0;
    double mHp = 0, mAllHp = 0;
    double mMp = 0, mAllMp = 0;
    // Buff modifiers: fractions (s_) and amounts (d_) of the eight buffable attributes.
    double s_maxHurt = 0, s_minHurt = 0, s_wlDef = 0, s_fsDef = 0, s_hit = 0, s_dodge = 0, s_cri = 0,
           s_tenacity = 0;
    double d_maxHurt = 0, d_minHurt = 0, d_wlDef = 0, d_fsDef = 0, d_hit = 0, d_dodge = 0, d_cri = 0,
           d_tenacity = 0;
    // Temporary life of the life buff; kept for the figures, never spent by damage.
    double dHp = 0;
    // What equipment (own side) or the stage (enemies of a stage battle) adds to each
    // code, taken when the record is derived: the battle reads it on every roll.
    std::array<double, 17> additions{};
};

namespace battle {
// A battle value from the stored value, the buff modifiers and `added`: the two defence
// reductions as fractions in [0, 1); 1 for a code without a battle value.
double valueWith(const CombatantAttributes& c, int code, double added);
// The battle value with the additions taken at derivation.
inline double value(const CombatantAttributes& c, int code) {
    return valueWith(c, code, code >= 0 && code < 17 ? c.additions[size_t(code)] : 0.0);
}
}  // namespace battle


