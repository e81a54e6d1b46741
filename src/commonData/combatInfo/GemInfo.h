// The gems: fifteen levels of each of the four GemTypes, keyed "ID_" followed by
// (type - 1) * 15 + level, so a gem one level up is the next id within its block.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct GemInfoRow {
    static constexpr std::string_view TABLE = "GemInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string ICON;  // ImageInfo key, "res/image/item/"; one per type
    int LEVEL = 0;     // 1 to 15
    int TYPE = 0;      // GemType: 1 strength, 2 agility, 3 intelligence, 4 endurance
    int NUMBER = 0;    // amount of the gem's attribute it adds
    int LUCKY = 0;     // no code reads it
    int CHANCE = 0;    // no code reads it
    int GOLD = 0;      // no code reads it

    int keyNumber() const { return ID; }
    static void read(RowReader& r, GemInfoRow& row);
};

using GemInfoTable = DesignTable<GemInfoRow>;

// The id arithmetic of the gem blocks.
constexpr int gemId(int type, int level) { return (type - 1) * 15 + level; }
constexpr int gemType(int id) { return (id - 1) / 15 + 1; }
constexpr int gemLevel(int id) { return (id - 1) % 15 + 1; }
