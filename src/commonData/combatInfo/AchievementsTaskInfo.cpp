/*
 * Fills one achievement row from its named columns, each of them required, and then checks the
 * chain link. The reader keeps the first error, so the reads after a fault change nothing.
 */
#include "commonData/combatInfo/AchievementsTaskInfo.h"

void AchievementsTaskInfoRow::read(RowReader& r, AchievementsTaskInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("TYPE", row.TYPE);
    r.column("NUMBER", row.NUMBER);
    r.column("NEXT_ID", row.NEXT_ID);
    r.column("ITEM_ID", row.ITEM_ID);
    r.column("EQUIP_ID", row.EQUIP_ID);
    r.column("DIAMOND", row.DIAMOND);
    r.column("FAME", row.FAME);
    r.column("GLOD", row.GLOD);
    r.column("OPENUI", row.OPENUI);
    // A missing NEXT_ID has failed already; this refuses an empty list, so code following a chain
    // finds an entry in it.
    if (r.ok() && row.NEXT_ID.empty()) r.fail("NEXT_ID", "holds {\"ID_0\"} at the end of a chain");
}
