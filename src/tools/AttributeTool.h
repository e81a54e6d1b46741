// Attribute derivation and combat power (`AttributeTool` of the registry): the registry's
// name for the rules library's derivation (rules/Derivation.h), which says how a
// combatant's attributes are derived; every member forwards there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "battle/Attributes.h"
#include "combat/CombatTypes.h"

struct HeroInfoRow;

class AttributeTool {
public:
    // The registry's instance (set up on first use when start-up has not run).
    static AttributeTool& shared();

    // Derives every stored field, in the fixed order: equipment, primaries, secondaries,
    // then the arena's server values.
    void initAttri(CombatantAttributes& c) const;
    void initBasciAttri(CombatantAttributes& c) const;
    // The new value of a primary code 1 to 4; nothing (and no change) for other codes.
    std::optional<double> getBasciAttri(CombatantAttributes& c, int code) const;
    void initTwoAttri(CombatantAttributes& c) const;
    // The new value of a secondary code 5 to 14; nothing (and no change) for other codes.
    std::optional<double> getTwoAttri(CombatantAttributes& c, int code) const;

    // What equipment (own side) or the stage (enemies of a stage battle) adds to a code.
    double getAdditions(const CombatantAttributes& c, int code) const;
    double getEquipAddAttri(const std::array<int64_t, 6>& worn, int code) const;
    double getMapAddAttri(const std::string& stageKey, int code) const;

    // A battle value: stored value with the buff modifiers and the additions; the two
    // defence reductions as fractions in [0, 1); 1 for a code without a battle value.
    double get(const CombatantAttributes& c, int code) const;

    // Combat power of one derived record, rounded down.
    int64_t getCombatNumber(const CombatantAttributes& c) const;
    // Combat power of the player's own line-up (leader and fielded partners), whatever
    // the last battle was.
    int64_t getSumCombatNumber() const;
    int64_t getSumCombatNumber(const Lineup& lineup, bool benemy = false) const;

    // A record derived from a hero id and a build record, as a battle would derive it;
    // nothing when the hero table has no such row.
    std::optional<CombatantAttributes> derive(int64_t heroId, const BuildAttri& attri, bool benemy) const;
};
