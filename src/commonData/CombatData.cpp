/*
 * Defines COMBAT_DATA and its reset, which also clears the inherited battle state.
 */
#include "commonData/CombatData.h"

CombatData COMBAT_DATA;

void CombatData::resetBattleSettings() {
    *this = CombatData{};
}
