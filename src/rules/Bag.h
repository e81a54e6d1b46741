// The bag's expansion, as the expansion popup offers it and the local server sells it:
// ten more places at a time for diamonds, up to a largest capacity.
#pragma once

#include <cstdint>

namespace bag {

inline constexpr int64_t kCapacityStep = 10;     // places one expansion adds
inline constexpr int64_t kExpandDiamonds = 100;  // the price of one expansion
inline constexpr int64_t kMaxCapacity = 200;

}  // namespace bag
