// `COMBAT_DATA`: the settings of the next battle, written by the screen that starts it
// (type, stage, challenge level, opponent, dungeon team), and the state of the running
// battle, written by the battle model (turn token, countdown, swaps, counts). The
// settings stay after a battle, so a replay starts with what the last opener left.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "battle/BattleState.h"
#include "commonData/Records.h"

struct CombatData : battle::BattleState {
    // 1 stage, 2 special challenge, 3 arena, 4 guild dungeon, 5 guided first battle.
    int combat_type = 1;
    // Chapter 1 to 5 and stage 1 to 10 of a stage battle.
    int64_t bMap_id = 1;
    int64_t map_id = 1;
    int64_t tiaozhan_id = 1;
    std::optional<ArenaFightRecord> pvpMsg;
    int64_t pvp_rank = 1;
    // The argument of the arena list request; never changed.
    int64_t pvp_index = 0;
    int64_t union_map_id = 0;
    // GridSlot -> the guild dungeon team; slot 1 holds the leader as {mHeroid}.
    std::map<int64_t, UnionHeroEntry> union_heros_msg;
    // The screen to open after a lost battle: 0 none, 1 home, 2 world map, 3 line-up,
    // 4 bag, 5 skills, 6 store.
    int next_ui = 0;
    // Only ever set to false; decides nothing.
    bool b_combat_scene = false;
    int combat_gold_number = 0;
    int combat_chest_number = 0;

    // Back to the start-up values.
    void resetBattleSettings();
};

extern CombatData COMBAT_DATA;
