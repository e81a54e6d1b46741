/*
 * Works out a combatant's battle attributes and the combat number that sums them up. `derive`
 * fills in the hero row, level and side, then `initAttri` gathers the additions, computes the
 * primaries and from them the secondaries. In arena fights, values sent by the server then replace
 * the derived ones. Additions come from worn equipment for the own side and from the stage's row
 * for enemies, so results depend on the battle currently set in `COMBAT_DATA` as well as on the
 * arguments.
 */
#include "rules/Derivation.h"

#include <cmath>

#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "rules/BattleLineups.h"
#include "tools/Saturating.h"

namespace attributes {

namespace {

// One primary attribute: the field it fills and where its parts are read. `base` and `growth` name
// columns of the hero row, `stage` one of the stage row, while equipment points come from a field
// of the item record. `code` is also compared with the hero's `OCCUPATION_TYPE` to find the
// primary that drives damage.
struct PrimarySpec {
    int code;
    double CombatantAttributes::*field;
    const char* base;
    const char* growth;
    int64_t ItemRecord::*itemField;
    const char* stage;
};

const PrimarySpec PRIMARIES[] = {
    {ATTRI_TYPE.POWER, &CombatantAttributes::m_power, "B_STR", "D_STR", &ItemRecord::mLiliang, "A_STR"},
    {ATTRI_TYPE.AGILITY, &CombatantAttributes::m_agility, "B_AGI", "D_AGI", &ItemRecord::mMinjie, "A_AGI"},
    {ATTRI_TYPE.WIT, &CombatantAttributes::m_wit, "B_INT", "D_INT", &ItemRecord::mZhili, "A_INT"},
    {ATTRI_TYPE.END, &CombatantAttributes::m_end, "B_END", "D_END", &ItemRecord::mNaili, "A_END"},
};

// One secondary attribute, computed as source * factor plus base, growth per level and additions.
// `percent` and `flat` are set or null together; `getTwoAttri` tests only `percent` before writing
// through both.
struct SecondarySpec {
    int code;
    double CombatantAttributes::*field;
    double CombatantAttributes::*source;
    double factor;
    const char* base;
    const char* growth;
    const char* equip;
    const char* stage;
    double CombatantAttributes::*percent;  // null for HP and MP
    double CombatantAttributes::*flat;
};

// The damage rows draw on `m_basic`, the primary of the hero's own class, at full weight for the
// maximum and half for the minimum. An endurance of 40 brings 400 HP through the factor of 10.
const SecondarySpec SECONDARIES[] = {
    {ATTRI_TYPE.MAX_ATK, &CombatantAttributes::m_maxHurt, &CombatantAttributes::m_basic, 1.0, "MAX_DAMAGE",
     "D_MAXDAMAGE", "MAX_ATK", "A_MAX_ATK", &CombatantAttributes::s_maxHurt, &CombatantAttributes::d_maxHurt},
    {ATTRI_TYPE.MIN_ATK, &CombatantAttributes::m_minHurt, &CombatantAttributes::m_basic, 0.5, "MIN_DAMAGE",
     "D_MINDAMAGE", "MIN_ATK", "A_MIN_ATK", &CombatantAttributes::s_minHurt, &CombatantAttributes::d_minHurt},
    {ATTRI_TYPE.WL_DEF, &CombatantAttributes::wlDef, &CombatantAttributes::m_power, 1.0, "B_PD", "D_PD", "B_PD",
     "A_PD", &CombatantAttributes::s_wlDef, &CombatantAttributes::d_wlDef},
    {ATTRI_TYPE.FS_DEF, &CombatantAttributes::fsDef, &CombatantAttributes::m_wit, 1.0, "B_MD", "D_MD", "B_MD",
     "A_MD", &CombatantAttributes::s_fsDef, &CombatantAttributes::d_fsDef},
    {ATTRI_TYPE.HIT, &CombatantAttributes::hit, &CombatantAttributes::m_agility, 1.0, "B_HIT", "D_HIT", "B_HIT",
     "A_HIT", &CombatantAttributes::s_hit, &CombatantAttributes::d_hit},
    {ATTRI_TYPE.DODGE, &CombatantAttributes::dodge, &CombatantAttributes::m_agility, 0.5, "B_DODGE", "D_DODGE",
     "B_DODGE", "A_DODGE", &CombatantAttributes::s_dodge, &CombatantAttributes::d_dodge},
    {ATTRI_TYPE.CRI, &CombatantAttributes::cri, &CombatantAttributes::m_power, 1.0, "B_CRITICAL", "D_CRITICAL",
     "B_CRITICAL", "A_CRITICAL", &CombatantAttributes::s_cri, &CombatantAttributes::d_cri},
    {ATTRI_TYPE.TENACITY, &CombatantAttributes::tenacity, &CombatantAttributes::m_end, 1.0, "B_TENACITY",
     "D_TENACITY", "B_TENACITY", "A_TENACITY", &CombatantAttributes::s_tenacity, &CombatantAttributes::d_tenacity},
    {ATTRI_TYPE.HP, &CombatantAttributes::mHp, &CombatantAttributes::m_end, 10.0, "B_HP", "D_HP", "B_HP", "A_HP",
     nullptr, nullptr},
    {ATTRI_TYPE.MP, &CombatantAttributes::mMp, &CombatantAttributes::m_wit, 1.0, "B_MP", "D_MP", "B_MP", "A_MP",
     nullptr, nullptr},
};

const PrimarySpec* primary(int code) {
    for (const PrimarySpec& p : PRIMARIES)
        if (p.code == code) return &p;
    return nullptr;
}

const SecondarySpec* secondary(int code) {
    for (const SecondarySpec& s : SECONDARIES)
        if (s.code == code) return &s;
    return nullptr;
}

// A missing row or column counts as 0, so the formulas need no special case for it.
double column(const HeroInfoRow* row, const char* name) {
    if (!row) return 0;
    return row->number(name).value_or(0);
}

}  // namespace

void initAttri(CombatantAttributes& c) {
    // Must come before the additions, which for the own side are summed from `c.equips`. An
    // enemy's `equips` are left as they are.
    if (!c.benemy) c.equips = lineup::equipByHero(c.role_id);
    for (int code = 0; code < int(c.additions.size()); ++code) c.additions[size_t(code)] = getAdditions(c, code);
    // Primaries go first because the secondaries read them, `m_basic` included.
    initBasciAttri(c);
    initTwoAttri(c);
    if (COMBAT_DATA.combat_type != CombatType::Pvp || !c.attri.pro) return;
    // The server's values stand in for the derived ones. A value that is not a finite number
    // is refused and the derived value stays; an HP of 0 or less would be a unit born dead,
    // so it is read as 1, and an MP of 0 or less is an empty bar.
    static double CombatantAttributes::*const ORDER[] = {
        &CombatantAttributes::m_power, &CombatantAttributes::m_agility, &CombatantAttributes::m_wit,
        &CombatantAttributes::m_end,   &CombatantAttributes::m_maxHurt, &CombatantAttributes::m_minHurt,
        &CombatantAttributes::wlDef,   &CombatantAttributes::fsDef,     &CombatantAttributes::hit,
        &CombatantAttributes::dodge,   &CombatantAttributes::cri,       &CombatantAttributes::tenacity,
        &CombatantAttributes::mHp,     &CombatantAttributes::mMp,
    };
    const std::vector<double>& pro = *c.attri.pro;
    bool refused = false;
    // The list is matched by position. A short one leaves the remaining attributes derived, and
    // entries past the fourteenth are ignored.
    for (size_t i = 0; i < pro.size() && i < std::size(ORDER); ++i) {
        if (!std::isfinite(pro[i])) {
            refused = true;
            continue;
        }
        c.*ORDER[i] = pro[i];
    }
    if (refused) engine::log("battle: a server attribute of hero ", c.role_id, " is not a number; derived value kept");
    if (c.mHp <= 0) c.mHp = 1;
    if (c.mMp <= 0) c.mMp = 0;
    // The full-bar values still hold the derived figures from `getTwoAttri`; without this copy the
    // bars would be measured against the wrong maximum.
    c.mAllHp = c.mHp;
    c.mAllMp = c.mMp;
    // `m_basic` was set from the derived primary, so it is taken again from the server's value.
    // The damage fields are not recomputed from it.
    int rowClass = c.role_info ? c.role_info->OCCUPATION_TYPE : 0;
    if (const PrimarySpec* p = primary(rowClass)) c.m_basic = c.*(p->field);
}

void initBasciAttri(CombatantAttributes& c) {
    for (const PrimarySpec& p : PRIMARIES) getBasciAttri(c, p.code);
}

std::optional<double> getBasciAttri(CombatantAttributes& c, int code) {
    const PrimarySpec* p = primary(code);
    if (!p) return std::nullopt;
    // With base 20, growth 1.5, level 10 and 7 from equipment this gives 20 + 15 + 7 = 42.
    double value = column(c.role_info, p->base) + column(c.role_info, p->growth) * double(c.lv) + getAdditions(c, code);
    c.*(p->field) = value;
    // A hero of no known row class has no primary for its damage (m_basic stays 0).
    if (c.role_info && c.role_info->OCCUPATION_TYPE == code) c.m_basic = value;
    return value;
}

void initTwoAttri(CombatantAttributes& c) {
    for (const SecondarySpec& s : SECONDARIES) getTwoAttri(c, s.code);
}

// Needs the primaries in place. With endurance 40, base 100, growth 5, level 10 and 30 from
// equipment, HP becomes 400 + 100 + 50 + 30 = 580. A call also resets battle state: it clears the
// attribute's percent and flat changes, and for HP or MP it refills the bar to the new maximum.
std::optional<double> getTwoAttri(CombatantAttributes& c, int code) {
    const SecondarySpec* s = secondary(code);
    if (!s) return std::nullopt;
    double value = c.*(s->source) * s->factor + column(c.role_info, s->base) +
                   column(c.role_info, s->growth) * double(c.lv) + getAdditions(c, code);
    c.*(s->field) = value;
    if (s->percent) {
        c.*(s->percent) = 0;
        c.*(s->flat) = 0;
    } else if (code == ATTRI_TYPE.HP) {
        c.dHp = 0;
        c.mAllHp = value;
    } else {
        c.mAllMp = value;
    }
    return value;
}

// The own side counts its equipment in every combat type, while enemies get additions only in
// stage battles, from the row of the stage being fought.
double getAdditions(const CombatantAttributes& c, int code) {
    if (code == ATTRI_TYPE.WL_DEF_EFF || code == ATTRI_TYPE.FS_DEF_EFF) return 0;
    if (!c.benemy) return getEquipAddAttri(c.equips, code);
    if (COMBAT_DATA.combat_type != CombatType::Pve) return 0;
    return getMapAddAttri(rowKey(stageIndex(int(COMBAT_DATA.bMap_id), int(COMBAT_DATA.map_id))), code);
}

// Primary points are stored on the item record itself, whereas secondary ones are looked up in the
// design row of its `mItemID`. A code of neither kind gives 0.
double getEquipAddAttri(const std::array<int64_t, 6>& worn, int code) {
    const PrimarySpec* p = primary(code);
    const SecondarySpec* s = p ? nullptr : secondary(code);
    if (!p && !s) return 0;
    double sum = 0;
    for (int64_t key : worn) {
        if (key == 0) continue;
        auto it = gameData.EQUIPS_MSG.find(key);
        // A worn key with no record in the bag adds nothing, and the other slots still count.
        if (it == gameData.EQUIPS_MSG.end() || !it->second) continue;
        const ItemRecord& item = *it->second;
        if (p) {
            sum += double(item.*(p->itemField));
        } else if (const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(item.mItemID)) {
            sum += double(row->number(s->equip).value_or(0));
        }
    }
    return sum;
}

double getMapAddAttri(const std::string& stageKey, int code) {
    const MapInfoRow* row = COMBAT_INFO.MapInfo.find(stageKey);
    if (!row) return 0;
    const char* name = nullptr;
    if (const PrimarySpec* p = primary(code)) name = p->stage;
    else if (const SecondarySpec* s = secondary(code)) name = s->stage;
    if (!name) return 0;
    return row->addition(name).value_or(0);
}

// Additions are worked out afresh instead of being read from `c.additions`, so an enemy's value
// follows the battle set at the time of the call.
double get(const CombatantAttributes& c, int code) {
    return battle::valueWith(c, code, getAdditions(c, code));
}

int64_t getCombatNumber(const CombatantAttributes& c) {
    // A missing skill list counts as one skill, but a list that is present and empty counts as
    // none. Each skill is worth 500.
    size_t skillCount = c.attri.skills ? c.attri.skills->size() : 1;
    double power = (c.m_power + c.m_agility + c.m_wit) * 10 + (c.m_minHurt + c.m_maxHurt) / 2 + c.mHp * 0.5 + c.mMp +
                   (c.wlDef + c.fsDef) * 0.8 + c.hit + c.dodge + c.cri + c.tenacity + 500.0 * double(skillCount);
    // Has to precede the conversion, since a number that is not finite has no integer value.
    if (!std::isfinite(power)) return 0;
    return saturating::toInt(std::floor(power));
}

// Rates the player's stage line-up even when the last battle was of another kind.
int64_t getSumCombatNumber() { return getSumCombatNumber(lineup::playerLineup()); }

int64_t getSumCombatNumber(const Lineup& lineup, bool benemy) {
    int64_t sum = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        // A hero without a design row adds nothing to the total, and the sum saturates instead of
        // wrapping round.
        if (auto c = derive(it->second.heroId, it->second.attri, benemy)) sum = saturating::add(sum, getCombatNumber(*c));
    }
    return sum;
}

// The fields are filled before `initAttri`, which reads the side, hero id, row and level. The
// result keeps a pointer into the hero table, not a copy of the row.
std::optional<CombatantAttributes> derive(int64_t heroId, const BuildAttri& attri, bool benemy) {
    const HeroInfoRow* row = COMBAT_INFO.HeroInfo.find(heroId);
    if (!row) return std::nullopt;
    CombatantAttributes c;
    c.role_id = heroId;
    c.role_info = row;
    c.attri = attri;
    c.benemy = benemy;
    c.lv = attri.lv;
    initAttri(c);
    return c;
}

}  // namespace attributes
