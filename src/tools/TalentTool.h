// Talents (`TalentTool` of the registry), as the screens and the scripts reach them: the
// passive abilities a combatant owns, evaluated by the battle model once per tick on its
// battlefield; the aura node (tag 8923) on the figure follows.
#pragma once

#include <string>
#include <vector>

#include "battle/Combatant.h"

namespace battle {
class Battlefield;
}

class TalentTool {
public:
    static TalentTool& shared();
    static constexpr int kAuraTag = 8923;

    // One evaluation over every living combatant of a battle.
    void updataTalent(battle::Battlefield& field);
    // Tests one owned talent of its owner; true when it applies in this tick.
    bool loadTalent(Combatant& owner, const std::string& key);
    // Reconciles one combatant's granted talents with what applies to its cell.
    void updata(Combatant& c);
    void addTalent(Combatant& c, const std::string& key);
    void removeTalent(Combatant& c, const std::string& key);

    // The per-tick tables of a battle, for tests: the talents reaching a cell of a side,
    // and the aura key of an owner's cell ("" for none).
    const std::vector<std::string>& cellTalents(const battle::Battlefield& field, bool benemy, int slot) const;
    std::string auraOf(const battle::Battlefield& field, bool benemy, int slot) const;
};
