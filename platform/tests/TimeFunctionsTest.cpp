/*
 * Checks the Win32-style time functions against known dates, a fixed time zone rule and the C
 * library's calendar. FILETIME conversions are tested both ways, with out-of-range input refused.
 * Zone tests run under ZoneGuard, which changes the TZ variable for the whole process and puts it
 * back at the end of the scope. The last test compares the calendar arithmetic in both directions
 * with gmtime_r over chosen boundaries and many random times.
 */
#include "platform/win32/TimeFunctions.h"
#include "platform/tests/SystemTimeBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Sets a POSIX zone rule for the duration of a test (no zone database needed) and restores the old one.
class ZoneGuard
{
public:
    explicit ZoneGuard(const char* rule)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        // Copied, because the pointer from getenv may become invalid once setenv changes the
        // variable.
        if (m_hadOld)
            m_old = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        // An unset TZ and an empty one mean different things, so a variable that wasn't there is
        // removed again. The C library only has to follow the change once tzset runs.
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST(TimeFunctions, FileTimesCountHundredNanosecondsFrom1601)
{
    FILETIME f = {};
    SYSTEMTIME start = MakeSystemTime(1601, 1, 2, 0, 0, 0, 0);
    ASSERT_TRUE(SystemTimeToFileTime(&start, &f));
    // One day after the start of 1601: 86400 seconds times 10,000,000 units per second is
    // 864,000,000,000.
    EXPECT_EQ((static_cast<uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime), 864000000000ull);

    SYSTEMTIME leap = MakeSystemTime(2024, 2, 29, 23, 59, 59, 999);
    ASSERT_TRUE(SystemTimeToFileTime(&leap, &f));
    SYSTEMTIME back = {};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    // Days of the week count from Sunday as 0, so 4 is Thursday.
    EXPECT_EQ(back.wDayOfWeek, 4);
    EXPECT_EQ(back.wMilliseconds, 999);

    // Each entry breaks one limit: 29 February in a common year, a year before 1601, month 13,
    // hour 24 and millisecond 1000.
    const SYSTEMTIME bad[] = {
        MakeSystemTime(2023, 2, 29, 0, 0, 0, 0), MakeSystemTime(1600, 12, 31, 0, 0, 0, 0),
        MakeSystemTime(2024, 13, 1, 0, 0, 0, 0), MakeSystemTime(2024, 1, 1, 24, 0, 0, 0),
        MakeSystemTime(2024, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& t : bad)
        EXPECT_FALSE(SystemTimeToFileTime(&t, &f)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    // The low half comes first. The top bit of the high half makes the 64-bit count negative when
    // read as signed.
    FILETIME negative = {0, 0x80000000u};
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &back));
}

TEST(TimeFunctions, ZoneConversionsFollowTheZoneRulesOfTheDate)
{
    // POSIX offsets count westwards, so -1 is one hour ahead of UTC. Summer time adds another hour
    // from the last Sunday in March to the last Sunday in October: noon UTC becomes 13:00 in
    // January and 14:00 in July.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    SYSTEMTIME winter = MakeSystemTime(2024, 1, 15, 12, 0, 0, 250),
               summer = MakeSystemTime(2024, 7, 15, 12, 0, 0, 0), out = {};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &winter, &out));
    EXPECT_EQ(out.wHour, 13);
    EXPECT_EQ(out.wMilliseconds, 250);
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &summer, &out));
    EXPECT_EQ(out.wHour, 14);
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &out, &summer));
    EXPECT_EQ(summer.wHour, 12);

    TIME_ZONE_INFORMATION info = {};
    // The state depends on the day the test runs, so both are accepted. The bias is what must be
    // added to local time to get UTC, hence -60 minutes in this zone.
    const DWORD state = GetTimeZoneInformation(&info);
    EXPECT_EQ(info.Bias, -60);
    if (state == TIME_ZONE_ID_DAYLIGHT)
        EXPECT_EQ(info.DaylightBias, -60);
    else
        EXPECT_EQ(state, TIME_ZONE_ID_STANDARD);
}

TEST(TimeFunctions, ClockAndCounterAdvance)
{
    SYSTEMTIME utc = {};
    GetSystemTime(&utc);
    EXPECT_GE(utc.wYear, 2024);
    LONGLONG first = 0, second = 0, frequency = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // Two readings may fall into the same tick, so equal values are accepted.
    EXPECT_GE(second, first);
    EXPECT_EQ(frequency, 10000000);
}

} // namespace

// The clock's UTC calendar is our own arithmetic: it must be the C library's, field for field, on every
// kind of day (leap days, century years, before 1970 and far after 2038).
TEST(TimeFunctions, UtcCalendarIsTheCLibrarys)
{
    // Several are pairs around a boundary: 951782399 and 951782400 lie on either side of the start
    // of 29 February 2000, and 4107542399 and 4107542400 on either side of 1 March 2100, a year
    // without a leap day.
    std::vector<int64_t> seconds{0,          -1,           86399,       86400,        951782399,
                                 951782400,  951868800,    4107542399,  4107542400,   2147483647,
                                 2147483648, -11644473600, 32503680000, -62135596800, 910692730085};
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int64_t> any(-11644473600, 910692730085);
    // Each followed by a time of its own day or the next, then by its own again: the date of the day asked
    // last is remembered, and must never be another day's.
    for (int i = 0; i < 100000; ++i)
    {
        const int64_t value = any(random);
        // The added hour reaches the next day only if the value lies in the last hour of its day,
        // so both cases occur among the many random values.
        seconds.insert(seconds.end(), {value, value + 3600, value});
    }
    for (const int64_t value : seconds)
    {
        const time_t t = static_cast<time_t>(value);
        struct tm expected = {};
        ASSERT_NE(gmtime_r(&t, &expected), nullptr) << value;
        const struct tm ours = Vek::platform::UtcFields(value);
        ASSERT_EQ(std::tie(ours.tm_year, ours.tm_mon, ours.tm_mday, ours.tm_hour, ours.tm_min, ours.tm_sec,
                           ours.tm_wday, ours.tm_yday),
                  std::tie(expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour,
                           expected.tm_min, expected.tm_sec, expected.tm_wday, expected.tm_yday))
            << value;
        // The way back must give the same second. UtcSeconds takes the full year and months from
        // 1, while struct tm counts years from 1900 and months from 0: 951782400 has tm_year 100
        // and tm_mon 1, passed as 2000 and 2.
        ASSERT_EQ(Vek::platform::UtcSeconds(expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday,
                                            expected.tm_hour, expected.tm_min, expected.tm_sec),
                  value);
    }
}
