#include "tools/BuffTool.h"

#include "Global.h"
#include "combat/RoleSprite.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "tools/EffectTool.h"

namespace {
ModuleRegistrar<BuffTool> registrar("src.tools.BuffTool", [] { return std::make_shared<BuffTool>(); });
}  // namespace

BuffTool& BuffTool::shared() {
    Global& g = Global::instance();
    if (!g.BuffTool) g.bind(g.BuffTool, "src.tools.BuffTool");
    return *g.BuffTool;
}

void BuffTool::addBuff(RoleSprite&, const std::string& key) {
    const BuffInfoRow* row = COMBAT_INFO.BuffInfo.find(key);
    if (!row) return;
    // The kinds' handlers come with the buff rules; until then a buff is only noted once.
    engine::logOnce("buff-kind-" + std::to_string(row->BUF),
                    "battle: buff kind " + std::to_string(row->BUF) + " has no effect yet");
}

void BuffTool::removeBuff(RoleSprite& c, const std::string& key) {
    if (!COMBAT_INFO.BuffInfo.find(key)) return;
    removeBuffEff(c, key);
    c.buffs.erase(key);
}

void BuffTool::updateBuff(RoleSprite& c, const std::string& key) {
    if (!COMBAT_INFO.BuffInfo.find(key)) return;
    (void)c;
}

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
