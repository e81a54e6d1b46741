/*
 * Fills one skill row, each field from the column of the same name. The field types differ:
 * `SCREEN_EFF`, `HURT` and `SPECIAL_DATA` can hold fractions, `T_BUF` is a list of keys, and the
 * others are whole numbers or text. No ranges or references are checked here, so "ID_0" is stored
 * like any other key.
 */
#include "commonData/combatInfo/SkillInfo.h"

void SkillInfoRow::read(RowReader& r, SkillInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("ICON", row.ICON);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("MP", row.MP);
    r.column("CD", row.CD);
    r.column("PUBLIC_CD", row.PUBLIC_CD);
    r.column("WARN", row.WARN);
    r.column("ATK_BREAK", row.ATK_BREAK);
    r.column("BE_ATK_BREAK", row.BE_ATK_BREAK);
    r.column("D_BREAK", row.D_BREAK);
    r.column("D_ATK", row.D_ATK);
    r.column("D_OVER", row.D_OVER);
    r.column("B_MOVE", row.B_MOVE);
    r.column("SCREEN_EFF", row.SCREEN_EFF);
    r.column("ATK_AV_ID", row.ATK_AV_ID);
    r.column("BEATK_AV_ID", row.BEATK_AV_ID);
    r.column("T_LOCK", row.T_LOCK);
    r.column("T_SKILL", row.T_SKILL);
    r.column("HURT", row.HURT);
    r.column("SPECIAL_DATA", row.SPECIAL_DATA);
    r.column("EFF1", row.EFF1);
    r.column("D_EFF1", row.D_EFF1);
    r.column("T_EFF2", row.T_EFF2);
    r.column("EFF2", row.EFF2);
    r.column("D_EFF2", row.D_EFF2);
    r.column("EFF3", row.EFF3);
    r.column("T_LOCK_BUF", row.T_LOCK_BUF);
    r.column("T_BUF", row.T_BUF);
    // Stored as key text and not looked up, so the next level's row need not be loaded yet.
    r.column("NEXT_ID", row.NEXT_ID);
    r.column("LEVEL", row.LEVEL);
    r.column("UNLOCK_LEVEL", row.UNLOCK_LEVEL);
    r.column("BATTLE_ICON", row.BATTLE_ICON);
    r.column("D_ATK_AV", row.D_ATK_AV);
}
