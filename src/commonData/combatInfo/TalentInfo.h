// The talent table: passive abilities of ten levels. A talent's level 1 is "ID_n"; its
// levels 2 to 10 are "ID_n001" to "ID_n009", each naming the next in `NEXT_ID`. While
// its conditions hold in battle a talent grants its buffs to the cells its target kind
// picks and shows its aura on the owner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct TalentInfoRow {
    static constexpr std::string_view TABLE = "TalentInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    int UNLOCK_LV = 0;  // hero level from which the talent counts
    std::string DESCRIBE;
    std::vector<int> INDEX;  // GridSlots the owner must stand on
    int BE_ATK = 0;          // 1: only after the owner was hit
    int DHP = 0;             // acts while the owner's HP percentage is at most this
    int T_LOCK = 0;          // TargetKind of the receivers
    std::vector<std::string> T_BUF;  // BuffInfo keys granted
    std::string NEXT_ID;             // TalentInfo key of the next level, "ID_0" at the top
    int LEVEL = 0;                   // 1 to 10
    std::string EFFECT_ID;           // EffectInfo key of the aura, "ID_0" for none
    std::string ICON;                // ImageInfo key; no code reads it

    int keyNumber() const { return ID; }
    static void read(RowReader& r, TalentInfoRow& row);
};

using TalentInfoTable = DesignTable<TalentInfoRow>;
