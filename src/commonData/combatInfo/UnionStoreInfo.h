// The guild exchange store, entries "ID_1" to "ID_18". Entries 1 to 11 sell one prop
// each (the first key of `ITEM_ID`); 12 to 18 hold a pool of equipment (`EPUIQ_ID`) of
// which the server offers one piece. Prices are in guild contribution points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct UnionStoreInfoRow {
    static constexpr std::string_view TABLE = "UnionStoreInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int NUMBER = 0;  // stock at the start of a day; not read
    std::vector<std::string> ITEM_ID;   // {PropInfo key} of a prop entry, {"ID_0"} otherwise
    std::vector<std::string> EPUIQ_ID;  // EquipInfo pool of an equipment entry, {"ID_0"} otherwise
    int PRICE = 0;
    int LEVEL_MIN = 0;  // not read

    // Entries up to 11 sell props, the others equipment.
    bool sellsProp() const { return ID <= 11; }

    int keyNumber() const { return ID; }
    static void read(RowReader& r, UnionStoreInfoRow& row);
};

using UnionStoreInfoTable = DesignTable<UnionStoreInfoRow>;
