/*
 * Fills one chest row; each column must be present, though an empty ITEM_ID list passes.
 */
#include "commonData/combatInfo/DayTaskRewardInfo.h"

void DayTaskRewardInfoRow::read(RowReader& r, DayTaskRewardInfoRow& row) {
    r.column("ID", row.ID);
    r.column("LIVENESS", row.LIVENESS);
    r.column("ITEM_ID", row.ITEM_ID);
    r.column("GLOD", row.GLOD);
    r.column("DIAMOND", row.DIAMOND);
}
