/*
 * Fills one buff row, with every column required. DATA alone accepts a fraction; the other numeric
 * columns must hold whole numbers.
 */
#include "commonData/combatInfo/BuffInfo.h"

void BuffInfoRow::read(RowReader& r, BuffInfoRow& row) {
    r.column("ID", row.ID);
    r.column("BUF", row.BUF);
    r.column("EXIST", row.EXIST);
    r.column("INTERVAL", row.INTERVAL);
    r.column("EFF", row.EFF);
    r.column("DATA", row.DATA);
    r.column("B_DELETE", row.B_DELETE);
    r.column("B_ADD", row.B_ADD);
    r.column("DESCRIBE", row.DESCRIBE);
}
