// `UPGRADE_EXP`: the experience that fills the bar of each level, 61 entries indexed by
// level from 1, one list for the player and every partner hero. The values are design
// data as shipped (the jump after level 12 and the equal last three entries included).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct UpgradeExp {
    static constexpr int kLevels = 61;
    std::array<int64_t, kLevels> values;

    // The entry of a level. Levels outside 1..61 read the nearest end, so a bar never
    // gets a maximum of 0 to divide by.
    int64_t operator[](int64_t level) const {
        if (level < 1) level = 1;
        if (level > kLevels) level = kLevels;
        return values[size_t(level - 1)];
    }
    static constexpr size_t size() { return kLevels; }
};

extern const UpgradeExp UPGRADE_EXP;
