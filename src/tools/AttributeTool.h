// Attribute derivation and combat power (`AttributeTool` of the registry). A combatant's
// stored attributes are derived once from its hero row, its level, its worn equipment (own
// side) or its stage's additions (enemies of a stage battle), and, in the arena only, the
// values the server sent; battle values add the buff modifiers at the moment of reading.
// Everything works on the plain `CombatantAttributes` record, so the home screen, the
// router and the line-up screens get combat power without building anything on screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "combat/CombatTypes.h"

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
    double dHp = 0;
};

class AttributeTool {
public:
    // The registry's instance (set up on first use when start-up has not run).
    static AttributeTool& shared();

    // Derives every stored field, in the fixed order: equipment, primaries, secondaries,
    // then the arena's server values.
    void initAttri(CombatantAttributes& c) const;
    void initBasciAttri(CombatantAttributes& c) const;
    // The new value of a primary code 1 to 4; nothing (and no change) for other codes.
    std::optional<double> getBasciAttri(CombatantAttributes& c, int code) const;
    void initTwoAttri(CombatantAttributes& c) const;
    // The new value of a secondary code 5 to 14; nothing (and no change) for other codes.
    std::optional<double> getTwoAttri(CombatantAttributes& c, int code) const;

    // What equipment (own side) or the stage (enemies of a stage battle) adds to a code.
    double getAdditions(const CombatantAttributes& c, int code) const;
    double getEquipAddAttri(const std::array<int64_t, 6>& worn, int code) const;
    double getMapAddAttri(const std::string& stageKey, int code) const;

    // A battle value: stored value with the buff modifiers and the additions; the two
    // defence reductions as fractions in [0, 1); 1 for a code without a battle value.
    double get(const CombatantAttributes& c, int code) const;

    // Combat power of one derived record, rounded down.
    int64_t getCombatNumber(const CombatantAttributes& c) const;
    // Combat power of the player's own line-up (leader and fielded partners), whatever
    // the last battle was.
    int64_t getSumCombatNumber() const;
    int64_t getSumCombatNumber(const Lineup& lineup, bool benemy = false) const;

    // A record derived from a hero id and a build record, as a battle would derive it;
    // nothing when the hero table has no such row.
    std::optional<CombatantAttributes> derive(int64_t heroId, const BuildAttri& attri, bool benemy) const;
};
