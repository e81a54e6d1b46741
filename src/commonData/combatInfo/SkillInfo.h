// The skill table: every basic attack and every level of every skill, with the timing,
// targeting, effects and buffs the battle plays from it. A skill's level 1 is "ID_n";
// its levels 2 to 5 are "ID_n01" to "ID_n04", each row naming the next in `NEXT_ID`.
// Times are battle ticks of 0.1 s except `SCREEN_EFF`, which is seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct SkillInfoRow {
    static constexpr std::string_view TABLE = "SkillInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string ICON;  // ImageInfo key; the file lies directly under "res/image/"
    std::string DESCRIBE;
    int MP = 0;
    int CD = 0;
    int PUBLIC_CD = 0;
    int WARN = 0;
    int ATK_BREAK = 0;
    int BE_ATK_BREAK = 0;
    int D_BREAK = 0;
    int D_ATK = 0;
    int D_OVER = 0;
    int B_MOVE = 0;
    double SCREEN_EFF = 0;
    std::string ATK_AV_ID;    // AvaterInfo key ("ID_0" is a real sequence there)
    std::string BEATK_AV_ID;  // AvaterInfo key
    int T_LOCK = 0;           // TargetKind 1 to 14
    int T_SKILL = 0;          // SkillKind: 0 buffs only, 1 damage, 2 heal, 3 summon
    double HURT = 0;
    double SPECIAL_DATA = 0;  // summoned hero id, or the radius of an effect shower
    std::string EFF1;         // EffectInfo keys; "ID_0" and "0" name no effect
    int D_EFF1 = 0;
    int T_EFF2 = 0;           // ProcessEffectKind 1 to 6
    std::string EFF2;
    int D_EFF2 = 0;
    std::string EFF3;
    int T_LOCK_BUF = 0;
    std::vector<std::string> T_BUF;  // BuffInfo keys; "ID_0" names none
    std::string NEXT_ID;             // SkillInfo key of the next level, "ID_0" for none
    int LEVEL = 0;
    int UNLOCK_LEVEL = 0;
    std::string BATTLE_ICON;  // no code reads it
    int D_ATK_AV = 0;         // no code reads it

    int keyNumber() const { return ID; }
    static void read(RowReader& r, SkillInfoRow& row);
};

using SkillInfoTable = DesignTable<SkillInfoRow>;
