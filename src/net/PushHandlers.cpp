/*
 * Reads single values out of a pushed message and gives null or an empty optional when nothing
 * usable stands at the index. The typed readers go through `at`, so a missing index and a nil look
 * alike to a handler, which can then report through `dropped` and leave the mirror alone.
 */
#include "net/PushHandlers.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace push {

// The pointer aims into the caller's list and is good only while that list stands unchanged.
const engine::Value* at(const Values& values, size_t index) {
    if (index >= values.size() || values[index].isNil()) return nullptr;
    return &values[index];
}

std::optional<int64_t> whole(const Values& values, size_t index) {
    const engine::Value* v = at(values, index);
    return v ? v->toInt() : std::nullopt;
}

std::optional<int64_t> whole(const Values& values, size_t index, int64_t lo, int64_t hi) {
    auto n = whole(values, index);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

std::optional<std::string> text(const Values& values, size_t index) {
    const engine::Value* v = at(values, index);
    if (!v || !(v->isText() || v->isNumber())) return std::nullopt;
    return v->toText();
}

std::optional<bool> flag(const Values& values, size_t index) {
    const engine::Value* v = at(values, index);
    if (!v) return std::nullopt;
    if (v->isBool()) return v->asBool();
    // Another number is no flag: 2 gives nothing, not true.
    if (auto n = v->toInt(); n && (*n == 0 || *n == 1)) return *n == 1;
    return std::nullopt;
}

void dropped(int messageId, std::string_view why) {
    engine::log("net: push ", MSG_ID::describe(messageId), " dropped (", why, ")");
}

PlayerRecord* player(int messageId) {
    if (gameData.USER_MSG) return &*gameData.USER_MSG;
    dropped(messageId, "no player record yet");
    return nullptr;
}

void hint(const std::string& text) { DialogTool::hintByStr(text); }

}  // namespace push
