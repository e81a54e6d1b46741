// The props: consumables, boxes that open into items, and equipment fragments. Props 1
// to 11 have fixed roles in the client (potions, runes, gem bags, the two chests); every
// prop of `TYPE` 3 is a fragment that combines ten at a time into the piece `ITEMID`.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct PropInfoRow {
    static constexpr std::string_view TABLE = "PropInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string ICON;  // ImageInfo key, "res/image/item/"
    int TYPE = 0;      // PropKind: 1 consumable, 2 opened for items, 3 fragment
    std::string DESCRIBE;
    int NUMBER = 0;    // the prop's parameter (experience, gem level, ...)
    int COLOR = 0;     // Rarity 1 to 5
    int GLOD = 0;      // no code reads it
    int DIAMOND = 0;   // no code reads it
    std::string ITEMID;  // EquipInfo key of a fragment's piece; the text "null" otherwise

    int keyNumber() const { return ID; }
    static void read(RowReader& r, PropInfoRow& row);
};

using PropInfoTable = DesignTable<PropInfoRow>;
