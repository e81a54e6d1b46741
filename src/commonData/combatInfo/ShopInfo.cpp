/*
 * Fills one shop pool entry from the columns named like its fields, including those the client
 * itself does not use.
 */
#include "commonData/combatInfo/ShopInfo.h"

void ShopInfoRow::read(RowReader& r, ShopInfoRow& row) {
    r.column("ID", row.ID);
    r.column("TYPE", row.TYPE);
    r.column("LEVEL_MIN", row.LEVEL_MIN);
    r.column("LEVEL_MAX", row.LEVEL_MAX);
    r.column("EQUIP_ID", row.EQUIP_ID);
    r.column("ITEM_ID", row.ITEM_ID);
    r.column("GLOD", row.GLOD);
    r.column("DIAMOND", row.DIAMOND);
    r.column("CHANCE", row.CHANCE);
    r.column("VIP1", row.VIP1);
}
