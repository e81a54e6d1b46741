// Whole-number arithmetic on figures that may come from the server: a conversion from a
// real or a sum holds at the end of the type instead of overflowing, which is undefined
// for signed integers and would turn a hostile number into any figure at all.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace saturating {

// The real rounded toward zero, held inside int64_t; not-a-number is 0.
inline int64_t toInt(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exact as a double; every double below it converts.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return int64_t(d);
}

inline int64_t add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t sub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace saturating
