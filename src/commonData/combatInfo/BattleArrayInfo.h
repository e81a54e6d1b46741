// Enemy line-ups: for GridSlot 1 to 9 the HeroInfo key of the enemy standing there, or
// "ID_0" for an empty cell. A line-up has no level of its own; its enemies take the
// `LEVEL` of the stage, challenge level or guild dungeon that names it.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct BattleArrayInfoRow {
    static constexpr std::string_view TABLE = "BattleArrayInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string ENEMEYS_1, ENEMEYS_2, ENEMEYS_3, ENEMEYS_4, ENEMEYS_5, ENEMEYS_6, ENEMEYS_7, ENEMEYS_8, ENEMEYS_9;

    // The column `ENEMEYS_` followed by the slot; "ID_0" for a slot outside 1 to 9.
    const std::string& enemy(int slot) const;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, BattleArrayInfoRow& row);
};

using BattleArrayInfoTable = DesignTable<BattleArrayInfoRow>;
