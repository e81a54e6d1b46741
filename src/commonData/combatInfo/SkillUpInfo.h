// Skill experience per level, keyed "LEVEL_1" to "LEVEL_5": the goal the skill upgrade
// screen shows for the next level. The server decides when a skill rises.
#pragma once

#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct SkillUpInfoRow {
    static constexpr std::string_view TABLE = "SkillUpInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Level;

    int LEVEL = 0;
    int EXP = 0;

    int keyNumber() const { return LEVEL; }
    static void read(RowReader& r, SkillUpInfoRow& row);
};

using SkillUpInfoTable = DesignTable<SkillUpInfoRow>;
