// The game's wall clock: the "%Y%m%d" date text, fixing the clock for runs that must
// repeat, and local (not UTC) dates of epoch times.
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace engine;

namespace {

// Runs the test in a given time zone and puts the process's zone back afterwards.
class InTimeZone {
public:
    explicit InTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~InTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::clearFixed(); }
};

}  // namespace

TEST_F(ClockTest, DateTextIsEightDigitsWithLeadingZeros) {
    struct Case {
        LocalDate date;
        const char* text;
    };
    for (auto c : {Case{{2015, 3, 7}, "20150307"}, Case{{1999, 12, 31}, "19991231"}, Case{{2024, 2, 29}, "20240229"},
                   Case{{987, 1, 1}, "09870101"}}) {
        EXPECT_EQ(Clock::ymd(c.date), c.text);
    }
}

TEST_F(ClockTest, FixedDateIsTodayAndImpossibleDatesAreRefused) {
    ASSERT_TRUE(Clock::setFixedLocalDate(LocalDate{2015, 3, 7}));
    EXPECT_EQ(Clock::todayYmd(), "20150307");
    for (LocalDate bad : {LocalDate{2023, 2, 29}, LocalDate{2015, 13, 1}, LocalDate{2015, 4, 31}, LocalDate{2015, 0, 10},
                          LocalDate{2015, 1, 0}, LocalDate{1900, 2, 29}}) {
        EXPECT_FALSE(Clock::setFixedLocalDate(bad)) << Clock::ymd(bad);
    }
    EXPECT_EQ(Clock::todayYmd(), "20150307");
    EXPECT_TRUE(Clock::setFixedLocalDate(LocalDate{2000, 2, 29}));
    EXPECT_EQ(Clock::todayYmd(), "20000229");
}

TEST_F(ClockTest, FixedEpochDrivesTheDateUnlessADateIsFixedToo) {
    InTimeZone utc("UTC");
    Clock::setFixedEpochSeconds(1425686400);  // 2015-03-07 00:00:00 UTC
    EXPECT_EQ(Clock::epochSeconds(), 1425686400);
    EXPECT_EQ(Clock::todayYmd(), "20150307");
    Clock::setFixedEpochSeconds(1425686399);
    EXPECT_EQ(Clock::todayYmd(), "20150306");
    Clock::setFixedLocalDate(LocalDate{2020, 1, 2});
    EXPECT_EQ(Clock::todayYmd(), "20200102");
    EXPECT_EQ(Clock::epochSeconds(), 1425686399);
}

TEST_F(ClockTest, DatesAreLocalNotUtc) {
    // Eight hours east of UTC, one second before UTC midnight is already the next morning.
    InTimeZone east("CST-8");
    EXPECT_EQ(Clock::localDateOf(1425686399), (LocalDate{2015, 3, 7}));
    EXPECT_EQ(Clock::localDateOf(1425686399 - 8 * 3600), (LocalDate{2015, 3, 6}));
}

TEST_F(ClockTest, FreedClockFollowsTheSystemClock) {
    Clock::setFixedEpochSeconds(5);
    Clock::setFixedLocalDate(LocalDate{2015, 3, 7});
    Clock::clearFixed();
    const auto before = int64_t(std::time(nullptr));
    const auto now = Clock::epochSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, int64_t(std::time(nullptr)));
    EXPECT_EQ(Clock::today(), Clock::localDateOf(Clock::epochSeconds()));
}
