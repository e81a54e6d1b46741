/*
 * Fills one effect row column by column; even columns that nothing else uses are read, because
 * `finish` rejects a row with a column left unread.
 */
#include "commonData/combatInfo/EffectInfo.h"

void EffectInfoRow::read(RowReader& r, EffectInfoRow& row) {
    r.column("ID", row.ID);
    r.column("FRAME_DATA", row.FRAME_DATA);
    r.column("LOOPS", row.LOOPS);
    r.column("SCALE", row.SCALE);
    r.column("DX", row.DX);
    r.column("DY", row.DY);
    r.column("DZ", row.DZ);
    r.column("TYPE", row.TYPE);
    r.column("DATA", row.DATA);
    r.column("SOUND", row.SOUND);
    r.column("SELF_F_NAMES", row.SELF_F_NAMES);
    r.column("NAME", row.NAME);
    r.column("PLIST", row.PLIST);
    r.column("B_MOVE", row.B_MOVE);
    r.column("V", row.V);
    r.column("T", row.T);
    r.column("PARTICLE", row.PARTICLE);
    r.column("P_DX", row.P_DX);
    r.column("P_DY", row.P_DY);
    r.column("DT_PLAY", row.DT_PLAY);
    // Checked only while no fault is recorded, since a missing column also leaves the list empty
    // and that earlier fault should be reported.
    if (r.ok() && row.SELF_F_NAMES.empty()) r.fail("SELF_F_NAMES", "an effect needs at least one frame");
}
