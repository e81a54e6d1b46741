// The arena's figures that the arena screen checks and the local server charges.
#pragma once

#include <cstdint>

namespace arena {

// Diamonds per bought challenge.
inline constexpr int64_t kChallengePrice = 50;

}  // namespace arena
