// Talents (`TalentTool` of the registry): the passive abilities a combatant owns, granted
// to the cells their target kind picks while the owner meets their conditions. The battle
// loop calls `updataTalent` once per tick after the turn token is chosen; today the
// evaluation grants nothing (the rules of talents are the next piece of the battle
// engine), so the calls stand in place and the applied lists stay empty.
#pragma once

#include <string>

class RoleSprite;

class TalentTool {
public:
    static TalentTool& shared();

    // One evaluation over every living combatant of the running battle.
    void updataTalent();
    // Tests one owned talent of its owner; true when it applies in this tick.
    bool loadTalent(RoleSprite& owner, const std::string& key);
    // Reconciles one combatant's granted talents with what applies to its cell.
    void updata(RoleSprite& c);
    void addTalent(RoleSprite& c, const std::string& key);
    void removeTalent(RoleSprite& c, const std::string& key);
};
