// The equipment table: what every piece that can be worn is, for which slot and class,
// with its base values. A piece carries values in the columns of its slot; what an
// individual item has gained since (enhancement, refining, gems) lives in its item
// record, not here. `number` offers the value columns by name for the attribute code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct EquipInfoRow {
    static constexpr std::string_view TABLE = "EquipInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string ICON;   // ImageInfo key, "res/image/item/"
    int TYPE = 0;       // EquipSlot 1 to 6
    int O_TYPE = 0;     // RowClass 1 to 3, or 4 for any class
    std::vector<std::string> HERO_ID;  // exclusive heroes; {"ID_0"} when not exclusive
    int MIN_ATK = 0, MAX_ATK = 0;
    int B_HIT = 0, B_DODGE = 0, B_PD = 0, B_MD = 0, B_HP = 0, B_TENACITY = 0, B_CRITICAL = 0, B_MP = 0;
    int COLOR = 0;    // Rarity 1 to 5
    int STAR = 0;     // 1 to 5
    int GLOD = 0;     // no code reads it
    int DIAMOND = 0;  // no code reads it
    int DROP = 0;     // no code reads it

    // A value column by name ("MIN_ATK", "B_HP", ...); nothing for other names.
    std::optional<int> number(std::string_view column) const;
    // The fit test: any class (`O_TYPE` 4) or the hero's own RowClass.
    bool fits(int rowClass) const { return O_TYPE == 4 || O_TYPE == rowClass; }

    int keyNumber() const { return ID; }
    static void read(RowReader& r, EquipInfoRow& row);
};

using EquipInfoTable = DesignTable<EquipInfoRow>;
