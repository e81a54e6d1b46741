// The game's one generator takes its clock seed from the engine's clock, so a run that
// fixes the clock (a test, a scripted replay) draws the same battle every time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "rules/GameRandom.h"

namespace {

std::vector<int64_t> drawsAfterSeedingFromClock(int64_t epochSeconds) {
    engine::Clock::setFixedEpochSeconds(epochSeconds);
    GameRandom::instance().seedFromClock();
    std::vector<int64_t> draws;
    for (int i = 0; i < 16; ++i) draws.push_back(GameRandom::instance().nextInt(0, 1000000));
    return draws;
}

}  // namespace

TEST(GameRandom, TheClockSeedComesFromTheEngineClock) {
    std::vector<int64_t> at1000 = drawsAfterSeedingFromClock(1000);
    EXPECT_EQ(drawsAfterSeedingFromClock(1000), at1000);
    GameRandom::instance().seed(1000);
    std::vector<int64_t> seeded;
    for (int i = 0; i < 16; ++i) seeded.push_back(GameRandom::instance().nextInt(0, 1000000));
    EXPECT_EQ(seeded, at1000);
    EXPECT_NE(drawsAfterSeedingFromClock(2000), at1000);
    engine::Clock::clearFixed();
}
