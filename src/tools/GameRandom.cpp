/*
 * Gives the whole process one random engine, built on first use and seeded from the clock in whole
 * seconds; seeding it with a fixed value makes the draws repeat.
 */
#include "tools/GameRandom.h"

#include <chrono>

GameRandom& GameRandom::instance() {
    static GameRandom random;
    return random;
}

GameRandom::GameRandom() { seedFromClock(); }

void GameRandom::seed(uint64_t value) { engine_.seed(value); }

void GameRandom::seedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    seed(uint64_t(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

// Both ends are included. An empty or reversed range returns `lo` without using up a draw.
int64_t GameRandom::nextInt(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
}

double GameRandom::nextReal() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
