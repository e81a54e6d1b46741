#include "commonData/CombatData.h"

CombatData COMBAT_DATA;

void CombatData::resetBattleSettings() {
    CombatData fresh;
    fresh.roles_layer = roles_layer;
    *this = std::move(fresh);
}
