// How a screen reads the words it shows: by key from the text table `STRINGS`, never as
// a literal of its own, so every text a player reads lives in one table. A key the table
// lacks shows the table's "default" text and writes one log line naming the key, so a
// lost key is seen on screen and in the log, and never crashes or leaves a label empty.
// Before start-up has bound the registry's table (a screen built on its own in a test),
// the lookups read the same table as the loader builds it.
#pragma once

#include <string>
#include <string_view>

#include "Global.h"
#include "commonData/Strings.h"
#include "engine/Value.h"
#include "tools/LuaTool.h"

namespace texts {

inline const Strings& table() {
    if (const auto& bound = Global::instance().STRINGS) return *bound;
    static const Strings builtIn;
    return builtIn;
}

// The text under `key`.
inline const std::string& get(std::string_view key) { return table().text(key); }

// The printf-style format under `key`, filled with `args` by the safe format helper: a
// value that does not fit leaves its directive in the text and logs once.
inline std::string format(std::string_view key, const engine::Value::List& args) {
    return LuaTool::format(get(key), args);
}

}  // namespace texts
