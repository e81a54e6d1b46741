/*
 * Fills one daily task row; the columns meant for the server must be present and well formed too.
 */
#include "commonData/combatInfo/DayTaskInfo.h"

void DayTaskInfoRow::read(RowReader& r, DayTaskInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("FINISH_TYPE", row.FINISH_TYPE);
    r.column("NUMBER", row.NUMBER);
    r.column("LIVENESS", row.LIVENESS);
    r.column("OPENUI", row.OPENUI);
}
