/*
 * Passes targeting and attack calls on to the battlefield that the acting combatant reports, and
 * keeps no battle state of its own. A combatant on no battlefield gives an empty list, false or no
 * action, so callers need not test for one first. The hit, critical, attack value and interrupt
 * calls are static rules and work without a battlefield, and the side counts come from the shared
 * combat data.
 */
#include "tools/SkillTool.h"

#include "Global.h"
#include "battle/Battlefield.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"

SkillTool& SkillTool::shared() {
    Global& g = Global::instance();
    // Binds the module on first use, so a caller may come before start-up has filled the member;
    // later calls find it set and return the same object.
    if (!g.SkillTool) g.bind(g.SkillTool, "src.tools.SkillTool");
    return *g.SkillTool;
}

// The numbered forms below all come through here, so the battlefield test stands in one place; the
// kind is passed on unchecked.
std::vector<CellRef> SkillTool::getRolesBy(int kind, const Combatant& a) const {
    battle::Battlefield* f = a.battlefield();
    return f ? f->targets(kind, a) : std::vector<CellRef>{};
}

std::vector<CellRef> SkillTool::getRolesBy1(const Combatant& a) const { return getRolesBy(1, a); }
std::vector<CellRef> SkillTool::getRolesBy2(const Combatant& a) const { return getRolesBy(2, a); }
std::vector<CellRef> SkillTool::getRolesBy3(const Combatant& a) const { return getRolesBy(3, a); }
std::vector<CellRef> SkillTool::getRolesBy4(const Combatant& a) const { return getRolesBy(4, a); }
std::vector<CellRef> SkillTool::getRolesBy5(const Combatant& a) const { return getRolesBy(5, a); }
std::vector<CellRef> SkillTool::getRolesBy6(const Combatant& a) const { return getRolesBy(6, a); }
std::vector<CellRef> SkillTool::getRolesBy7(const Combatant& a) const { return getRolesBy(7, a); }
std::vector<CellRef> SkillTool::getRolesBy8(const Combatant& a) const { return getRolesBy(8, a); }
std::vector<CellRef> SkillTool::getRolesBy9(const Combatant& a) const { return getRolesBy(9, a); }
std::vector<CellRef> SkillTool::getRolesBy10(const Combatant& a) const { return getRolesBy(10, a); }
std::vector<CellRef> SkillTool::getRolesBy11(const Combatant& a) const { return getRolesBy(11, a); }
std::vector<CellRef> SkillTool::getRolesBy12(const Combatant& a) const { return getRolesBy(12, a); }
std::vector<CellRef> SkillTool::getRolesBy13(const Combatant& a) const { return getRolesBy(13, a); }
std::vector<CellRef> SkillTool::getRolesBy14(const Combatant& a) const { return getRolesBy(14, a); }

// Takes a pointer, unlike the other calls, so a missing attacker is tested before its battlefield
// is asked for. The row goes on as it is, null included.
std::vector<CellRef> SkillTool::getBeAtkRoles(const Combatant* a, const SkillInfoRow* row) const {
    if (!a || !a->battlefield()) return {};
    return a->battlefield()->attackTargets(*a, row);
}

// No combatant is passed, so there is no battlefield to ask: the count is read from the shared
// combat data, enemy_sum for true and hero_sum for false.
int SkillTool::getRoleSum(bool benemy) const { return benemy ? COMBAT_DATA.enemy_sum : COMBAT_DATA.hero_sum; }

bool SkillTool::startAtk(const std::shared_ptr<RoleSprite>& c, const std::string& key) {
    // A null sprite gives false before it is dereferenced. The cast picks the Combatant overload
    // by name, and that one makes the battlefield test.
    return c && startAtk(static_cast<Combatant&>(*c), key);
}

bool SkillTool::startAtk(Combatant& c, const std::string& key) {
    battle::Battlefield* f = c.battlefield();
    return f && f->startAttack(c, key);
}

void SkillTool::atkRoles(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolve(c, cast);
}

// The numbered forms each run one part of a cast: 0 the effects, 1 the damage, 2 the healing and 3
// the summons.
void SkillTool::atkRoleBy0(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolveEffects(c, cast);
}

void SkillTool::atkRoleBy1(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolveDamage(c, cast);
}

void SkillTool::atkRoleBy2(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolveHealing(c, cast);
}

void SkillTool::atkRoleBy3(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolveSummons(c, cast);
}

void SkillTool::addBuf(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->resolveBuffs(c, cast);
}

// Each call draws anew, so keep the result for a hit instead of asking twice; the same holds for
// fakeMZ.
int SkillTool::fakeBJ(const Combatant& attacker, const Combatant& target) const {
    return battle::Battlefield::critRoll(attacker, target);
}

int SkillTool::fakeMZ(const Combatant& attacker, const Combatant& target) const {
    return battle::Battlefield::hitRoll(attacker, target);
}

int64_t SkillTool::attackValue(const Combatant& c) const { return battle::Battlefield::attackValue(c); }

void SkillTool::breakSkill(int strength, Combatant& t) { battle::Battlefield::interrupt(strength, t); }

void SkillTool::playProcessEffect(Combatant& c, const SkillCast& cast) {
    if (battle::Battlefield* f = c.battlefield()) f->processEffect(c, cast);
}

void registerSkillTool() {
    registerModule<SkillTool>("src.tools.SkillTool");
}
