#include "tools/TalentTool.h"

#include "Global.h"
#include "combat/RoleSprite.h"
#include "commonData/combatInfo/CombatInfo.h"

namespace {
ModuleRegistrar<TalentTool> registrar("src.tools.TalentTool", [] { return std::make_shared<TalentTool>(); });
}  // namespace

TalentTool& TalentTool::shared() {
    Global& g = Global::instance();
    if (!g.TalentTool) g.bind(g.TalentTool, "src.tools.TalentTool");
    return *g.TalentTool;
}

// The evaluation grants nothing until the talent rules are in: every owned talent is
// left unapplied, so no combatant's applied list or buffs change.
void TalentTool::updataTalent() {}

bool TalentTool::loadTalent(RoleSprite& owner, const std::string& key) {
    (void)owner;
    (void)key;
    return false;
}

void TalentTool::updata(RoleSprite& c) { (void)c; }

void TalentTool::addTalent(RoleSprite& c, const std::string& key) {
    if (c.bDie || !COMBAT_INFO.TalentInfo.find(key)) return;
}

void TalentTool::removeTalent(RoleSprite& c, const std::string& key) {
    if (c.bDie || !COMBAT_INFO.TalentInfo.find(key)) return;
}
