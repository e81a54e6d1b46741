/*
 * Fills one talent row from the columns named like its fields. `INDEX` and `T_BUF` are lists; keys
 * of other rows stay plain text, not looked up here.
 */
#include "commonData/combatInfo/TalentInfo.h"

void TalentInfoRow::read(RowReader& r, TalentInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("UNLOCK_LV", row.UNLOCK_LV);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("INDEX", row.INDEX);
    r.column("BE_ATK", row.BE_ATK);
    r.column("DHP", row.DHP);
    r.column("T_LOCK", row.T_LOCK);
    r.column("T_BUF", row.T_BUF);
    r.column("NEXT_ID", row.NEXT_ID);
    r.column("LEVEL", row.LEVEL);
    r.column("EFFECT_ID", row.EFFECT_ID);
    r.column("ICON", row.ICON);
}
