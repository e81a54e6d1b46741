/*
 * Fills one guild dungeon row and refuses it when its goods and counts do not pair up.
 */
#include "commonData/combatInfo/UnionPveInfo.h"

void UnionPveInfoRow::read(RowReader& r, UnionPveInfoRow& row) {
    r.column("ID", row.ID);
    r.column("LEVEL", row.LEVEL);
    r.column("NAME", row.NAME);
    r.column("HERO_NUMBER", row.HERO_NUMBER);
    r.column("BOSS_ID", row.BOSS_ID);
    r.column("GK_DES", row.GK_DES);
    r.column("ICON", row.ICON);
    r.column("MAP_ID", row.MAP_ID);
    r.column("ENEMY_ID", row.ENEMY_ID);
    r.column("GLOD", row.GLOD);
    r.column("C_VALUE", row.C_VALUE);
    r.column("GOODS_ID", row.GOODS_ID);
    r.column("GOODS_SUM", row.GOODS_SUM);
    // Counts match goods by position, so three keys with two counts fail; two empty lists pass.
    if (r.ok() && row.GOODS_ID.size() != row.GOODS_SUM.size())
        r.fail("GOODS_SUM", "needs one count for every entry of GOODS_ID");
}
