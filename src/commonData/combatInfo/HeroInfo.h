// The hero table: one row per kind of unit that can stand on the battle grid, from the
// leaders the player chooses between to partners, monsters, bosses and summons. The
// attribute derivation pairs each base column with its growth column and reads them by
// their names, so `number` offers the numeric columns by name as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct HeroInfoRow {
    static constexpr std::string_view TABLE = "HeroInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string DESCRIBE;
    int OCCUPATION_TYPE = 0;    // RowClass 1 to 3
    int OCCUPATION_NUMBER = 0;  // default order within its row; no code reads it
    int HERO_TYPE = 0;          // 1 leader, 2 partner, 3 enemy, 4 boss; no code reads it
    std::vector<std::string> TALENT_IDS;  // no code reads it
    double B_STR = 0, B_AGI = 0, B_INT = 0, B_END = 0;
    double D_STR = 0, D_AGI = 0, D_INT = 0, D_END = 0;
    double MIN_DAMAGE = 0, MAX_DAMAGE = 0;
    double B_PD = 0, B_MD = 0, B_HIT = 0, B_DODGE = 0, B_CRITICAL = 0, B_TENACITY = 0;
    double D_MINDAMAGE = 0, D_MAXDAMAGE = 0, D_PD = 0, D_MD = 0, D_HIT = 0, D_DODGE = 0, D_CRITICAL = 0,
           D_TENACITY = 0;
    double B_MP = 0, D_MP = 0;
    double B_HP = 0, D_HP = 0;
    std::string COM_ATK;    // SkillInfo key of the basic attack
    std::string SKILL_ATK;  // SkillInfo key of the skill of enemy-side units
    int SKILL_ODDS = 0;     // percent
    int S_MP = 0;           // 1: HP and MP bars; otherwise the HP bar alone
    std::string ICON;       // ImageInfo key, "res/image/hero/"
    std::string IMAGE;      // ImageInfo key, "res/image/hero/"
    std::string AVATAR;     // ImageInfo key, "res/image/heroItem/"
    int GLOD = 0;           // recruiting price in gold

    // A numeric column by its name ("B_STR", "D_HP", ...); nothing for other names.
    std::optional<double> number(std::string_view column) const;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, HeroInfoRow& row);
};

using HeroInfoTable = DesignTable<HeroInfoRow>;
