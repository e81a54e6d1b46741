/*
 * Sends the two guild requests whose replies feed the guild screens: the detail of the player's
 * guild, and a fresh list from which only the player's own entry is used. Both check for an empty
 * or refused reply before reading its first value.
 */
#include "ui/union/UnionWidgets.h"

#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/ScreenKit.h"
#include "ui/union/UnionRecords.h"

namespace guild {

void requestDetail(const ScreenContext& context, std::function<void(std::optional<UnionDetail>)> reply) {
    kit::request(context, MSG_ID::protoGetUnionInfo, {engine::Value(context.data->GET_UNION_INDEX)},
                 [reply = std::move(reply)](const engine::Value::List& values) {
                     reply(values.empty() || isRefusal(values) ? std::nullopt : UnionDetail::decode(values[0]));
                 });
}

void refreshHome(const ScreenContext& context) {
    // The context is captured by copy, so the reply does not depend on the caller's reference
    // still being valid.
    kit::request(context, MSG_ID::protoGetUnionList, {}, [context](const engine::Value::List& values) {
        if (values.empty() || isRefusal(values)) return;
        auto list = records::decodeUnionList(values[0]);
        if (!list) return;
        GameData& data = *context.data;
        int64_t position = positionOf(*list, playerUnionId(data));
        if (position == 0) {
            engine::log("guild: the fresh list holds no entry of the player's guild");
            return;
        }
        const UnionSummary& fresh = (*list)[size_t(position - 1)];
        // The id check keeps the fresh values from overwriting another guild when the stored index
        // points elsewhere.
        if (UnionSummary* stored = entryAt(data.UNION_SHUXING, data.GET_UNION_INDEX);
            stored && stored->mUnionID == fresh.mUnionID) {
            // The stored gonghuiindex survives the copy, since the guild messages send it.
            int64_t index = stored->gonghuiindex;
            *stored = fresh;
            stored->gonghuiindex = index;
        }
        context.applyEvent("updataMyunion", {engine::Value(position), values[0][position]});
    });
}

}  // namespace guild
