// Attribute derivation and combat power. A combatant's stored attributes are derived once
// from its hero row, its level, its worn equipment (own side) or its stage's additions
// (enemies of a stage battle), and, in the arena only, the values the server sent; battle
// values add the buff modifiers at the moment of reading. Everything works on the plain
// `CombatantAttributes` record and reads the player mirror and the battle settings as
// they are at the call, so the home screen, the router and the line-up screens get
// combat power without building anything on screen. `AttributeTool` forwards here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "battle/Attributes.h"
#include "battle/BattleTypes.h"

namespace attributes {

// Derives every stored field, in the fixed order: equipment, primaries, secondaries,
// then the arena's server values.
void initAttri(CombatantAttributes& c);
void initBasciAttri(CombatantAttributes& c);
// The new value of a primary code 1 to 4; nothing (and no change) for other codes.
std::optional<double> getBasciAttri(CombatantAttributes& c, int code);
void initTwoAttri(CombatantAttributes& c);
// The new value of a secondary code 5 to 14; nothing (and no change) for other codes.
std::optional<double> getTwoAttri(CombatantAttributes& c, int code);

// What equipment (own side) or the stage (enemies of a stage battle) adds to a code.
double getAdditions(const CombatantAttributes& c, int code);
double getEquipAddAttri(const std::array<int64_t, 6>& worn, int code);
double getMapAddAttri(const std::string& stageKey, int code);

// A battle value: stored value with the buff modifiers and the additions; the two
// defence reductions as fractions in [0, 1); 1 for a code without a battle value.
double get(const CombatantAttributes& c, int code);

// Combat power of one derived record, rounded down.
int64_t getCombatNumber(const CombatantAttributes& c);
// Combat power of the player's own line-up (leader and fielded partners), whatever
// the last battle was.
int64_t getSumCombatNumber();
int64_t getSumCombatNumber(const Lineup& lineup, bool benemy = false);

// A record derived from a hero id and a build record, as a battle would derive it;
// nothing when the hero table has no such row.
std::optional<CombatantAttributes> derive(int64_t heroId, const BuildAttri& attri, bool benemy);

}  // namespace attributes
