// The arena's prestige exchange, entries "ID_1" to "ID_16" in a grid of four by four.
// Entries 1 to 10 are equipment (`EPUIQ_ID`) and 11 to 16 props (`ITEM_ID`): the arena
// screen tells them apart by the entry number.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct PvpShopInfoRow {
    static constexpr std::string_view TABLE = "PvpShopInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string ITEM_ID;   // PropInfo key (entries 11 to 16), "ID_0" otherwise
    std::string EPUIQ_ID;  // EquipInfo key (entries 1 to 10), "ID_0" otherwise
    int BUY_COUNT = 0;     // not read: the server sends the purchases left
    int NEED_PRESTIGE = 0;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, PvpShopInfoRow& row);
};

using PvpShopInfoTable = DesignTable<PvpShopInfoRow>;
