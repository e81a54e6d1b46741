// Buffs (`BuffTool` of the registry; the rules call it `BufflTool`), as the screens and
// the scripts reach them: the rules are the battle model's, on the battlefield the
// combatant stands on; a combatant on none takes no buff.
#pragma once

#include <string>

#include "battle/Combatant.h"

class BuffTool {
public:
    static BuffTool& shared();
    static constexpr int kDodgePulseTag = 5612;

    // Applies the buff row `key` to C; nothing for a key without a row or a kind without
    // an add rule.
    void addBuff(Combatant& c, const std::string& key);
    // Takes the buff row `key` off C through its kind's removal; nothing for the instant
    // kinds (18, 25, 27, 28) or a key without a row.
    void removeBuff(Combatant& c, const std::string& key);
    // One owner update of the buff record `key` on C.
    void updateBuff(Combatant& c, const std::string& key);
    // Shows the effect of `effectKey` on C's figure, marked with the buff key.
    void addBuffEff(Combatant& c, const std::string& buffKey, const std::string& effectKey);
    // Takes every effect marked with the buff key off C's figure.
    void removeBuffEff(Combatant& c, const std::string& buffKey);

    // The modifier field a kind 1 to 17 sums into; null for every other kind.
    static double* modifierField(Combatant& c, int kind);
};
