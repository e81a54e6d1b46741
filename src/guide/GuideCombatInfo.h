// The guided first battle's fixed data: the background, the title and both line-ups by
// grid slot, the same for every player whatever leader or heroes they have. The battle
// engine loads it by its module path when the combat type is the guided battle.
#pragma once

#include "battle/BattleTypes.h"

// The record the module "src.guide.GuideCombatInfo" exports.
const GuideCombatTable& GuideCombatInfo();
