// The standing push handlers of the server link, in two groups: the player record and
// what hangs on it (money, prestige, experience, levels, partner heroes, skills, talents,
// the arena purchase count), and the goods and social side (bag, tasks and liveness
// chests, mail flag, guild, idle and sweep results). Each handler checks the pushed values
// before it touches the mirror: values of an unusable type or outside what they can mean
// (a negative amount, a level past any table), or a record that does not decode, are
// logged and dropped whole, never half applied; in a push of several entries (a login
// collection, hero experience pairs) a bad entry is dropped alone and the rest applies.
// Figures the mirror adds up saturate. The helpers below are what both groups share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Value.h"
#include "tools/Saturating.h"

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
// The same, only when it lies in lo..hi: a number outside what its value can mean is as
// unusable as a missing one.
std::optional<int64_t> whole(const Values& values, size_t index, int64_t lo, int64_t hi);
// An amount (money, experience, a count): a whole number not below 0.
inline std::optional<int64_t> amount(const Values& values, size_t index) {
    return whole(values, index, 0, INT64_MAX);
}
// A text, or a number taken as its decimal text, at `index`.
std::optional<std::string> text(const Values& values, size_t index);
// A flag: a boolean, or the numbers 0 and 1.
std::optional<bool> flag(const Values& values, size_t index);

// a + b held inside the range of the type: a hostile amount must not overflow a figure.
inline int64_t saturatingAdd(int64_t a, int64_t b) { return saturating::add(a, b); }
inline int64_t saturatingSub(int64_t a, int64_t b) { return saturating::sub(a, b); }

// One log line saying the push was dropped and why (never its values).
void dropped(int messageId, std::string_view why);
// The player record, or null and a log line when the login push has not come yet.
PlayerRecord* player(int messageId);
// Shows a hint text on the hint layer.
void hint(const std::string& text);

}  // namespace push
