// The utilities: the table literal writer's exact text, the plain parse on friendly and
// hostile input, geometry, time, dates and filling formats.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "support/LogCapture.h"
#include "tools/LuaTool.h"
#include "engine/Time.h"

using herogrid::test::LogCapture;

namespace {

using engine::Value;

// A repeated key keeps its later value, because insert_or_assign overwrites; the parser is held to
// the same rule for { a = 1, a = 2 }.
Value record(std::initializer_list<std::pair<Value::Key, Value>> entries) {
    Value::Map m;
    for (const auto& [k, v] : entries) m.insert_or_assign(k, v);
    return Value(std::move(m));
}
Value list(std::initializer_list<Value> items) { return Value(Value::List(items)); }

TEST(TableToString, WritesTheExactText) {
    struct Case {
        const char* what;
        Value input;
        const char* text;
    };
    // The text is compared exactly, so blanks and the comma after the last entry count. Reals keep
    // at most fourteen significant digits: 123456789012346 has fifteen, so its final 46 rounds to
    // 5 and gives 1.2345678901235e+14. Infinity has no literal and is written as nil.
    const Case cases[] = {
        {"empty", record({}), "{}"},
        {"flags have two blanks after the equals sign", list({true, false}), "{[1] =  true,[2] =  false,}"},
        {"text keys quoted, numbers shortest", record({{Value::Key("a"), 1}, {Value::Key("b"), 0.5}}),
         "{[\"a\"] = 1,[\"b\"] = 0.5,}"},
        {"number keys before text keys", record({{Value::Key("k"), "v"}, {Value::Key(int64_t(3)), "three"}}),
         "{[3] = \"three\",[\"k\"] = \"v\",}"},
        {"large numbers use an exponent", list({1e15, 123456789012346.0, -2}),
         "{[1] = 1e+15,[2] = 1.2345678901235e+14,[3] = -2,}"},
        {"whole reals lose the point", list({3.0}), "{[1] = 3,}"},
        {"nested records end with a comma", record({{Value::Key("equip_s"), list({true})}}),
         "{[\"equip_s\"] = {[1] =  true,},}"},
        {"nil and non-finite values", list({Value(), INFINITY}), "{[1] = nil,[2] = nil,}"},
    };
    for (const Case& c : cases) EXPECT_EQ(LuaTool::tableToString(c.input), c.text) << c.what;
}

TEST(StringToTable, ReadsBothTheWrittenAndTheHandWrittenForm) {
    Value bagFilter = record({{Value::Key("equip_t"), list({true, true, true, true, true, true})},
                              {Value::Key("equip_s"), list({true, true, true, true, true})}});
    const char* handWritten =
        "{\n    equip_t = {true,true,true,true,true,true},\n\tequip_s = {true,true,true,true,true}\n}";
    auto fromHand = LuaTool::stringToTable(handWritten);
    ASSERT_TRUE(fromHand);
    EXPECT_EQ(*fromHand, bagFilter);

    // The written form spells out positions as [1], [2] and so on; the parser must read those keys
    // as the same list that the bare positional form gives.
    auto roundTrip = LuaTool::stringToTable(LuaTool::tableToString(bagFilter));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(*roundTrip, bagFilter);
}

TEST(StringToTable, GrammarDetails) {
    struct Case {
        const char* text;
        Value expected;
    };
    // A nil in a positional place stores nothing but still uses up its number, so { 10, nil, 30 }
    // leaves 10 at 1 and 30 at 3. An explicit key does not move the count: after [2] = "x" the
    // bare "y" still becomes entry 1. A backslash stays an ordinary character, and an integer too
    // wide for 64 bits turns into a real.
    const Case cases[] = {
        {"{}", record({})},
        {"{ 1, 2, 3, }", list({1, 2, 3})},
        {"{[\"a\"] = nil, [\"b\"] = 1,}", record({{Value::Key("b"), 1}})},
        {"{ 10, nil, 30 }", record({{Value::Key(int64_t(1)), 10}, {Value::Key(int64_t(3)), 30}})},
        {"{ [2] = \"x\", \"y\" }", list({"y", "x"})},
        {"{ shenqing_t = { false, true } }", record({{Value::Key("shenqing_t"), list({false, true})}})},
        {"{ [-1] = -2.5e1, [\"k\"] = 1.5 }", record({{Value::Key(int64_t(-1)), -25}, {Value::Key("k"), 1.5}})},
        {"{ a = \"back\\slash\" }", record({{Value::Key("a"), "back\\slash"}})},
        {"{ huge = 123456789012345678901234567890 }", record({{Value::Key("huge"), 1.2345678901234568e29}})},
        {"{ a = 1, a = 2 }", record({{Value::Key("a"), 2}})},
    };
    for (const Case& c : cases) {
        auto parsed = LuaTool::stringToTable(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(StringToTable, HostileInputYieldsNothingAndOneLogLine) {
    std::string deep(100000, '{');
    // The braces balance here, one level past the limit, so depth alone is the reason to refuse
    // it.
    std::string justTooDeep = std::string(LuaTool::kMaxTableDepth + 1, '{') + std::string(LuaTool::kMaxTableDepth + 1, '}');
    // The quotes and braces add four characters to kMaxTableText, which puts an otherwise
    // well-formed table just over the limit.
    std::string tooLong = "{\"" + std::string(LuaTool::kMaxTableText, 'x') + "\"}";
    // Besides empty, oversized and unclosed text, the parser refuses numbers that overflow or are
    // not plain decimals, keys that are neither text nor whole numbers in range, and Lua beyond
    // literals: calls, names, comments, semicolons, return. The outermost value must be a table
    // with nothing after it, so a bare 5 fails too.
    const std::string cases[] = {
        "",
        "   ",
        deep,
        justTooDeep,
        tooLong,
        "{ a = \"unterminated }",
        "{\"unterminated",
        "{ a = 1e999 }",
        "{ [1e300] = 1 }",
        "{ [1.5] = 1 }",
        "{ a = 0x10 }",
        "{ a = 12abc }",
        "{ a = - 1 }",
        "os.execute(\"rm -rf /tmp/nothing\")",
        "{ a = os.exit() }",
        "{ [f()] = 1 }",
        "{ a = b }",
        "{ x } ",
        "{ a = 1 } ; print(\"owned\")",
        "{ a = 1 -- comment\n}",
        "{ a = 1; b = 2 }",
        "{ a = function() end }",
        "{ a = 1 ",
        "{ [\"k\" = 1 }",
        "{ ,}",
        "return { a = 1 }",
        "5",
        std::string("{ a = \"x\0y\" ", 12),
    };
    for (const std::string& text : cases) {
        // A fresh capture for each input, so the one line counted below belongs to that input
        // alone.
        LogCapture log;
        EXPECT_FALSE(LuaTool::stringToTable(text)) << text.substr(0, 60);
        ASSERT_EQ(log.lines().size(), 1u) << text.substr(0, 60);
        EXPECT_FALSE(log.contains("rm -rf")) << "the log must not quote the input";
    }
    // Nesting up to the limit is fine.
    std::string deepest = std::string(LuaTool::kMaxTableDepth, '{') + std::string(LuaTool::kMaxTableDepth, '}');
    EXPECT_TRUE(LuaTool::stringToTable(deepest));
}

TEST(Geometry, AngleConventionAndDistance) {
    struct Case {
        engine::Vec2 to;
        double degrees;
    };
    const engine::Vec2 from{100, 100};
    // Turning from greater x towards greater y lowers the angle: 0, -90, -180, and on to -270
    // straight towards smaller y. The quarter between that and 0 comes out positive, so {110, 90}
    // gives 45 and not -315. Two equal points give 0.
    const Case cases[] = {
        {{110, 100}, 0},   {{110, 110}, -45},  {{100, 110}, -90},  {{90, 110}, -135},
        {{90, 100}, -180}, {{90, 90}, -225},   {{100, 90}, -270},  {{110, 90}, 45},
        {{100, 100}, 0},
    };
    for (const Case& c : cases) {
        double angle = LuaTool::angleTwoCp(from, c.to);
        EXPECT_NEAR(angle, c.degrees, 1e-9) << c.to.x << "," << c.to.y;
        // Negative zero equals zero, so the comparison above would let it through; only the sign
        // bit tells them apart.
        EXPECT_FALSE(std::signbit(angle) && angle == 0) << "no negative zero";
    }
    EXPECT_DOUBLE_EQ(LuaTool::distanceTwoCp({0, 0}, {3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(LuaTool::distanceTwoCp({1, 1}, {1, 1}), 0.0);
}

TEST(Time, SecondsToHoursMinutesSeconds) {
    using HMS = LuaTool::HoursMinutesSeconds;
    // 3725 is 1 x 3600 + 2 x 60 + 5. A fraction stays with the seconds: 7261.25 less two hours
    // leaves 61.25, hence 1 minute and 1.25 seconds. NaN gives zeros.
    EXPECT_EQ(LuaTool::secondTohsm(3725), (HMS{1, 2, 5}));
    EXPECT_EQ(LuaTool::secondTohsm(0), (HMS{0, 0, 0}));
    EXPECT_EQ(LuaTool::secondTohsm(86399), (HMS{23, 59, 59}));
    EXPECT_EQ(LuaTool::secondTohsm(59.5), (HMS{0, 0, 59.5}));
    EXPECT_EQ(LuaTool::secondTohsm(7200 + 61.25), (HMS{2, 1, 1.25}));
    EXPECT_EQ(LuaTool::secondTohsm(NAN), (HMS{0, 0, 0}));
}

TEST(Time, LocalDateIsEightDigits) {
    std::string ymd = LuaTool::getYMD();
    ASSERT_EQ(ymd.size(), 8u);
    for (char c : ymd) EXPECT_TRUE(c >= '0' && c <= '9');
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The year part, which a midnight between the two reads cannot change in practice.
    EXPECT_EQ(ymd.substr(0, 4), std::to_string(local.tm_year + 1900));
    // A date fixed on the engine's clock (tests, the scripted runner) is the date every
    // daily rule sees.
    ASSERT_TRUE(engine::Clock::setFixedLocalDate(engine::LocalDate{2026, 2, 9}));
    // Month and day are padded to two digits, 2 and 9 giving 0209, which keeps the length at
    // eight.
    EXPECT_EQ(LuaTool::getYMD(), "20260209");
    // The fixed date is static state of the clock and would reach later tests. The check above is
    // an EXPECT, so this line runs even when it fails.
    engine::Clock::clearFixed();
}

TEST(Format, FillsDirectivesAndNeverBreaksOnBadValues) {
    struct Case {
        const char* format;
        Value::List args;
        const char* expected;
    };
    // A directive that cannot be filled stays in the text as written: its argument is missing, of
    // the wrong type or out of range, like 1e300 for %d, or its letter is unknown. Numeric text
    // such as "12" is accepted for %d, and 7.9 is cut to 7, not rounded to 8.
    const Case cases[] = {
        {"%02d:%02d", {2, 5}, "02:05"},
        {"对本章地图进行扫荡将消耗%d钻石（今日已扫荡%d/%d次）。", {50, 1, 3}, "对本章地图进行扫荡将消耗50钻石（今日已扫荡1/3次）。"},
        {"恭喜获得%d星装备：%s", {4, "长剑"}, "恭喜获得4星装备：长剑"},
        {"LV%d", {"12"}, "LV12"},
        {"LV%d", {7.9}, "LV7"},
        {"%s", {5}, "5"},
        {"%5.1f|%-3d|%x", {3.14159, 7, 255}, "  3.1|7  |ff"},
        {"100%%", {}, "100%"},
        {"LV%d", {}, "LV%d"},
        {"LV%d", {"abc"}, "LV%d"},
        {"%d", {1e300}, "%d"},
        {"%s!", {true}, "%s!"},
        {"%d and %d", {1}, "1 and %d"},
        {"odd %q here", {1}, "odd %q here"},
        {"trailing %", {}, "trailing %"},
        {"%s", {Value()}, "%s"},
    };
    LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(LuaTool::format(c.format, c.args), c.expected) << c.format;
}

TEST(ExactArithmetic, FactorsInHundredthsRoundDown) {
    struct Case {
        int64_t value, hundredths, expected;
    };
    // The product is divided by 100 and rounded towards minus infinity: 7 x 105 = 735 gives 7, but
    // -735 gives -8, where C++ integer division would give -7. INT64_MAX x 150 leaves the 64-bit
    // range and stops at INT64_MAX instead of wrapping.
    const Case cases[] = {
        {100, 115, 115},  // a binary 1.15 would give 114
        {7, 105, 7},      {20, 105, 21},    {0, 150, 0},  {3, 100, 3},
        {-7, 105, -8},    {INT64_MAX, 150, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaTool::floorTimesHundredths(c.value, c.hundredths), c.expected) << c.value << " x " << c.hundredths;
}

TEST(Json, DecodesAndRefusesWithoutQuotingTheInput) {
    auto good = LuaTool::json2table(R"({"token":"abc","n":3})");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["n"].asInt(), 3);

    LogCapture log;
    // Only the closing brace is missing; the token itself is complete, so an error message that
    // echoed the text would show it in the log.
    EXPECT_FALSE(LuaTool::json2table(R"({"token":"super-secret-token")"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(log.contains("super-secret-token"));
}

TEST(Json, PrintTableWritesOneLine) {
    LogCapture log;
    LuaTool::printTable(list({1, "a"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "{[1] = 1,[2] = \"a\",}");
}

}  // namespace
