// The campaign's shape, rewards and levelling, as the client shows them and the local
// server grants them: five chapters of ten stages, the special challenge's fifteen
// levels, what a won stage, a sweep and a challenge level pay, the price of a sweep, and
// how experience passes levels. Levels read the experience table the client's bars are
// filled from, so a level is passed exactly when the bar it shows is full.
#pragma once

#include <algorithm>
#include <cstdint>

#include "commonData/UpgradeExp.h"

namespace campaign {

inline constexpr int64_t kChapters = 5;
inline constexpr int64_t kStagesPerChapter = 10;
// The special challenge climbs this many levels; its position runs from 1 to one past
// the last, where the climb is done.
inline constexpr int64_t kChallengeLevels = 15;
inline constexpr int64_t kTopClimbPosition = kChallengeLevels + 1;

// A chapter's star chest k opens at this many stars times k.
inline constexpr int64_t kStarsPerChest = 10;

// The level no hero passes; a hero there is fully trained.
inline constexpr int64_t kMaxLevel = 60;

// Experience needed to pass a level.
inline int64_t expToNextLevel(int64_t level) { return UPGRADE_EXP[level]; }

struct Levelled {
    int64_t level = 1;
    int64_t exp = 0;
    int64_t gained = 0;  // levels passed
};
// Experience `exp` (already added) at `level`: every full bar passes a level, up to `cap`.
inline Levelled passLevels(int64_t level, int64_t exp, int64_t cap) {
    Levelled out{level, exp, 0};
    while (out.level < cap && out.exp >= expToNextLevel(out.level)) {
        out.exp -= expToNextLevel(out.level);
        ++out.level;
        ++out.gained;
    }
    return out;
}
// The same, and at the cap the bar stops one short of full.
inline Levelled settleLevels(int64_t level, int64_t exp, int64_t cap) {
    Levelled out = passLevels(level, exp, cap);
    if (out.level >= cap) out.exp = std::min(out.exp, expToNextLevel(out.level) - 1);
    return out;
}

// Rewards of a won stage and of each battle of a sweep, by stage index 1 to 50, when the
// stage's row does not say.
inline int64_t stageGold(int64_t stageIndex) { return 100 + 20 * stageIndex; }
inline int64_t stageExp(int64_t stageIndex) { return 50 + 10 * stageIndex; }
inline constexpr int64_t kSweepBattles = 10;  // battles one sweep fights

// Sweep price in diamonds: 30 + 20 per sweep made today, at most 150.
inline constexpr int64_t kSweepBasePrice = 30;
inline constexpr int64_t kSweepPriceStep = 20;
inline constexpr int64_t kSweepMaxPrice = 150;
inline constexpr int64_t sweepPrice(int64_t sweepsToday) {
    if (sweepsToday < 0) sweepsToday = 0;
    // Large counts would overflow the product; the cap is reached at six anyway.
    if (sweepsToday >= (kSweepMaxPrice - kSweepBasePrice) / kSweepPriceStep) return kSweepMaxPrice;
    return std::min(kSweepBasePrice + kSweepPriceStep * sweepsToday, kSweepMaxPrice);
}

// Special challenge rewards by level.
inline int64_t challengeGold(int64_t level) { return 500 + 100 * level; }
inline int64_t challengeExp(int64_t level) { return 200 + 50 * level; }

}  // namespace campaign
