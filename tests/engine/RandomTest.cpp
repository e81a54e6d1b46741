// The seedable generator: the same numbers for a seed everywhere, and whole numbers
// spread evenly over closed ranges.
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

using engine::Random;

// Pins next() alone: a failure here points to seeding or the raw step, while one only in the range
// test below points to nextInt.
TEST(RandomSequence, SeedFortyTwoGivesThePublishedPcg32Sequence) {
    Random r(42);
    std::vector<uint32_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.next());
    EXPECT_EQ(got, (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(RandomSequence, RangeDrawsForASeedNeverChange) {
    // Held fixed so that a seeded battle replays the same on every platform.
    Random r(20150307);
    std::vector<int64_t> got;
    for (int i = 0; i < 10; ++i) got.push_back(r.nextInt(1, 99));
    EXPECT_EQ(got, (std::vector<int64_t>{45, 58, 67, 21, 97, 31, 83, 78, 14, 31}));
}

TEST(RandomSequence, ReseedingStartsOverAndSeedsDiffer) {
    Random a(7), b(8);
    std::vector<uint32_t> first, again, other;
    for (int i = 0; i < 8; ++i) first.push_back(a.next());
    // The generator has already advanced eight draws, so seeding must replace its whole state.
    a.seed(7);
    for (int i = 0; i < 8; ++i) again.push_back(a.next());
    for (int i = 0; i < 8; ++i) other.push_back(b.next());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST(RandomRange, EveryDrawIsInsideItsClosedRangeAndEveryValueComes) {
    struct Case {
        int64_t lo, hi;
    };
    // One generator serves all the cases, so reordering them changes the draws each one gets.
    Random r(1);
    for (Case c : {Case{1, 99}, Case{1, 2}, Case{-5, 5}, Case{0, 0}, Case{1, 6}, Case{-3, -1}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::map<int64_t, int> counts;
        // Scaled to the width of the range so each value is expected 2000 times: 1..99 takes
        // 198000 draws.
        const int draws = 2000 * int(c.hi - c.lo + 1);
        for (int i = 0; i < draws; ++i) {
            int64_t v = r.nextInt(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++counts[v];
        }
        // The asserts above keep keys inside the range, so a full count means no value was missed.
        EXPECT_EQ(counts.size(), size_t(c.hi - c.lo + 1));
        for (auto [v, n] : counts) {
            // The spread of a count is at most about 45, so a band of 300 leaves ample room.
            EXPECT_GT(n, 1700) << v;  // about 2000 each
            EXPECT_LT(n, 2300) << v;
        }
    }
}

TEST(RandomRange, EdgesOfTheRangeAndReversedBounds) {
    Random r(3);
    // Reversed bounds give back the first argument.
    EXPECT_EQ(r.nextInt(9, 4), 9);
    EXPECT_EQ(r.nextInt(-5, -5), -5);
    constexpr auto lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // The full range holds 2^64 values, a count that does not fit in 64 bits, and hi - lo
        // overflows int64_t.
        int64_t v = r.nextInt(lo, hi);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // Spans wider than 32 bits reach beyond what one raw draw can give.
    bool wide = false;
    // A 32-bit draw stays below 2^32, so a value above 2^33 needs more bits than one draw has.
    for (int i = 0; i < 64; ++i) wide |= r.nextInt(0, int64_t(1) << 40) > (int64_t(1) << 33);
    EXPECT_TRUE(wide);
}

TEST(RandomRange, FloatsAreInTheHalfOpenUnitInterval) {
    Random r(11);
    double sum = 0;
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = r.nextFloat();
        ASSERT_GE(f, 0.0f);
        // Strict on purpose: an integer draw near 2^32 can round up to exactly 1.0f when scaled as
        // a float.
        ASSERT_LT(f, 1.0f);
        sum += f;
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    // About 20 of the 20000 draws should fall within 0.001 of each end.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}
