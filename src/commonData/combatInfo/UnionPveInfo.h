// The fifteen guild dungeons, keyed "ID_1" to "ID_15" and listed by counting up from
// "ID_1". Dungeon n fights line-up "ID_n" at `LEVEL` with a team of at most
// `HERO_NUMBER` heroes, the leader included, and rewards gold, contribution and goods.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct UnionPveInfoRow {
    static constexpr std::string_view TABLE = "UnionPveInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int LEVEL = 0;
    std::string NAME;
    int HERO_NUMBER = 0;
    std::string BOSS_ID;   // HeroInfo key
    std::string GK_DES;
    std::string ICON;      // ImageInfo key; no code reads it
    std::string MAP_ID;    // ImageInfo key of the battle background
    std::string ENEMY_ID;  // BattleArrayInfo key
    int GLOD = 0;
    int C_VALUE = 0;       // guild contribution reward
    std::vector<std::string> GOODS_ID;  // PropInfo keys
    std::vector<int> GOODS_SUM;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, UnionPveInfoRow& row);
};

using UnionPveInfoTable = DesignTable<UnionPveInfoRow>;
