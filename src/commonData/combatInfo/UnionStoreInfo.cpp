/*
 * Fills one store entry and refuses an empty goods list of either kind.
 */
#include "commonData/combatInfo/UnionStoreInfo.h"

void UnionStoreInfoRow::read(RowReader& r, UnionStoreInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NUMBER", row.NUMBER);
    r.column("ITEM_ID", row.ITEM_ID);
    r.column("EPUIQ_ID", row.EPUIQ_ID);
    r.column("PRICE", row.PRICE);
    r.column("LEVEL_MIN", row.LEVEL_MIN);
    // A list without goods still holds "ID_0", so its first key can be read.
    if (r.ok() && row.ITEM_ID.empty()) r.fail("ITEM_ID", "holds {\"ID_0\"} for an equipment entry");
    if (r.ok() && row.EPUIQ_ID.empty()) r.fail("EPUIQ_ID", "holds {\"ID_0\"} for a prop entry");
}
