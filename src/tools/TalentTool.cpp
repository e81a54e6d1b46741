/*
 * Passes talent calls on to a battlefield: the one given, or the one the combatant stands on,
 * where a combatant on none gives false or no action. No talent state is kept here.
 */
#include "tools/TalentTool.h"

#include "Global.h"
#include "battle/Battlefield.h"

TalentTool& TalentTool::shared() {
    Global& g = Global::instance();
    if (!g.TalentTool) g.bind(g.TalentTool, "src.tools.TalentTool");
    return *g.TalentTool;
}

void TalentTool::updataTalent(battle::Battlefield& field) { field.updateTalents(); }

bool TalentTool::loadTalent(Combatant& owner, const std::string& key) {
    battle::Battlefield* f = owner.battlefield();
    return f && f->loadTalent(owner, key);
}

void TalentTool::updata(Combatant& c) {
    if (battle::Battlefield* f = c.battlefield()) f->reconcileTalents(c);
}

void TalentTool::addTalent(Combatant& c, const std::string& key) {
    if (battle::Battlefield* f = c.battlefield()) f->addTalent(c, key);
}

void TalentTool::removeTalent(Combatant& c, const std::string& key) {
    if (battle::Battlefield* f = c.battlefield()) f->removeTalent(c, key);
}

// Handed on by reference from the field, so copy the list to keep it past the field's next
// evaluation or the field's own life.
const std::vector<std::string>& TalentTool::cellTalents(const battle::Battlefield& field, bool benemy, int slot) const {
    return field.cellTalents(benemy, slot);
}

std::string TalentTool::auraOf(const battle::Battlefield& field, bool benemy, int slot) const {
    return field.auraOf(benemy, slot);
}

void registerTalentTool() {
    registerModule<TalentTool>("src.tools.TalentTool");
}
