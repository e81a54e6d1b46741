#include "tools/BuffTool.h"

#include <vector>

#include "Global.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "tools/AttributeTool.h"
#include "tools/EffectTool.h"

namespace {
ModuleRegistrar<BuffTool> registrar("src.tools.BuffTool", [] { return std::make_shared<BuffTool>(); });

constexpr uint8_t kPulseLow = 77;    // 0.3 of full opacity
constexpr uint8_t kPulseHigh = 153;  // 0.6 of full opacity
constexpr float kPulseSeconds = 0.9f;

bool intervalKind(int kind) { return kind == 21 || kind == 22 || kind == 29; }

engine::Node& pulseTarget(RoleSprite& c) {
    if (engine::Sprite* figure = c.figure()) return *figure;
    return c;
}

void startPulse(RoleSprite& c) {
    using namespace engine;
    Node& target = pulseTarget(c);
    target.setOpacity(kPulseLow);
    auto pulse = RepeatForever::create(
        Sequence::create({FadeTo::create(kPulseSeconds, kPulseHigh), FadeTo::create(kPulseSeconds, kPulseLow)}));
    pulse->setTag(BuffTool::kDodgePulseTag);
    target.runAction(pulse);
}

void stopPulse(RoleSprite& c) { pulseTarget(c).stopActionByTag(BuffTool::kDodgePulseTag); }

}  // namespace

BuffTool& BuffTool::shared() {
    Global& g = Global::instance();
    if (!g.BuffTool) g.bind(g.BuffTool, "src.tools.BuffTool");
    return *g.BuffTool;
}

double* BuffTool::modifierField(RoleSprite& c, int kind) {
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

void BuffTool::storeRecord(RoleSprite& c, const std::string& key, const BuffInfoRow& row) {
    BuffState state;
    state.st = row.EXIST;
    if (intervalKind(row.BUF)) state.jt = row.INTERVAL;
    c.buffs[key] = state;
}

// --- adding --------------------------------------------------------------------------------

void BuffTool::addBuff(RoleSprite& c, const std::string& key) {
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
        addBuffEff(c, key, row.EFF);
        c.dHp = row.DATA;
        return;
    case 19:
        storeRecord(c, key, row);
        c.control = true;
        addBuffEff(c, key, row.EFF);
        return;
    case 20:
        storeRecord(c, key, row);
        c.silence = true;
        addBuffEff(c, key, row.EFF);
        return;
    case 21:
        storeRecord(c, key, row);
        c.addHP(row.DATA);
        addBuffEff(c, key, row.EFF);
        return;
    case 22:
        if (c.buffs.count(key)) removeByKind(c, key, row);
        storeRecord(c, key, row);
        addBuffEff(c, key, row.EFF);
        return;
    case 23:
    case 24:
        storeRecord(c, key, row);
        c.fantan = {kind == 23 ? 0 : 1, row.DATA};
        addBuffEff(c, key, row.EFF);
        return;
    case 25: dispel(c, row); addBuffEff(c, key, row.EFF); return;
    case 26:
        storeRecord(c, key, row);
        c.bati = true;
        addBuffEff(c, key, row.EFF);
        return;
    case 27:
        addBuffEff(c, key, row.EFF);
        c.deductMP(row.DATA);
        return;
    case 28:
        addBuffEff(c, key, row.EFF);
        c.addHP(row.DATA * AttributeTool::shared().get(c, ATTRI_TYPE.MAX_ATK));
        return;
    case 29:
        addBuffEff(c, key, row.EFF);
        c.addMP(row.DATA);
        if (row.EXIST > 0) storeRecord(c, key, row);
        return;
    case 30:
    case 31:
        storeRecord(c, key, row);
        (kind == 30 ? c.buff_com_atk : c.buff_skill_atk) = int64_t(row.DATA);
        addBuffEff(c, key, row.EFF);
        return;
    default:
        engine::logOnce("buff-kind-" + std::to_string(kind), "battle: buff kind " + std::to_string(kind) + " unknown");
        return;
    }
}

