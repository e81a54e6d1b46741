#include "rules/GameRandom.h"

#include "engine/Time.h"

GameRandom& GameRandom::instance() {
    static GameRandom random;
    return random;
}

GameRandom::GameRandom() { seedFromClock(); }

void GameRandom::seed(uint64_t value) { engine_.seed(uint32_t(value ^ (value >> 32))); }

// The engine's clock, not the system's: a test or a scripted run that fixes the clock
// replays the same draws.
void GameRandom::seedFromClock() { seed(uint64_t(engine::Clock::epochSeconds())); }

int64_t GameRandom::nextInt(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    return engine_.nextInt(lo, hi);
}

double GameRandom::nextReal() {
    // 53 random bits, as a double in [0, 1).
    uint64_t bits = (uint64_t(engine_.next()) << 21) ^ (engine_.next() >> 11);
    return double(bits & ((uint64_t(1) << 53) - 1)) / double(uint64_t(1) << 53);
}
