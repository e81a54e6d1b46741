/*
 * Fills one exchange entry; both goods keys are read whichever kind the entry sells.
 */
#include "commonData/combatInfo/PvpShopInfo.h"

void PvpShopInfoRow::read(RowReader& r, PvpShopInfoRow& row) {
    r.column("ID", row.ID);
    r.column("ITEM_ID", row.ITEM_ID);
    r.column("EPUIQ_ID", row.EPUIQ_ID);
    r.column("BUY_COUNT", row.BUY_COUNT);
    r.column("NEED_PRESTIGE", row.NEED_PRESTIGE);
}
