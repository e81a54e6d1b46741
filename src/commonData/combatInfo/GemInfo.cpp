/*
 * Fills a gem row from required columns, including unused ones, because `finish` rejects a row
 * with an unread column.
 */
#include "commonData/combatInfo/GemInfo.h"

void GemInfoRow::read(RowReader& r, GemInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("ICON", row.ICON);
    r.column("LEVEL", row.LEVEL);
    r.column("TYPE", row.TYPE);
    r.column("NUMBER", row.NUMBER);
    r.column("LUCKY", row.LUCKY);
    r.column("CHANCE", row.CHANCE);
    r.column("GOLD", row.GOLD);
}
