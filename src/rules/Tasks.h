// The daily tasks' figures that the task screen shows, the push handlers mark and the
// local server pays: where the liveness chests open, and the prop whose arrival lights
// the skill screen's red dot.
#pragma once

#include <array>
#include <cstdint>

namespace tasks {

// Liveness chests 1 to 4 open at these points.
inline constexpr std::array<int64_t, 4> kLivenessThresholds{20, 40, 70, 100};

// The skill potion (PropInfo id), the leader's skill training prop.
inline constexpr int64_t kSkillPotion = 4;

}  // namespace tasks
