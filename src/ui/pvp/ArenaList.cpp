/*
 * Turns a list reply into the record the arena screen reads, with one more row at the front. The
 * overload for GameData only gathers the inputs, the player record or null and the line-up's
 * combat power; the other one does the work.
 */
#include "ui/pvp/ArenaList.h"

#include "commonData/ArenaRecords.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/AttributeTool.h"

namespace arena {

std::optional<engine::Value> listWithOwnRow(const engine::Value::List& reply, const PlayerRecord* player,
                                            int64_t power) {
    if (reply.empty() || !reply[0].isMap()) {
        engine::log("arena: list reply without its record dropped");
        return std::nullopt;
    }
    const char* msg = records::name(&arena::List::msg);
    const char* rank = records::name(&arena::List::rank);
    engine::Value record = reply[0];
    engine::Value::List rows = record[msg].asList();
    // The own row carries the rank as the reply gave it: the screen reads it as it reads
    // the list's.
    engine::Value own = records::encode(arena::OpponentRow{player ? player->mRoleName : std::string(), 0, power,
                                                           player ? player->heroid : 0, player ? player->mLevel : 1});
    // The position less one is the index in the encoded row. The 0 encoded above only holds the
    // place, so whatever value the reply has for the rank passes through unchanged.
    own.list()[size_t(records::position(&arena::OpponentRow::rank) - 1)] = record[rank];
    rows.insert(rows.begin(), std::move(own));
    record.set(msg, engine::Value(std::move(rows)));
    return record;
}

std::optional<engine::Value> listWithOwnRow(const engine::Value::List& reply, const GameData& data) {
    return listWithOwnRow(reply, data.USER_MSG ? &*data.USER_MSG : nullptr, AttributeTool::shared().getSumCombatNumber());
}

}  // namespace arena
