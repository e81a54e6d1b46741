// The arena list as the arena screen takes it: the center server's ArenaRecord with the
// player's own row put first (the player's name, the rank the record gives, the team's
// combat power, the leader hero and level), so the screen sorts it in among the
// opponents by rank. The list request's reply goes through here on its way to the screen.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Value.h"

struct GameData;
struct PlayerRecord;

namespace arena {

// The record with the own row first; none (and a log line) for a reply whose first value
// is not a record. Without a player record the own row is a nameless level-1 row.
std::optional<engine::Value> listWithOwnRow(const engine::Value::List& reply, const PlayerRecord* player,
                                            int64_t power);
// The same for the player of `data`, with the combat power of the game's line-up.
std::optional<engine::Value> listWithOwnRow(const engine::Value::List& reply, const GameData& data);

}  // namespace arena
