/*
 * Passes each call straight to the free function of the same name in the `attributes` namespace
 * and keeps no state, so a change to a formula belongs there and not here. `registerAttributeTool`
 * ties the class to its module path, and `shared` binds the registry slot by that same path.
 */
#include "tools/AttributeTool.h"

#include "Global.h"
#include "rules/Derivation.h"

AttributeTool& AttributeTool::shared() {
    Global& g = Global::instance();
    // Binds only an empty slot, so an instance already there is kept. The dereference below needs
    // the slot filled after this, and the path has to match the one in `registerAttributeTool`.
    if (!g.AttributeTool) g.bind(g.AttributeTool, "src.tools.AttributeTool");
    return *g.AttributeTool;
}

void AttributeTool::initAttri(CombatantAttributes& c) const { attributes::initAttri(c); }
void AttributeTool::initBasciAttri(CombatantAttributes& c) const { attributes::initBasciAttri(c); }
// Not a plain read: the record comes in by non-const reference because the newly computed value is
// stored in it.
std::optional<double> AttributeTool::getBasciAttri(CombatantAttributes& c, int code) const {
    return attributes::getBasciAttri(c, code);
}
void AttributeTool::initTwoAttri(CombatantAttributes& c) const { attributes::initTwoAttri(c); }
std::optional<double> AttributeTool::getTwoAttri(CombatantAttributes& c, int code) const {
    return attributes::getTwoAttri(c, code);
}

double AttributeTool::getAdditions(const CombatantAttributes& c, int code) const {
    return attributes::getAdditions(c, code);
}
double AttributeTool::getEquipAddAttri(const std::array<int64_t, 6>& worn, int code) const {
    return attributes::getEquipAddAttri(worn, code);
}
double AttributeTool::getMapAddAttri(const std::string& stageKey, int code) const {
    return attributes::getMapAddAttri(stageKey, code);
}

double AttributeTool::get(const CombatantAttributes& c, int code) const { return attributes::get(c, code); }

int64_t AttributeTool::getCombatNumber(const CombatantAttributes& c) const { return attributes::getCombatNumber(c); }
int64_t AttributeTool::getSumCombatNumber() const { return attributes::getSumCombatNumber(); }
int64_t AttributeTool::getSumCombatNumber(const Lineup& lineup, bool benemy) const {
    return attributes::getSumCombatNumber(lineup, benemy);
}

std::optional<CombatantAttributes> AttributeTool::derive(int64_t heroId, const BuildAttri& attri, bool benemy) const {
    return attributes::derive(heroId, attri, benemy);
}

void registerAttributeTool() {
    registerModule<AttributeTool>("src.tools.AttributeTool");
}
