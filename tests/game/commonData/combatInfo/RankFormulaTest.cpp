// The arena award texts: the small evaluator (its form, and everything outside it that
// it refuses), and the award lookup by kind and rank over the shipped table, amounts
// never below 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "commonData/combatInfo/RankFormula.h"
#include "game/commonData/combatInfo/ShippedTables.h"

namespace {
// The amount falls by 8 for each 500 ranks. Rank 1 gives 999/500 = 1.998, floored to 1, so 1*8+16
// = 24; rank 1001 gives -1/500, floored to -1, so 8. The table's own text must match this one
// character for character.
const char* const SHIPPED = "math.floor((1000-rank)/500)*8+16";
}

TEST(RankFormula, EvaluatesTheFormOfTheAwardTexts) {
    struct Case {
        const char* text;
        double rank;
        double expected;
    };
    // The ranks sit on both sides of each step of the formula. At 2000 the floor is -2 and the
    // result 0; at 2001 it is floor(-2.002) = -3, so -24+16 = -8. Rounding towards zero would give
    // 0 there.
    const Case cases[] = {
        {"10", 7, 10},
        {"0", 7, 0},
        {"1000", 1, 1000},
        {"rank", 42, 42},
        {" rank * 2 ", 21, 42},
        {"2+3*4", 0, 14},
        {"(2+3)*4", 0, 20},
        {"10-4-3", 0, 3},  // left to right
        {"100/10/5", 0, 2},
        {"7/2", 0, 3.5},  // exact division
        {"math.floor(7/2)", 0, 3},
        {"math.floor((0-7)/2)", 0, -4},  // towards minus infinity
        {"math.floor(rank/3)*3", 10, 9},
        {SHIPPED, 1, 24},
        {SHIPPED, 500, 24},
        {SHIPPED, 501, 16},
        {SHIPPED, 1000, 16},
        {SHIPPED, 1001, 8},
        {SHIPPED, 1500, 8},
        {SHIPPED, 1501, 0},
        {SHIPPED, 2000, 0},
        {SHIPPED, 2001, -8},
        {SHIPPED, 2500, -8},
        {SHIPPED, 100000, -1568},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refused text yields an empty result, so the assertion has to stand before the formula
        // is used.
        auto formula = RankFormula::compile(c.text, &error);
        ASSERT_TRUE(formula) << c.text << ": " << error;
        // The raw value is expected here, negative ones included; only amount() cuts at 0.
        EXPECT_DOUBLE_EQ(formula->evaluate(c.rank), c.expected) << c.text << " at rank " << c.rank;
        // The source text is kept unchanged, even the outer spaces of " rank * 2 ".
        EXPECT_EQ(formula->text(), c.text);
    }
}

