// How the server says no: it answers a request with `false` alone. Every reply callback
// tests for it the same way; any other reply, empty or not, is an answer the caller reads
// for itself.
#pragma once

#include "engine/Value.h"

inline bool isRefusal(const engine::Value::List& values) {
    return values.size() == 1 && values[0].isBool() && !values[0].asBool();
}
