// Targeting and attack resolution (`SkillTool` of the registry), as the screens and the
// scripts reach them. The rules themselves are the battle model's: each call goes to the
// battlefield the combatant stands on, and does nothing for a combatant on none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatTypes.h"

#include "battle/Combatant.h"

class RoleSprite;
struct SkillInfoRow;

class SkillTool {
public:
    static SkillTool& shared();

    // --- targeting ----------------------------------------------------------------------
    // The cells of a target kind 1 to 14 from A; empty for any other kind.
    std::vector<CellRef> getRolesBy(int kind, const Combatant& a) const;
    std::vector<CellRef> getRolesBy1(const Combatant& a) const;
    std::vector<CellRef> getRolesBy2(const Combatant& a) const;
    std::vector<CellRef> getRolesBy3(const Combatant& a) const;
    std::vector<CellRef> getRolesBy4(const Combatant& a) const;
    std::vector<CellRef> getRolesBy5(const Combatant& a) const;
    std::vector<CellRef> getRolesBy6(const Combatant& a) const;
    std::vector<CellRef> getRolesBy7(const Combatant& a) const;
    std::vector<CellRef> getRolesBy8(const Combatant& a) const;
    std::vector<CellRef> getRolesBy9(const Combatant& a) const;
    std::vector<CellRef> getRolesBy10(const Combatant& a) const;
    std::vector<CellRef> getRolesBy11(const Combatant& a) const;
    std::vector<CellRef> getRolesBy12(const Combatant& a) const;
    std::vector<CellRef> getRolesBy13(const Combatant& a) const;
    std::vector<CellRef> getRolesBy14(const Combatant& a) const;
    // The targets of an attack: empty once the opposing side has no one left, for a
    // missing or fallen A, or for a row without a target kind.
    std::vector<CellRef> getBeAtkRoles(const Combatant* a, const SkillInfoRow* row) const;
    // The living count of a side of the running battle.
    int getRoleSum(bool benemy) const;

    // --- resolution ---------------------------------------------------------------------
    // Starts the attack of row `key` on C: true when it starts (its dash, if any, begun).
    bool startAtk(const std::shared_ptr<RoleSprite>& c, const std::string& key);
    bool startAtk(Combatant& c, const std::string& key);
    // The attack's resolution at its resolution tick, then its buff step.
    void atkRoles(Combatant& c, const SkillCast& cast);
    void atkRoleBy0(Combatant& c, const SkillCast& cast);
    void atkRoleBy1(Combatant& c, const SkillCast& cast);
    void atkRoleBy2(Combatant& c, const SkillCast& cast);
    void atkRoleBy3(Combatant& c, const SkillCast& cast);
    void addBuf(Combatant& c, const SkillCast& cast);
    // 1 for a critical hit, else 0; 1 for a hit, 0 for a miss. Each draws once.
    int fakeBJ(const Combatant& attacker, const Combatant& target) const;
    int fakeMZ(const Combatant& attacker, const Combatant& target) const;
    // The attack value: a whole number between C's minimum and maximum attack.
    int64_t attackValue(const Combatant& c) const;
    // Interrupts T's running attacks that are still breakable and weaker than `strength`.
    void breakSkill(int strength, Combatant& t);
    // The effect of the row's second effect moment, as its process kind gives it.
    void playProcessEffect(Combatant& c, const SkillCast& cast);
};
