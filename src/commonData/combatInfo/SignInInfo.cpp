#include "commonData/combatInfo/SignInInfo.h"

void SignInInfoRow::read(RowReader& r, SignInInfoRow& row) {
    r.column("ID", row.ID);
    r.column("VIP", row.VIP);
    r.optional("GOLD", row.GOLD);
    r.optional("DIAMOND", row.DIAMOND);
    r.optional("PROP", row.PROP);
    r.optional("NUM", row.NUM);
    // The checks below need every column read without failure.
    if (!r.ok()) return;
    if (row.PROP.has_value() != row.NUM.has_value()) return r.fail("NUM", "a prop day has both PROP and NUM");
    // PROP and NUM are already known to come together, so PROP alone counts for the pair; GOLD
    // with DIAMOND counts 2 and fails.
    int rewards = int(row.GOLD.has_value()) + int(row.DIAMOND.has_value()) + int(row.PROP.has_value());
    if (rewards != 1) r.fail("", "a day has exactly one reward: GOLD, DIAMOND, or PROP with NUM");
}