TEST(RankFormula, RefusesTextsOutsideTheForm) {
    // Correct in form but nested 100 deep, so it tests the limit on nesting. The string must
    // outlive the array below, which stores only its c_str() pointer.
    const std::string deep = std::string(100, '(') + "1" + std::string(100, ')');
    // Signs in front of a number are refused too, which is why the accepted cases write a negative
    // as (0-7). Decimals, exponents, hexadecimal and a 16-digit number are outside the form, and
    // names are matched in full and by letter case.
    const char* const texts[] = {
        "", " ", "rank +", "(1", "1)", "1 2", "math.floor 3", "math.floor(1", "math.floorx(1)", "math.ceil(1)",
        "ranks", "Rank", "os.exit(1)", "-1", "+1", "2**3", "1.5", "1e5", "0x10", "rank;", "rank--1",
        "1234567890123456", "print(rank)", "rank)(", deep.c_str(),
    };
    for (const char* text : texts) {
        std::string error;
        EXPECT_FALSE(RankFormula::compile(text, &error)) << "accepted \"" << text << "\"";
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(RankFormula, AmountIsRoundedDownAndNeverBelowZero) {
    struct Case {
        const char* text;
        long long rank;
        long long expected;
    };
    // Division by zero is no error in floating point: it gives an infinity, or not-a-number for
    // 0/0. Each needs a defined amount, because converting such a value directly to an integer is
    // undefined in C++.
    const Case cases[] = {
        {SHIPPED, 2001, 0},           // -8
        {SHIPPED, 100000, 0},         // -1568
        {"7/2", 0, 3},                // 3.5
        {"1/(rank-rank)", 5, std::numeric_limits<long long>::max()},  // +infinity is capped
        {"(0-1)/(rank-rank)", 5, 0},  // -infinity
        {"(rank-rank)/(rank-rank)", 5, 0},  // not a number
        {"rank*1000", 3, 3000},
    };
    for (const Case& c : cases) {
        auto formula = RankFormula::compile(c.text);
        ASSERT_TRUE(formula) << c.text;
        EXPECT_EQ(formula->amount(c.rank), c.expected) << c.text << " at rank " << c.rank;
    }
}

TEST(ArenaAward, FormulaRowsAtTheRanksThatMatter) {
    const auto& tables = ShippedTables::get();
    ASSERT_EQ(tables.error, "");
    const PvpAwardInfoTable& awards = tables.combat.PvpAwardInfo;
    struct Case {
        int kind;
        int64_t rank;
        int64_t amount;  // the same in all three
    };
    // Kind 1 pays fixed sums at ranks 1 to 10 (1000 down to 550) and the formula from rank 11,
    // hence the drop from 550 to 24. Rank 1000001 lies past the last range, so no row matches and
    // all amounts are 0.
    const Case cases[] = {
        {2, 1, 24},     {2, 1000, 16}, {2, 1001, 8}, {2, 1501, 0}, {2, 2001, 0}, {2, 100000, 0},
        {1, 1, 1000},   {1, 10, 550},  {1, 11, 24},  {1, 1000, 16}, {1, 1001, 8}, {1, 1501, 0},
        {1, 2001, 0},   {1, 100000, 0}, {1, 1000001, 0}, {2, 1000001, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(awards.awardForRank(c.kind, c.rank), (ArenaAward{c.amount, c.amount, c.amount}))
            << "kind " << c.kind << " rank " << c.rank;
    }
    // Kind 3 has a single row with fixed amounts, which ends at the same last rank as the others.
    EXPECT_EQ(awards.awardForRank(3, 120), (ArenaAward{10, 0, 0}));
    EXPECT_EQ(awards.awardForRank(3, 1000001), (ArenaAward{}));
    // Kind 2 has one row per rank from ID_16 on, so rank 7 is ID_22. Rank 1200 of kind 1 falls in
    // 1001 to 10000, which is ID_13; rank 0 lies below its first row.
    EXPECT_EQ(awards.rowFor(2, 7)->ID, 22);
    EXPECT_EQ(awards.rowFor(1, 1200)->ID, 13);
    EXPECT_EQ(awards.rowFor(1, 1200)->FAME.text(), SHIPPED);
    EXPECT_EQ(awards.rowFor(1, 0), nullptr);
}

TEST(ArenaAward, KindAndLookupRankFromOwnAndOpponentRank) {
    const auto& tables = ShippedTables::get();
    ASSERT_EQ(tables.error, "");
    struct Case {
        int64_t own;
        // No value means there is no opponent, which selects kind 2 at the own rank.
        std::optional<int64_t> opponent;
        ArenaAward expected;
    };
    // An opponent ranked equal or better pays kind 1 at the opponent's rank: rank 5 gives 1050-250
    // = 800, and rank 1200 gives floor(-0.4)*8+16 = 8. At own rank 2500 without an opponent the
    // formula yields -8, which is paid as 0.
    const Case cases[] = {
        {50, 5, {800, 800, 800}},    // better-ranked opponent: kind 1 at its rank
        {50, 120, {10, 0, 0}},       // worse-ranked opponent: kind 3, prestige only
        {3000, 1200, {8, 8, 8}},
        {3000, 1800, {0, 0, 0}},
        {5, 5, {800, 800, 800}},     // an equal rank counts as better
        {5, 3, {900, 900, 900}},
        {3, 5, {10, 0, 0}},
        {40, 600, {10, 0, 0}},
        {700, 600, {16, 16, 16}},
        {7, std::nullopt, {24, 24, 24}},  // ranking award at the own rank
        {5, std::nullopt, {24, 24, 24}},
        {2500, std::nullopt, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tables.combat.PvpAwardInfo.awardByRank(c.own, c.opponent), c.expected)
            << "own " << c.own << " opponent " << (c.opponent ? std::to_string(*c.opponent) : "none");
    }
}
