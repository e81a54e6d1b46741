// The standing push handlers of the server link, in two groups: the player record and
// what hangs on it (money, prestige, experience, levels, partner heroes, skills, talents,
// the arena purchase count), and the goods and social side (bag, tasks and liveness
// chests, mail flag, guild, idle and sweep results). Each handler checks the pushed values
// before it touches the mirror: values of an unusable type, or a record that does not
// decode, are logged and dropped whole, never half applied. The helpers below are what
// both groups share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Value.h"

class NetManager;
struct PlayerRecord;

void registerPlayerPushes(NetManager& net);
void registerGoodsPushes(NetManager& net);

namespace push {

using Values = engine::Value::List;

// The value at `index`, or null when it is absent or nil.
const engine::Value* at(const Values& values, size_t index);
// A whole number (an integer, an integral real or a digit text) at `index`.
std::optional<int64_t> whole(const Values& values, size_t index);
// A text, or a number taken as its decimal text, at `index`.
std::optional<std::string> text(const Values& values, size_t index);
// A flag: a boolean, or the numbers 0 and 1.
std::optional<bool> flag(const Values& values, size_t index);

// a + b held inside the range of the type: a hostile amount must not overflow a figure.
inline int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}
inline int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

// One log line saying the push was dropped and why (never its values).
void dropped(int messageId, std::string_view why);
// The player record, or null and a log line when the login push has not come yet.
PlayerRecord* player(int messageId);
// Applies a named event, when the event manager is there.
void applyEvent(std::string_view name);
// Shows a hint text on the hint layer.
void hint(const std::string& text);

}  // namespace push
