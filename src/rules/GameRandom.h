// The one random generator of the game. Leader names, battle rolls and effects all draw
// from it, so a test (or a replay) that seeds it gets the same sequence every time. It is
// seeded from the engine's clock in whole seconds when first used; start-up and every
// battle seed it again from that clock. Not thread-safe: the frame thread owns it.
#pragma once

#include "engine/Random.h"

#include <cstdint>

class GameRandom {
public:
    static GameRandom& instance();

    void seed(uint64_t value);
    // The engine clock's time in whole seconds (the fixed one when a test has fixed it).
    void seedFromClock();

    // A whole number from lo to hi, both included; lo when hi < lo.
    int64_t nextInt(int64_t lo, int64_t hi);
    // A number in [0, 1).
    double nextReal();

private:
    GameRandom();
    // The engine's generator maps ranges itself, so a seed replays the same draws with
    // every standard library.
    engine::Random engine_;
};
