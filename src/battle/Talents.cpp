#include <algorithm>
#include <cmath>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"

// Talents: the passive abilities a combatant owns. Once per battle tick, after the turn
// token is chosen, every owned talent of every living combatant is tested (HP share, the
// hit flag, the owner's cell); the field records for each cell which talents reach it and
// which aura each owner shows, and then reconciles every living combatant: talents no
// longer reaching it are withdrawn first, new ones granted, and its aura follows. Grants
// and withdrawals go through the buffs.
namespace battle {

namespace {
int slotOf(const Combatant& c) { return (c.y - 1) * 3 + c.x; }
}  // namespace

void Battlefield::clearTalentTables() {
    // Cleared, not rebuilt: the lists keep their storage from tick to tick.
    for (auto& side : talentCells_)
        for (auto& list : side) list.clear();
    for (auto& side : auras_)
        for (auto& aura : side) aura.clear();
}

const std::vector<std::string>& Battlefield::cellTalents(bool benemy, int slot) const {
    static const std::vector<std::string> none;
    if (slot < 1 || slot > 9) return none;
    return talentCells_[benemy ? 1 : 0][slot];
}

std::string Battlefield::auraOf(bool benemy, int slot) const {
    if (slot < 1 || slot > 9) return {};
    return auras_[benemy ? 1 : 0][slot];
}

void Battlefield::updateTalents() {
    clearTalentTables();
    for (int slot = 1; slot <= 9; ++slot) {
        for (bool side : {false, true}) {
            Combatant* owner = living(CellRef{side, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
            if (!owner || !owner->attri.talent) continue;
            // Walked by index: nothing below changes an owner's list of talents.
            const std::vector<std::string>& owned = *owner->attri.talent;
            for (size_t i = 0; i < owned.size(); ++i) loadTalent(*owner, owned[i]);
        }
    }
    for (int slot = 1; slot <= 9; ++slot) {
        for (bool side : {false, true}) {
            Combatant* unit = living(CellRef{side, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
            if (unit) reconcileTalents(*unit);
        }
    }
}

bool Battlefield::loadTalent(Combatant& owner, const std::string& key) {
    if (owner.bDie) return false;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return false;
    double share = owner.mAllHp > 0 ? std::floor(owner.mHp * 100 / owner.mAllHp) : 0;
    if (share > row->DHP) return false;
    if (row->BE_ATK == 1 && !owner.bAtk) return false;
    int own = slotOf(owner);
    if (std::find(row->INDEX.begin(), row->INDEX.end(), own) == row->INDEX.end()) return false;
    if (row->T_LOCK < 1 || row->T_LOCK > 14) return false;
    std::vector<CellRef> picked = targets(row->T_LOCK, owner);
    int side = owner.benemy ? 1 : 0;
    if (row->EFFECT_ID != NO_ROW && own >= 1 && own <= 9) auras_[side][own] = row->EFFECT_ID;
    // The cell number counts on the owner's own side, whichever side the kind picked.
    for (const CellRef& cell : picked) {
        int n = cell.slot();
        if (n >= 1 && n <= 9) talentCells_[side][n].push_back(key);
    }
    owner.bAtk = false;
    return true;
}

void Battlefield::reconcileTalents(Combatant& c) {
    if (c.bDie) return;
    int side = c.benemy ? 1 : 0, slot = slotOf(c);
    static const std::vector<std::string> none;
    const std::vector<std::string>& reaching = (slot >= 1 && slot <= 9) ? talentCells_[side][slot] : none;
    auto reaches = [&](const std::string& key) { return std::find(reaching.begin(), reaching.end(), key) != reaching.end(); };
    // Withdrawals first, so a buff row shared by a withdrawn and a granted talent stays on.
    // The granted list is copied only when something is withdrawn from it.
    if (std::any_of(c.talent.begin(), c.talent.end(), [&](const std::string& key) { return !reaches(key); })) {
        std::vector<std::string> applied = c.talent;
        for (const std::string& key : applied)
            if (!reaches(key)) removeTalent(c, key);
    }
    for (const std::string& key : reaching)
        if (std::find(c.talent.begin(), c.talent.end(), key) == c.talent.end()) addTalent(c, key);
    static const std::string noAura;
    c.shownAura(slot >= 1 && slot <= 9 ? auras_[side][slot] : noAura);
}

void Battlefield::addTalent(Combatant& c, const std::string& key) {
    if (c.bDie) return;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return;
    c.talent.push_back(key);
    for (const std::string& buff : row->T_BUF) {
        if (c.bDie) break;
        addBuff(c, buff);
    }
}

void Battlefield::removeTalent(Combatant& c, const std::string& key) {
    if (c.bDie) return;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return;
    auto it = std::find(c.talent.begin(), c.talent.end(), key);
    if (it != c.talent.end()) c.talent.erase(it);
    for (const std::string& buff : row->T_BUF) removeBuff(c, buff);
}

}  // namespace battle
