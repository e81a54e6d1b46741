/*
 * Fetches both line-ups from `GameTool` and passes them to the rules runner.
 */
#include "combat/HeadlessBattle.h"

#include "tools/GameTool.h"

void HeadlessBattle::load() {
    const Lineup own = GameTool::shared().getOurCombatArray();
    const Lineup enemy = GameTool::shared().getEnemyMsg();
    battle::HeadlessBattle::load(own, enemy);
}
