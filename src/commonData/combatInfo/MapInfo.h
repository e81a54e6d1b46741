// The campaign stages, keyed "ID_" followed by the stage index (chapter - 1) * 10 +
// stage. A chapter panel finds its ten stages by scanning for `BIG_ID` and places them
// by `SMALL_ID`; a stage battle takes its enemy line-up from `ENEMY_ID` at `LEVEL` and
// adds the `A_` columns to its enemies, which `addition` offers by column name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct MapInfoRow {
    static constexpr std::string_view TABLE = "MapInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int LEVEL = 0;
    std::string NAME;
    std::string MAP_ID;  // ImageInfo key of the battle background, "res/image/map/"
    std::string ICON;    // ImageInfo key of the stage picture, "res/image/map/"
    std::vector<std::string> EN_ICONS;  // HeroInfo keys shown for the enemies
    int BIG_ID = 0;      // chapter 1 to 5
    int SMALL_ID = 0;    // stage 1 to 10
    std::string GK_DES;
    int EXP = 0;
    int GLOD = 0;
    std::vector<std::string> DROP_ID;  // EquipInfo keys shown as possible drops
    int DROP_CHANCE = 0;               // no code reads it
    int TIME = 0;                      // no code reads it
    std::string ENEMY_ID;              // BattleArrayInfo key
    double A_STR = 0, A_AGI = 0, A_INT = 0, A_END = 0;
    double A_HP = 0, A_MP = 0;
    double A_MIN_ATK = 0, A_MAX_ATK = 0;
    double A_HIT = 0, A_DODGE = 0, A_TENACITY = 0, A_CRITICAL = 0;
    double A_PD = 0, A_MD = 0;

    // An attribute addition by its column name ("A_STR", ...); nothing for other names.
    std::optional<double> addition(std::string_view column) const;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, MapInfoRow& row);
};

using MapInfoTable = DesignTable<MapInfoRow>;

// The stage index of chapter c and stage s: the number of the stage's MapInfo key.
constexpr int stageIndex(int chapter, int stage) { return (chapter - 1) * 10 + stage; }
