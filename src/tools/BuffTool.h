// Buffs (`BuffTool` of the registry; the rules call it `BufflTool`): the timed and instant
// statuses that skills put on their targets and talents grant. Today it offers the calls
// the battle makes (add, remove, the per-update tick of one buff and the buff's effect
// node) and carries the effect nodes; what each of the 31 kinds does to a combatant is
// the next piece of the battle engine, so adding a buff changes no attribute or flag yet.
#pragma once

#include <string>

class RoleSprite;

class BuffTool {
public:
    static BuffTool& shared();

    // Applies the buff row `key` to C; nothing for a key without a row.
    void addBuff(RoleSprite& c, const std::string& key);
    // Takes the buff row `key` off C; nothing when it does not carry it.
    void removeBuff(RoleSprite& c, const std::string& key);
    // One owner update of the buff record `key` on C.
    void updateBuff(RoleSprite& c, const std::string& key);
    // Attaches the effect node of `effectKey` to C, marked with the buff key.
    void addBuffEff(RoleSprite& c, const std::string& buffKey, const std::string& effectKey);
    // Removes every child of C marked with the buff key.
    void removeBuffEff(RoleSprite& c, const std::string& buffKey);
};
