#include "tools/TalentTool.h"

#include <algorithm>
#include <cmath>

#include "Global.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "tools/BuffTool.h"
#include "tools/EffectTool.h"
#include "tools/SkillTool.h"

namespace {
ModuleRegistrar<TalentTool> registrar("src.tools.TalentTool", [] { return std::make_shared<TalentTool>(); });

const std::vector<std::string> kNoTalents;

int sideOf(const RoleSprite& c) { return c.benemy ? 1 : 0; }
int slotOf(const RoleSprite& c) { return (c.y - 1) * 3 + c.x; }
}  // namespace

TalentTool& TalentTool::shared() {
    Global& g = Global::instance();
    if (!g.TalentTool) g.bind(g.TalentTool, "src.tools.TalentTool");
    return *g.TalentTool;
}

void TalentTool::clearTables() {
    // Cleared, not rebuilt: the lists keep their storage from tick to tick.
    for (auto& side : cells_)
        for (auto& list : side) list.clear();
    for (auto& side : auras_) side.clear();
}

const std::vector<std::string>& TalentTool::cellTalents(bool benemy, int slot) const {
    if (slot < 1 || slot > 9) return kNoTalents;
    return cells_[benemy ? 1 : 0][size_t(slot)];
}

std::string TalentTool::auraOf(bool benemy, int slot) const {
    const auto& side = auras_[benemy ? 1 : 0];
    auto it = side.find(slot);
    return it == side.end() ? std::string() : it->second;
}

void TalentTool::updataTalent() {
    clearTables();
    auto roles = COMBAT_DATA.roles_layer.lock();
    if (!roles) return;
    for (int slot = 1; slot <= 9; ++slot) {
        for (int base : {0, 100}) {
            auto owner = roles->getRole(CellRef{base == 100, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
            if (!owner || !owner->attri.talent) continue;
            // A copy: a grant below could in principle rebuild the owner's list.
            const std::vector<std::string> owned = *owner->attri.talent;
            for (const std::string& key : owned) loadTalent(*owner, key);
        }
    }
    for (int slot = 1; slot <= 9; ++slot) {
        for (int base : {0, 100}) {
            auto unit = roles->getRole(CellRef{base == 100, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
            if (unit) updata(*unit);
        }
    }
}

bool TalentTool::loadTalent(RoleSprite& owner, const std::string& key) {
    if (owner.bDie) return false;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return false;
    double share = owner.mAllHp > 0 ? std::floor(owner.mHp * 100 / owner.mAllHp) : 0;
    if (share > row->DHP) return false;
    if (row->BE_ATK == 1 && !owner.bAtk) return false;
    int own = slotOf(owner);
    if (std::find(row->INDEX.begin(), row->INDEX.end(), own) == row->INDEX.end()) return false;
    if (row->T_LOCK < 1 || row->T_LOCK > 14) return false;
    std::vector<CellRef> picked = SkillTool::shared().getRolesBy(row->T_LOCK, owner);
    int side = sideOf(owner);
    if (row->EFFECT_ID != NO_ROW) auras_[size_t(side)][own] = row->EFFECT_ID;
    // The cell number counts on the owner's own side, whichever side the kind picked.
    for (const CellRef& cell : picked) {
        int n = cell.slot();
        if (n >= 1 && n <= 9) cells_[size_t(side)][size_t(n)].push_back(key);
    }
    owner.bAtk = false;
    return true;
}

void TalentTool::updata(RoleSprite& c) {
    if (c.bDie) return;
    int side = sideOf(c), slot = slotOf(c);
    const std::vector<std::string>& reaching = (slot >= 1 && slot <= 9) ? cells_[size_t(side)][size_t(slot)] : kNoTalents;
    // Withdrawals first, so a buff row shared by a withdrawn and a granted talent stays on.
    std::vector<std::string> applied = c.talent;
    for (const std::string& key : applied)
        if (std::find(reaching.begin(), reaching.end(), key) == reaching.end()) removeTalent(c, key);
    for (const std::string& key : reaching)
        if (std::find(c.talent.begin(), c.talent.end(), key) == c.talent.end()) addTalent(c, key);

    std::string aura = auraOf(c.benemy, slot);
    engine::NodePtr shown = c.getChildByTag(kAuraTag);
    if (aura.empty() || !EffectTool::effectRow(aura)) {
        if (shown) shown->removeFromParent();
        return;
    }
    if (shown && shown->getName() == aura) return;
    if (shown) shown->removeFromParent();
    engine::SpritePtr node = EffectTool::shared().getEffById(aura);
    if (!node) return;
    node->setName(aura);
    node->setTag(kAuraTag);
    c.addChild(node, node->getLocalZOrder(), kAuraTag);
}

void TalentTool::addTalent(RoleSprite& c, const std::string& key) {
    if (c.bDie) return;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return;
    c.talent.push_back(key);
    const std::vector<std::string> buffs = row->T_BUF;
    for (const std::string& buff : buffs) {
        if (c.bDie) break;
        BuffTool::shared().addBuff(c, buff);
    }
}

void TalentTool::removeTalent(RoleSprite& c, const std::string& key) {
    if (c.bDie) return;
    const TalentInfoRow* row = COMBAT_INFO.TalentInfo.find(key);
    if (!row) return;
    auto it = std::find(c.talent.begin(), c.talent.end(), key);
    if (it != c.talent.end()) c.talent.erase(it);
    const std::vector<std::string> buffs = row->T_BUF;
    for (const std::string& buff : buffs) BuffTool::shared().removeBuff(c, buff);
}
