// Targeting and attack resolution (`SkillTool` of the registry). Targeting turns one of
// the fourteen target kinds and an acting combatant into an ordered list of grid cells;
// resolution carries an attack from its start (with the dash to the first target) to its
// damage, healing, summons and buffs, with the critical and hit rolls drawn in their fixed
// order. The running attack's tick timeline belongs to the combatant (`RoleSprite`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatTypes.h"

class RoleSprite;
struct SkillInfoRow;
struct SkillCast;

class SkillTool {
public:
    static SkillTool& shared();

    // --- targeting ----------------------------------------------------------------------
    // The cells of a target kind 1 to 14 from A; empty for any other kind.
    std::vector<CellRef> getRolesBy(int kind, const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy1(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy2(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy3(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy4(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy5(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy6(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy7(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy8(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy9(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy10(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy11(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy12(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy13(const RoleSprite& a) const;
    std::vector<CellRef> getRolesBy14(const RoleSprite& a) const;
    // The targets of an attack: empty once the opposing side has no one left, for a
    // missing or fallen A, or for a row without a target kind.
    std::vector<CellRef> getBeAtkRoles(const RoleSprite* a, const SkillInfoRow* row) const;
    // The living count of a side.
    int getRoleSum(bool benemy) const;

    // --- resolution ---------------------------------------------------------------------
    // Starts the attack of row `key` on C: true when it starts (its dash, if any, begun).
    bool startAtk(const std::shared_ptr<RoleSprite>& c, const std::string& key);
    // The attack's resolution at its resolution tick, then its buff step.
    void atkRoles(RoleSprite& c, const SkillCast& cast);
    void atkRoleBy0(RoleSprite& c, const SkillCast& cast);
    void atkRoleBy1(RoleSprite& c, const SkillCast& cast);
    void atkRoleBy2(RoleSprite& c, const SkillCast& cast);
    void atkRoleBy3(RoleSprite& c, const SkillCast& cast);
    void addBuf(RoleSprite& c, const SkillCast& cast);
    // 1 for a critical hit, else 0; 1 for a hit, 0 for a miss. Each draws once.
    int fakeBJ(const RoleSprite& attacker, const RoleSprite& target) const;
    int fakeMZ(const RoleSprite& attacker, const RoleSprite& target) const;
    // The attack value: a whole number between C's minimum and maximum attack.
    int64_t attackValue(const RoleSprite& c) const;
    // Interrupts T's running attacks that are still breakable and weaker than `strength`.
    void breakSkill(int strength, RoleSprite& t);
    // The effect of the row's second effect moment, as its process kind gives it.
    void playProcessEffect(RoleSprite& c, const SkillCast& cast);
};
