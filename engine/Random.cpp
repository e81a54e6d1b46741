#include "engine/Random.h"

namespace engine {

namespace {
// The stream every seed runs on; with seed 42 this is the generator's published
// reference sequence, which the tests hold it to.
constexpr uint64_t kStream = 54;
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
}  // namespace

Random& Random::instance() {
    static Random random;
    return random;
}

void Random::seed(uint32_t seed) {
    state_ = 0;
    inc_ = (kStream << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Uniform in [0, bound) for bound >= 1 (0 stands for 2^64): draws whose remainder
// would favour the low values are thrown away.
uint64_t Random::below(uint64_t bound) {
    if (bound != 0 && bound <= (uint64_t(1) << 32)) {
        uint32_t b = uint32_t(bound);  // 0 here means 2^32: every draw is fine
        if (b == 0) return next();
        uint32_t threshold = uint32_t(-b) % b;
        for (;;) {
            uint32_t r = next();
            if (r >= threshold) return r % b;
        }
    }
    auto next64 = [&] { return (uint64_t(next()) << 32) | next(); };
    if (bound == 0) return next64();
    uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        uint64_t r = next64();
        if (r >= threshold) return r % bound;
    }
}

int64_t Random::nextInt(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    uint64_t span = uint64_t(hi) - uint64_t(lo) + 1;  // wraps to 0 for the full range
    return int64_t(uint64_t(lo) + below(span));
}

float Random::nextFloat() { return float(next() >> 8) * (1.0f / 16777216.0f); }

}  // namespace engine
