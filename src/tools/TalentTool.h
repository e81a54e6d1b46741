// Talents (`TalentTool` of the registry): the passive abilities a combatant owns. Once per
// battle tick, after the turn token is chosen, `updataTalent` tests every owned talent of
// every living combatant (HP share, the hit flag, the owner's cell), records for each cell
// which talents reach it and which aura each owner shows, and then reconciles every living
// combatant: talents no longer reaching it are withdrawn first, new ones granted, and the
// aura node (tag 8923) follows. Grants and withdrawals go through the buffs.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class RoleSprite;

class TalentTool {
public:
    static TalentTool& shared();
    static constexpr int kAuraTag = 8923;

    // One evaluation over every living combatant of the running battle.
    void updataTalent();
    // Tests one owned talent of its owner; true when it applies in this tick.
    bool loadTalent(RoleSprite& owner, const std::string& key);
    // Reconciles one combatant's granted talents with what applies to its cell.
    void updata(RoleSprite& c);
    void addTalent(RoleSprite& c, const std::string& key);
    void removeTalent(RoleSprite& c, const std::string& key);

    // The per-tick tables, for tests: the talents reaching a cell of a side, and the aura
    // key of an owner's cell ("" for none).
    const std::vector<std::string>& cellTalents(bool benemy, int slot) const;
    std::string auraOf(bool benemy, int slot) const;

private:
    void clearTables();

    // [side][cell 1..9] -> talent row keys reaching it this tick (a key may stand twice).
    std::array<std::array<std::vector<std::string>, 10>, 2> cells_;
    // [side] owner's cell -> aura effect key.
    std::array<std::map<int, std::string>, 2> auras_;
};
