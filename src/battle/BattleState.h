#pragma once

#include <optional>

namespace battle {

// What the running battle keeps besides its combatants. The game's battle record carries
// one, so the screens read the countdown and the counts where they always did.
struct BattleState {
    // The turn token: tag of the one combatant allowed to act, 0 when free.
    int atk_tag = 0;
    // Countdown in tenths of a second; every battle starts it at 1800.
    int remain_time = 1200;
    int swop_times = 5;
    int enemy_sum = 0;
    int hero_sum = 0;
    int all_hero_sum = 0;
    std::optional<int> leader_tag;
    bool b_combating = false;
};

}  // namespace battle
