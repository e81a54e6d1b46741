// The battle's plain records live with the battle model; the screens keep reaching them
// through this name.
#pragma once

#include "battle/BattleTypes.h"
