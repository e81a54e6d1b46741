// The fifteen levels of the special challenge, keyed "ID_1" to "ID_15" and read by
// counting up from "ID_1". Level n fights line-up "ID_n" at enemy level n on the
// challenge backdrop; the goods reward is `GOODS_ID` with the counts of `GOODS_SUM`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct SpPveInfoRow {
    static constexpr std::string_view TABLE = "SpPveInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int LEVEL = 0;
    std::string NAME;
    std::string BOSS_ID;  // HeroInfo key of the boss shown on the page
    std::string GK_DES;
    std::string MAP_ID;   // ImageInfo key of the battle background
    std::string ENEMY_ID; // BattleArrayInfo key
    int GLOD = 0;
    int EXP = 0;
    int DIAMONDS = 0;
    std::vector<std::string> GOODS_ID;  // PropInfo keys
    std::vector<int> GOODS_SUM;         // count of each, same order

    int keyNumber() const { return ID; }
    static void read(RowReader& r, SpPveInfoRow& row);
};

using SpPveInfoTable = DesignTable<SpPveInfoRow>;
