// Buffs (`BuffTool` of the registry; the rules call it `BufflTool`): the timed and instant
// statuses that skills put on their targets and talents grant. Each of the 31 kinds has
// an add, a per-owner-update tick and a removal: attribute modifiers that are undone
// before they are applied again, control flags that the last add sets and any removal
// clears, healing, damage and mana over time, reflection, dispel and the replaced
// attacks. Buff records live on the combatant (`buffs`); the walks over them tolerate the
// deletion of the record being visited.
#pragma once

#include <string>

class RoleSprite;
struct BuffInfoRow;

class BuffTool {
public:
    static BuffTool& shared();
    static constexpr int kDodgePulseTag = 5612;

    // Applies the buff row `key` to C; nothing for a key without a row or a kind without
    // an add rule.
    void addBuff(RoleSprite& c, const std::string& key);
    // Takes the buff row `key` off C through its kind's removal; nothing for the instant
    // kinds (18, 25, 27, 28) or a key without a row.
    void removeBuff(RoleSprite& c, const std::string& key);
    // One owner update of the buff record `key` on C.
    void updateBuff(RoleSprite& c, const std::string& key);
    // Attaches the effect node of `effectKey` to C, marked with the buff key.
    void addBuffEff(RoleSprite& c, const std::string& buffKey, const std::string& effectKey);
    // Removes every child of C marked with the buff key.
    void removeBuffEff(RoleSprite& c, const std::string& buffKey);

    // The modifier field a kind 1 to 17 sums into; null for every other kind.
    static double* modifierField(RoleSprite& c, int kind);

private:
    void addModifier(RoleSprite& c, const std::string& key, const BuffInfoRow& row);
    void removeModifier(RoleSprite& c, const std::string& key, const BuffInfoRow& row);
    void dispel(RoleSprite& c, const BuffInfoRow& row);
    void removeByKind(RoleSprite& c, const std::string& key, const BuffInfoRow& row);
    void intervalEffect(RoleSprite& c, const BuffInfoRow& row);
    void storeRecord(RoleSprite& c, const std::string& key, const BuffInfoRow& row);
};
