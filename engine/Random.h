// The game's seedable random numbers: one generator that gives the same sequence for
// a seed on every platform and standard library, so a seeded battle or a test replays
// exactly. It is PCG32 (64-bit state, 32-bit output) with its own range mapping, never
// the standard distributions, whose output differs between libraries. Not thread-safe:
// the frame thread owns the shared one.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // The process's one generator (seeded with 0 until start-up seeds it from the clock).
    static Random& instance();

    explicit Random(uint32_t seed = 0) { this->seed(seed); }
    void seed(uint32_t seed);

    // The next raw 32 bits.
    uint32_t next();
    // A whole number from lo to hi, both included, every value equally likely; lo when
    // hi < lo.
    int64_t nextInt(int64_t lo, int64_t hi);
    // A number in [0, 1).
    float nextFloat();

private:
    uint64_t below(uint64_t bound);
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
