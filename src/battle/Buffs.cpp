#include <vector>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

// Buffs: the timed and instant statuses that skills put on their targets and talents
// grant. Each of the 31 kinds has an add, a per-owner-update tick and a removal:
// attribute modifiers that are undone before they are applied again, control flags that
// the last add sets and any removal clears, healing, damage and mana over time,
// reflection, dispel and the replaced attacks. The walks over a combatant's buff records
// tolerate the deletion of the record being visited.
namespace battle {

namespace {
bool intervalKind(int kind) { return kind == 21 || kind == 22 || kind == 29; }
}  // namespace

double* Battlefield::modifierField(Combatant& c, int kind) {
    switch (kind) {
    case 1: return &c.s_maxHurt;
    case 2: return &c.s_minHurt;
    case 3: return &c.s_wlDef;
    case 4: return &c.s_fsDef;
    case 5: return &c.s_hit;
    case 6: return &c.s_dodge;
    case 7: return &c.s_cri;
    case 8: return &c.s_tenacity;
    case 9: return &c.s_cd;
    case 10: return &c.d_maxHurt;
    case 11: return &c.d_minHurt;
    case 12: return &c.d_wlDef;
    case 13: return &c.d_fsDef;
    case 14: return &c.d_hit;
    case 15: return &c.d_dodge;
    case 16: return &c.d_cri;
    case 17: return &c.d_tenacity;
    default: return nullptr;
    }
}

void Battlefield::storeRecord(Combatant& c, const std::string& key, const BuffInfoRow& row) {
    BuffState state;
    state.st = row.EXIST;
    if (intervalKind(row.BUF)) state.jt = row.INTERVAL;
    c.buffs[key] = state;
}

// --- adding --------------------------------------------------------------------------------

void Battlefield::addBuff(Combatant& c, const std::string& key) {
    const BuffInfoRow* found = COMBAT_INFO.BuffInfo.find(key);
    if (!found) return;
    // The row is copied: a dispel or a death below must not leave it dangling.
    const BuffInfoRow row = *found;
    int kind = row.BUF;
    if (modifierField(c, kind)) {
        addModifier(c, key, row);
        return;
    }
    switch (kind) {
    case 18:
        c.shownBuff(key, row.EFF);
        c.dHp = row.DATA;
        return;
    case 19:
        storeRecord(c, key, row);
        c.control = true;
        c.shownBuff(key, row.EFF);
        return;
    case 20:
        storeRecord(c, key, row);
        c.silence = true;
        c.shownBuff(key, row.EFF);
        return;
    case 21:
        storeRecord(c, key, row);
        c.addHP(row.DATA);
        c.shownBuff(key, row.EFF);
        return;
    case 22:
        if (c.buffs.count(key)) removeByKind(c, key, row);
        storeRecord(c, key, row);
        c.shownBuff(key, row.EFF);
        return;
    case 23:
    case 24:
        storeRecord(c, key, row);
        c.fantan = {kind == 23 ? 0 : 1, row.DATA};
        c.shownBuff(key, row.EFF);
        return;
    case 25: dispel(c, row); c.shownBuff(key, row.EFF); return;
    case 26:
        storeRecord(c, key, row);
        c.bati = true;
        c.shownBuff(key, row.EFF);
        return;
    case 27:
        c.shownBuff(key, row.EFF);
        c.deductMP(row.DATA);
        return;
    case 28:
        c.shownBuff(key, row.EFF);
        c.addHP(row.DATA * value(c, ATTRI_TYPE.MAX_ATK));
        return;
    case 29:
        c.shownBuff(key, row.EFF);
        c.addMP(row.DATA);
        if (row.EXIST > 0) storeRecord(c, key, row);
        return;
    case 30:
    case 31:
        storeRecord(c, key, row);
        (kind == 30 ? c.buff_com_atk : c.buff_skill_atk) = int64_t(row.DATA);
        c.shownBuff(key, row.EFF);
        return;
    default:
        engine::logOnce("buff-kind-" + std::to_string(kind), "battle: buff kind " + std::to_string(kind) + " unknown");
        return;
    }
}

void Battlefield::addModifier(Combatant& c, const std::string& key, const BuffInfoRow& row) {
    double* field = modifierField(c, row.BUF);
    bool refresh = c.buffs.count(key) != 0;
    if (refresh) {
        // Undo the earlier application before the fresh one, so a refresh never stacks.
        *field -= row.DATA;
        c.hiddenBuff(key);
        if (row.BUF == 6) c.shownDodgePulse(false, false);
    }
    storeRecord(c, key, row);
    *field += row.DATA;
    c.shownBuff(key, row.EFF);
    if (row.BUF == 6) c.shownDodgePulse(true, false);
}

void Battlefield::dispel(Combatant& c, const BuffInfoRow& row) {
    // The walk deletes what it visits, so it runs over a snapshot of the keys.
    std::vector<std::string> keys;
    keys.reserve(c.buffs.size());
    for (const auto& [key, state] : c.buffs) keys.push_back(key);
    for (const std::string& key : keys) {
        if (!c.buffs.count(key)) continue;
        const BuffInfoRow* other = COMBAT_INFO.BuffInfo.find(key);
        if (other && other->B_DELETE == 1) removeBuff(c, key);
    }
    for (int slot = 1; slot <= 9; ++slot) {
        Combatant* unit = living(CellRef{c.benemy, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
        if (unit && unit->zaohuan.value_or(false)) unit->deductHP(row.DATA);
    }
}

// --- removal -------------------------------------------------------------------------------

void Battlefield::removeBuff(Combatant& c, const std::string& key) {
    const BuffInfoRow* found = COMBAT_INFO.BuffInfo.find(key);
    if (!found) return;
    const BuffInfoRow row = *found;
    removeByKind(c, key, row);
}

void Battlefield::removeModifier(Combatant& c, const std::string& key, const BuffInfoRow& row) {
    c.hiddenBuff(key);
    if (c.buffs.erase(key)) *modifierField(c, row.BUF) -= row.DATA;
    if (row.BUF == 6) c.shownDodgePulse(false, true);
}

void Battlefield::removeByKind(Combatant& c, const std::string& key, const BuffInfoRow& row) {
    int kind = row.BUF;
    if (modifierField(c, kind)) {
        removeModifier(c, key, row);
        return;
    }
    switch (kind) {
    case 19: c.hiddenBuff(key); c.buffs.erase(key); c.control = false; return;
    case 20: c.hiddenBuff(key); c.buffs.erase(key); c.silence = false; return;
    case 21:
    case 22:
    case 29: c.hiddenBuff(key); c.buffs.erase(key); return;
    case 23:
    case 24: c.hiddenBuff(key); c.buffs.erase(key); c.fantan = {0, 0.0}; return;
    case 26: c.hiddenBuff(key); c.buffs.erase(key); c.bati = false; return;
    case 30: c.hiddenBuff(key); c.buffs.erase(key); c.buff_com_atk = 0; return;
    case 31: c.hiddenBuff(key); c.buffs.erase(key); c.buff_skill_atk = 0; return;
    default: return;  // the instant kinds keep nothing to take off
    }
}

// --- ticks ---------------------------------------------------------------------------------

void Battlefield::intervalEffect(Combatant& c, const BuffInfoRow& row) {
    switch (row.BUF) {
    case 21: c.addHP(row.DATA); break;
    case 22: c.deductHP(row.DATA); break;
    case 29: c.addMP(row.DATA); break;
    default: break;
    }
}

void Battlefield::updateBuff(Combatant& c, const std::string& key) {
    const BuffInfoRow* found = COMBAT_INFO.BuffInfo.find(key);
    if (!found) return;
    const BuffInfoRow row = *found;
    auto it = c.buffs.find(key);
    if (it == c.buffs.end()) return;
    it->second.st -= 1;
    if (intervalKind(row.BUF)) {
        it->second.jt -= 1;
        if (it->second.jt <= 0) {
            it->second.jt = row.INTERVAL;
            intervalEffect(c, row);
            // The interval damage may have ended the owner; its buffs go with it.
            if (c.bDie) return;
        }
    }
    it = c.buffs.find(key);
    if (it != c.buffs.end() && it->second.st <= 0) removeByKind(c, key, row);
}

}  // namespace battle
