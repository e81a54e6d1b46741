#include "ui/union/UnionWidgets.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/ScreenKit.h"
#include "ui/union/UnionRecords.h"

namespace guild {

float addBackdrop(const engine::NodePtr& parent, const std::string& title) {
    return kit::addScreenFrame(parent, title);
}

engine::LabelPtr text(const std::string& s, float size, float x, float y, float anchorX) {
    return kit::label(s, size, x, y, anchorX);
}

void requestDetail(std::function<void(std::optional<UnionDetail>)> reply) {
    kit::request(MSG_ID::protoGetUnionInfo, {engine::Value(gameData.GET_UNION_INDEX)},
                 [reply = std::move(reply)](const engine::Value::List& values) {
                     reply(values.empty() || isRefusal(values) ? std::nullopt : UnionDetail::decode(values[0]));
                 });
}

void refreshHome() {
    kit::request(MSG_ID::protoGetUnionList, {}, [](const engine::Value::List& values) {
        if (values.empty() || isRefusal(values)) return;
        auto list = records::decodeUnionList(values[0]);
        if (!list) return;
        int64_t position = positionOf(*list, playerUnionId());
        if (position == 0) {
            engine::log("guild: the fresh list holds no entry of the player's guild");
            return;
        }
        const UnionSummary& fresh = (*list)[size_t(position - 1)];
        if (UnionSummary* stored = const_cast<UnionSummary*>(entryAt(gameData.UNION_SHUXING, gameData.GET_UNION_INDEX));
            stored && stored->mUnionID == fresh.mUnionID) {
            int64_t index = stored->gonghuiindex;
            *stored = fresh;
            stored->gonghuiindex = index;
        }
        Global::instance().applyEvent("updataMyunion", {engine::Value(position), values[0][position]});
    });
}

}  // namespace guild