void BuffTool::addModifier(RoleSprite& c, const std::string& key, const BuffInfoRow& row) {
    double* field = modifierField(c, row.BUF);
    bool refresh = c.buffs.count(key) != 0;
    if (refresh) {
        // Undo the earlier application before the fresh one, so a refresh never stacks.
        *field -= row.DATA;
        removeBuffEff(c, key);
        if (row.BUF == 6) stopPulse(c);
    }
    storeRecord(c, key, row);
    *field += row.DATA;
    addBuffEff(c, key, row.EFF);
    if (row.BUF == 6) startPulse(c);
}

void BuffTool::dispel(RoleSprite& c, const BuffInfoRow& row) {
    // The walk deletes what it visits, so it runs over a snapshot of the keys.
    std::vector<std::string> keys;
    keys.reserve(c.buffs.size());
    for (const auto& [key, state] : c.buffs) keys.push_back(key);
    for (const std::string& key : keys) {
        if (!c.buffs.count(key)) continue;
        const BuffInfoRow* other = COMBAT_INFO.BuffInfo.find(key);
        if (other && other->B_DELETE == 1) removeBuff(c, key);
    }
    auto roles = COMBAT_DATA.roles_layer.lock();
    if (!roles) return;
    for (int slot = 1; slot <= 9; ++slot) {
        auto unit = roles->getRole(CellRef{c.benemy, (slot - 1) % 3 + 1, (slot - 1) / 3 + 1});
        if (unit && unit->zaohuan.value_or(false)) unit->deductHP(row.DATA);
    }
}

// --- removal -------------------------------------------------------------------------------

void BuffTool::removeBuff(RoleSprite& c, const std::string& key) {
    const BuffInfoRow* found = COMBAT_INFO.BuffInfo.find(key);
    if (!found) return;
    const BuffInfoRow row = *found;
    removeByKind(c, key, row);
}

void BuffTool::removeModifier(RoleSprite& c, const std::string& key, const BuffInfoRow& row) {
    removeBuffEff(c, key);
    if (c.buffs.erase(key)) *modifierField(c, row.BUF) -= row.DATA;
    if (row.BUF == 6) {
        pulseTarget(c).setOpacity(255);
        stopPulse(c);
    }
}

void BuffTool::removeByKind(RoleSprite& c, const std::string& key, const BuffInfoRow& row) {
    int kind = row.BUF;
    if (modifierField(c, kind)) {
        removeModifier(c, key, row);
        return;
    }
    switch (kind) {
    case 19: removeBuffEff(c, key); c.buffs.erase(key); c.control = false; return;
    case 20: removeBuffEff(c, key); c.buffs.erase(key); c.silence = false; return;
    case 21:
    case 22:
    case 29: removeBuffEff(c, key); c.buffs.erase(key); return;
    case 23:
    case 24: removeBuffEff(c, key); c.buffs.erase(key); c.fantan = {0, 0.0}; return;
    case 26: removeBuffEff(c, key); c.buffs.erase(key); c.bati = false; return;
    case 30: removeBuffEff(c, key); c.buffs.erase(key); c.buff_com_atk = 0; return;
    case 31: removeBuffEff(c, key); c.buffs.erase(key); c.buff_skill_atk = 0; return;
    default: return;  // the instant kinds keep nothing to take off
    }
}

// --- ticks ---------------------------------------------------------------------------------

void BuffTool::intervalEffect(RoleSprite& c, const BuffInfoRow& row) {
    switch (row.BUF) {
    case 21: c.addHP(row.DATA); break;
    case 22: c.deductHP(row.DATA); break;
    case 29: c.addMP(row.DATA); break;
    default: break;
    }
}

void BuffTool::updateBuff(RoleSprite& c, const std::string& key) {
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

// --- effect nodes --------------------------------------------------------------------------

void BuffTool::addBuffEff(RoleSprite& c, const std::string& buffKey, const std::string& effectKey) {
    engine::SpritePtr node = EffectTool::shared().getEffById(effectKey);
    if (!node) return;
    node->setName(buffKey);
    c.addChild(node, node->getLocalZOrder());
}

void BuffTool::removeBuffEff(RoleSprite& c, const std::string& buffKey) {
    std::vector<engine::NodePtr> marked;
    for (const engine::NodePtr& child : c.getChildren())
        if (child->getName() == buffKey) marked.push_back(child);
    for (const engine::NodePtr& child : marked) child->removeFromParent();
}
