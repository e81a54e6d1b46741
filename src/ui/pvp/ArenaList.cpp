#include "ui/pvp/ArenaList.h"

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
    engine::Value record = reply[0];
    engine::Value::List rows = record["msg"].asList();
    engine::Value own(engine::Value::List{player ? engine::Value(player->mRoleName) : engine::Value(""), record["rank"],
                                          engine::Value(power), engine::Value(player ? player->heroid : 0),
                                          engine::Value(player ? player->mLevel : 1)});
    rows.insert(rows.begin(), std::move(own));
    record.set("msg", engine::Value(std::move(rows)));
    return record;
}

std::optional<engine::Value> listWithOwnRow(const engine::Value::List& reply, const GameData& data) {
    return listWithOwnRow(reply, data.USER_MSG ? &*data.USER_MSG : nullptr, AttributeTool::shared().getSumCombatNumber());
}

}  // namespace arena
