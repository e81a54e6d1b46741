/*
 * Fills one level row; `LEVEL` also serves as its key number.
 */
#include "commonData/combatInfo/SkillUpInfo.h"

void SkillUpInfoRow::read(RowReader& r, SkillUpInfoRow& row) {
    r.column("LEVEL", row.LEVEL);
    r.column("EXP", row.EXP);
}
