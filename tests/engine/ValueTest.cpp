/*
 * Checks the loosely typed value: how it reads as a number, how it goes to JSON and back, and how
 * lookups answer when nothing is there. Failure is an empty result or nil.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

using engine::Value;

TEST(Value, LooseNumberReads) {
    struct Case {
        Value v;
        std::optional<int64_t> asInt;
    };
    // A float counts if it is whole, and text if all of it is one integer. The long row of nines
    // exceeds 64 bits and is refused, not clamped.
    const Case cases[] = {
        {Value(42), 42},
        {Value(42.0), 42},
        {Value(42.5), std::nullopt},
        {Value("42"), 42},
        {Value("-7"), -7},
        {Value("+7"), 7},
        {Value("4 2"), std::nullopt},
        {Value("42abc"), std::nullopt},
        {Value(""), std::nullopt},
        {Value("-"), std::nullopt},
        {Value("99999999999999999999999"), std::nullopt},
        {Value(true), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toInt(), c.asInt) << c.v.toString();
    EXPECT_EQ(Value("1.5").toNumber(), 1.5);
    // Common number parsers accept these two words, so they need refusing separately.
    EXPECT_EQ(Value("nan").toNumber(), std::nullopt);
    EXPECT_EQ(Value("inf").toNumber(), std::nullopt);
}

TEST(Value, JsonRoundTripKeepsIntegerKeysOnlyWhenMarked) {
    Value m{Value::Map{}};
    m.set(1, "one");
    m.set(20, Value::List{Value(1), Value(2.5), Value(), Value(false)});
    m.set("name", "英雄");
    m.set("#hash", 3);
    auto marked = Value::fromJson(m.toJson(true), nullptr, true);
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, m);
    // Unmarked, integer keys come back as text keys.
    auto plain = Value::fromJson(m.toJson());
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)["1"], Value("one"));
    // The number 1 and the text "1" are different keys.
    EXPECT_TRUE((*plain)[1].isNil());
}

TEST(Value, HostileJsonIsRefusedNotCrashed) {
    std::string error;
    EXPECT_FALSE(Value::fromJson("{\"a\": ", &error));
    EXPECT_FALSE(error.empty());
    // A parser that recursed once per bracket without a limit would run out of stack here.
    std::string deep(100000, '[');
    EXPECT_FALSE(Value::fromJson(deep));
    // Well formed, yet refused for depth alone. Ten levels pass, so the limit lies in between.
    std::string nested = std::string(70, '[') + std::string(70, ']');
    EXPECT_FALSE(Value::fromJson(nested, &error));
    EXPECT_TRUE(Value::fromJson(std::string(10, '[') + std::string(10, ']')));
}

TEST(Value, LookupsAndPrinting) {
    Value l{Value::List{Value(10), Value("x")}};
    EXPECT_EQ(l[1], Value(10));  // lists are 1-based, as the server's are
    EXPECT_TRUE(l[0].isNil());
    EXPECT_TRUE(l[3].isNil());
    EXPECT_TRUE(l["k"].isNil());
    Value m{Value::Map{}};
    m.set("k", l);
    m.set(2, true);
    // The integer key prints first, although it was set last.
    EXPECT_EQ(m.toString(), "{[2]=true, k={10, \"x\"}}");
    EXPECT_TRUE(Value(0).truthy());
    EXPECT_FALSE(Value(false).truthy());
    EXPECT_FALSE(Value().truthy());
}
