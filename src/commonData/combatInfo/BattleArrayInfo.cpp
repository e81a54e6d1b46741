/*
 * Maps grid slots 1 to 9 to the nine enemy columns through one table of member pointers, which
 * both reading and lookup use.
 */
#include "commonData/combatInfo/BattleArrayInfo.h"

namespace {

constexpr std::string BattleArrayInfoRow::*SLOTS[9] = {
    &BattleArrayInfoRow::ENEMEYS_1, &BattleArrayInfoRow::ENEMEYS_2, &BattleArrayInfoRow::ENEMEYS_3,
    &BattleArrayInfoRow::ENEMEYS_4, &BattleArrayInfoRow::ENEMEYS_5, &BattleArrayInfoRow::ENEMEYS_6,
    &BattleArrayInfoRow::ENEMEYS_7, &BattleArrayInfoRow::ENEMEYS_8, &BattleArrayInfoRow::ENEMEYS_9,
};

// Lives as long as the program, because enemy() returns a reference to it.
const std::string EMPTY_SLOT(NO_ROW);

}  // namespace

const std::string& BattleArrayInfoRow::enemy(int slot) const {
    if (slot < 1 || slot > 9) return EMPTY_SLOT;
    return this->*SLOTS[slot - 1];
}

void BattleArrayInfoRow::read(RowReader& r, BattleArrayInfoRow& row) {
    r.column("ID", row.ID);
    for (int slot = 1; slot <= 9; ++slot) r.column("ENEMEYS_" + std::to_string(slot), row.*SLOTS[slot - 1]);
}
