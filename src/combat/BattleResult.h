// The battle end's rules apart from the scene: the star rating, the check of a result
// reply, and the changes a confirmed result makes to the player mirror (campaign
// progress, the special challenge climb, the guild dungeon attempts). The role field's
// `combatFinish` sends the result message and calls these from the reply callbacks, which
// may run after the battle scene is gone: nothing here touches a node.
#pragma once

#include <optional>

#include "engine/Value.h"

namespace battleresult {

// The time figure: whole seconds fought past the first minute (may be below 0).
int timeFigure(int remainTime);
// 0 lost, 1 to 3 won.
int rateStars(int remainTime, int heroSum, int allHeroSum);

// A result reply is refused when it is empty or a single `false`; a reply whose record
// is not a map is unusable and treated the same way.
bool refused(const engine::Value::List& values, size_t recordIndex);

// A won stage: attempts down, best stars kept, progress moved; applies the map events.
void recordStageWin(int64_t chapter, int64_t stage, int stars);
// A won special challenge: the climb's three figures from the reply; applies its event.
// False (and nothing changed) when the figures are not numbers.
bool recordChallengeWin(const engine::Value::List& values);
// One guild dungeon attempt used (never below 0).
void useUnionAttempt(int64_t dungeon);

}  // namespace battleresult
