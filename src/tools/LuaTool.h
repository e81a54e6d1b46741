// Stateless utilities every subsystem uses: JSON decoding, the table literal text in
// which two screens keep structured settings (written by `tableToString`, read back by
// the plain parse `stringToTable`, which never runs its input), plane geometry for
// touches and effects, time and date formatting, and filling the text table's printf-style
// formats. Nothing here crashes on bad input: it yields nothing (or the safe part) and
// logs one line that never contains the input itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Value.h"

class LuaTool {
public:
    // Longest settings text the parse accepts, and the deepest nesting.
    static constexpr size_t kMaxTableText = 64 * 1024;
    static constexpr int kMaxTableDepth = 32;

    // The decoded JSON text; nothing (and a log line without the text) when it is not JSON.
    static std::optional<engine::Value> json2table(std::string_view json);

    // The table literal text of a record: "{" then every entry as `[key] = value,` then
    // "}". Number keys as [n], text keys as ["k"]; numbers in the shortest form with up to
    // 14 significant digits, texts in double quotes, flags as " true," / " false," (one
    // blank before the word), nested records as their own text, nil as "nil,". A list is
    // the record keyed 1..n.
    static std::string tableToString(const engine::Value& record);
    // The record a table literal text describes: bracketed number or text keys, bare
    // names, positional values (numbered from 1), true/false/nil, numbers, double-quoted
    // texts without escapes, nested records; entries whose value is nil are left out.
    // A record keyed exactly 1..n comes back as a list. Anything else in the text (a
    // call, an operator, an unterminated text, nesting past kMaxTableDepth, a number no
    // double holds) yields nothing and one log line.
    static std::optional<engine::Value> stringToTable(std::string_view text);
    // The table literal text of a record, as one log line (debug output of server data).
    static void printTable(const engine::Value& record);

    static double distanceTwoCp(engine::Vec2 p1, engine::Vec2 p2);
    // The rotation in degrees, clockwise positive, that turns a node at p1 facing the
    // positive x axis toward p2: right 0, up -90, left -180, down -270, down-right 45.
    static double angleTwoCp(engine::Vec2 p1, engine::Vec2 p2);

    struct HoursMinutesSeconds {
        int64_t hours = 0;
        int64_t minutes = 0;
        double seconds = 0;
        bool operator==(const HoursMinutesSeconds&) const = default;
    };
    // Whole hours; whole minutes modulo 60; seconds modulo 60 with any fraction kept.
    static HoursMinutesSeconds secondTohsm(double seconds);
    // Today's local date as "%Y%m%d".
    static std::string getYMD();

    // value × hundredths / 100, rounded down, in exact integer arithmetic: scores and
    // enhanced values use factors in hundredths (1.15 is 115) so that 100 at 1.15 is 115,
    // never the 114 a binary fraction would give.
    static int64_t floorTimesHundredths(int64_t value, int64_t hundredths);

    // Fills a printf-style format (%d %i %s %f %g %x %c %%, with flags, width and
    // precision) with the given values. A number given for %s is printed, a numeric text
    // given for %d is read; a value that fits nowhere or a missing one leaves its
    // directive in the text as written and logs once.
    static std::string format(std::string_view fmt, const engine::Value::List& args);
};
