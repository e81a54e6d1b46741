// The pool from which the server draws shop offers. An offer names its entry by a whole
// RowKey of this table; the client reads the goods and the two prices from the entry,
// and leaves the shop type, level range, chance and quantities to the server.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct ShopInfoRow {
    static constexpr std::string_view TABLE = "ShopInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int TYPE = 0;       // ShopType: 1 gold, 2 diamond, 3 discount, 4 black market; not read
    int LEVEL_MIN = 0;  // not read
    int LEVEL_MAX = 0;  // not read
    std::string EQUIP_ID;  // EquipInfo key, "ID_0" for a prop entry
    std::string ITEM_ID;   // PropInfo key, "ID_0" for an equipment entry
    int GLOD = 0;
    int DIAMOND = 0;
    int CHANCE = 0;  // not read
    int VIP1 = 0;    // not read

    int keyNumber() const { return ID; }
    static void read(RowReader& r, ShopInfoRow& row);
};

using ShopInfoTable = DesignTable<ShopInfoRow>;
