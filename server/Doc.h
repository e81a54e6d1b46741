// Small helpers for reading and patching the server's player documents, which are kept
// in the very shapes the wire records have (engine::Value maps and 1-based lists), so
// that what the server stores, saves and sends is one thing.
#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace herogrid::server {

using engine::Value;

// The member `key` of a map, created as nil when absent (a non-map becomes a map).
inline Value& at(Value& v, std::string_view key) { return v.map()[Value::Key(std::string(key))]; }
// The 1-based element `index` of a list, growing it with nils as needed.
inline Value& at(Value& v, int64_t index) {
    auto& l = v.list();
    if (index < 1) index = 1;
    if (l.size() < size_t(index)) l.resize(size_t(index));
    return l[size_t(index - 1)];
}
// The member `key` of a map keyed by integers.
inline Value& atKey(Value& v, int64_t key) { return v.map()[Value::Key(key)]; }

inline int64_t num(const Value& v, std::string_view key, int64_t fallback = 0) {
    return v[key].toInt().value_or(fallback);
}
inline int64_t num(const Value& v, int64_t index, int64_t fallback = 0) {
    return v[index].toInt().value_or(fallback);
}
inline int64_t add(Value& v, std::string_view key, int64_t amount) {
    int64_t n = num(v, key) + amount;
    at(v, key) = Value(n);
    return n;
}

// A list of `n` copies of `fill`.
inline Value listOf(size_t n, const Value& fill) { return Value(Value::List(n, fill)); }

// Appends `v` as JSON text, integer map keys marked as `Value::toJson(true)` marks them,
// so that `Value::fromJson(text, nullptr, true)` gives `v` back (a real that is not
// finite comes back nil, bytes that are not UTF-8 as U+FFFD, as from `toJson`). Written
// straight from the value, without the intermediate tree `toJson` builds: the store
// writes every changed player's document this way.
void appendJson(std::string& out, const Value& v);

}  // namespace herogrid::server
