/*
 * Answers what second and what local day it is, from two separate process-wide overrides or from
 * the system clock. The day is worked out from the second unless a date is fixed, so fixing the
 * second alone moves the date too, while fixing only the date leaves the seconds running.
 */
#include "engine/Time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
std::optional<int64_t> gFixedEpoch;
std::optional<LocalDate> gFixedDate;
}  // namespace

int64_t Clock::epochSeconds() {
    if (gFixedEpoch) return *gFixedEpoch;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

LocalDate Clock::today() {
    if (gFixedDate) return *gFixedDate;
    return localDateOf(epochSeconds());
}

std::string Clock::todayYmd() { return ymd(today()); }

LocalDate Clock::localDateOf(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
#if defined(_WIN32)
    if (localtime_s(&tm, &t) != 0) return {};
#else
    if (!localtime_r(&t, &tm)) return {};
#endif
    // The C library counts years from 1900 and months from 0: March 2015 arrives as 115 and 2.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Clock::ymd(const LocalDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year, date.month, date.day);
    return buf;
}

void Clock::setFixedEpochSeconds(std::optional<int64_t> seconds) { gFixedEpoch = seconds; }

bool Clock::setFixedLocalDate(std::optional<LocalDate> date) {
    if (date && !isValid(*date)) return false;
    gFixedDate = date;
    return true;
}

void Clock::clearFixed() {
    gFixedEpoch.reset();
    gFixedDate.reset();
}

bool Clock::isValid(const LocalDate& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // February gains a day by the Gregorian rule: 2000 and 2024 have a 29th, 1900 does not.
    int last = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= last;
}

}  // namespace engine
