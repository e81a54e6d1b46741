// The wall clock as the game reads it: seconds since the epoch and the local date,
// with both fixable by tests and the scripted runner so that daily limits and dated
// texts come out the same on every run. Frame time is the Director's business, not
// this one's; nothing here sleeps or measures durations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    constexpr bool operator==(const LocalDate&) const = default;
};

class Clock {
public:
    // Whole seconds since the epoch: the fixed value when one is set, else the system clock.
    static int64_t epochSeconds();
    // Today's local date: the fixed date when one is set, else the date of epochSeconds().
    static LocalDate today();
    // Today as eight digits, year month day ("%Y%m%d", e.g. "20150307").
    static std::string todayYmd();
    // Any moment as a local date (in the process's time zone).
    static LocalDate localDateOf(int64_t epochSeconds);
    // Eight digits of a date; any date, valid or not, is written as given.
    static std::string ymd(const LocalDate& date);

    // Fixes (or, with nullopt, frees) the clock. A fixed date wins over the date of a
    // fixed epoch. A date that does not exist is refused (false) and changes nothing.
    static void setFixedEpochSeconds(std::optional<int64_t> seconds);
    static bool setFixedLocalDate(std::optional<LocalDate> date);
    static void clearFixed();
    static bool isValid(const LocalDate& date);
};

}  // namespace engine
