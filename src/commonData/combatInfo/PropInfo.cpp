/*
 * Fills one prop row from the reader, each field from the column of its own name; no values are
 * checked here.
 */
#include "commonData/combatInfo/PropInfo.h"

void PropInfoRow::read(RowReader& r, PropInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("ICON", row.ICON);
    r.column("TYPE", row.TYPE);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("NUMBER", row.NUMBER);
    r.column("COLOR", row.COLOR);
    r.column("GLOD", row.GLOD);
    r.column("DIAMOND", row.DIAMOND);
    r.column("ITEMID", row.ITEMID);
}
