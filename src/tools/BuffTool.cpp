/*
 * Sends buff rules to the combatant's current battlefield and buff visuals straight to the
 * combatant, so only the rule calls depend on a battlefield being there.
 */
#include "tools/BuffTool.h"

#include "Global.h"
#include "battle/Battlefield.h"

BuffTool& BuffTool::shared() {
    Global& g = Global::instance();
    if (!g.BuffTool) g.bind(g.BuffTool, "src.tools.BuffTool");
    return *g.BuffTool;
}

double* BuffTool::modifierField(Combatant& c, int kind) { return battle::Battlefield::modifierField(c, kind); }

// The battlefield is asked for again on each call and never kept, as in the two calls below;
// without one the key is ignored silently.
void BuffTool::addBuff(Combatant& c, const std::string& key) {
    if (battle::Battlefield* f = c.battlefield()) f->addBuff(c, key);
}

void BuffTool::removeBuff(Combatant& c, const std::string& key) {
    if (battle::Battlefield* f = c.battlefield()) f->removeBuff(c, key);
}

void BuffTool::updateBuff(Combatant& c, const std::string& key) {
    if (battle::Battlefield* f = c.battlefield()) f->updateBuff(c, key);
}

void BuffTool::addBuffEff(Combatant& c, const std::string& buffKey, const std::string& effectKey) {
    c.shownBuff(buffKey, effectKey);
}

void BuffTool::removeBuffEff(Combatant& c, const std::string& buffKey) { c.hiddenBuff(buffKey); }

void registerBuffTool() {
    registerModule<BuffTool>("src.tools.BuffTool");
}
