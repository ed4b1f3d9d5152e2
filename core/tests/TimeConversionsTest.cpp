/*
 * Checks conversions between SYSTEMTIME, a day number with seconds, GPS week and seconds, CVEKTime
 * and local time, along with alignment, differences and calendar queries. Every form has its own
 * mark for a missing time, and the conversions carry one over to the other: an all-zero
 * SYSTEMTIME, day 0 with -1 seconds, or GPS week 0. Tests whose results depend on the time zone
 * set TZ before they convert.
 */
#include "core/time/TimeConversions.h"
#include "core/tests/TimeTestHelpers.h"
#include "platform/win32/TimeFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <tuple>

namespace
{

// SYSTEMTIME consists of eight 16-bit fields without gaps, so comparing the bytes is the same as
// comparing the fields.
bool IsZero(const SYSTEMTIME& t)
{
    static const SYSTEMTIME zero = {};
    return std::memcmp(&t, &zero, sizeof t) == 0;
}

TEST(TimeConversions, SystemTimeAndMjdTime)
{
    const MjdTime leap = SystemTimeToMjdTime(MakeSystemTime(2024, 2, 29, 12, 0, 0, 250));
    // Day numbers are Modified Julian Dates, and 29 February 2024 is day 60369.
    EXPECT_EQ(leap.day, 60369);
    EXPECT_EQ(leap.padding, 0);
    EXPECT_EQ(leap.seconds, 43200.25);
    const MjdTime unset = SystemTimeToMjdTime(SYSTEMTIME{});
    // The seconds mark the missing time: -1 cannot be a time of day, while 0 would be midnight.
    EXPECT_EQ(unset.day, 0);
    EXPECT_EQ(unset.seconds, -1.0);

    // 86399.9996 s rounds to 86400.000 s at millisecond resolution. The carry must reach the date,
    // here from 29 February to Friday, 1 March, or the time would read 24:00.
    const SYSTEMTIME rolled = TimeToSystemTime(DaySeconds(60369, 86399.9996));
    EXPECT_EQ(rolled.wYear, 2024);
    EXPECT_EQ(rolled.wMonth, 3);
    EXPECT_EQ(rolled.wDay, 1);
    EXPECT_EQ(rolled.wDayOfWeek, 5);
    EXPECT_EQ(rolled.wHour + rolled.wMinute + rolled.wSecond + rolled.wMilliseconds, 0);
    // Day 0 counts as having no date, so the hour alone does not make a record.
    EXPECT_TRUE(IsZero(TimeToSystemTime(DaySeconds(0, 3600.0))));
    EXPECT_TRUE(IsZero(TimeToSystemTime(CVEKTime())));
    // Whole days in seconds beyond a day are carried into the date.
    const SYSTEMTIME carried = TimeToSystemTime(CVEKTime(2024, 1, 1, 0, 0, 3e6));
    // 3,000,000 s are 34 days and 62400 s, which leads from 1 January to 4 February at 17:20, a
    // Sunday.
    EXPECT_EQ(std::make_tuple(carried.wYear, carried.wMonth, carried.wDay, carried.wDayOfWeek, carried.wHour,
                              carried.wMinute, carried.wSecond),
              std::make_tuple(2024, 2, 4, 0, 17, 20, 0));
    // 1e13 s are more than 300,000 years, far beyond the 16-bit year of the record.
    EXPECT_TRUE(IsZero(TimeToSystemTime(DaySeconds(60000, 1e13))));
}

// A year the SYSTEMTIME cannot hold is no time, not the year modulo 65536.
TEST(TimeConversions, YearsBeyondTheRecordAreRefused)
{
    const ScopedEnvironment zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
    for (const int year : {65536, 70000, 2000000})
    {
        const CVEKTime time(year, 1, 1, 12, 0, 0.0);
        // The time itself is valid; it is the record's year that cannot hold it. The zone
        // conversions refuse the same years.
        ASSERT_TRUE(time.IsValid()) << year;
        EXPECT_TRUE(IsZero(TimeToSystemTime(time))) << year;
        EXPECT_FALSE(LocalToUtcTime(time).IsValid()) << year;
        EXPECT_FALSE(UtcToLocalTime(time).IsValid()) << year;
    }
    // 65535 is the largest 16-bit year and still has to pass.
    EXPECT_EQ(TimeToSystemTime(CVEKTime(65535, 12, 31, 0, 0, 0.0)).wYear, 65535);
}

TEST(TimeConversions, GpsConversionsApplyTheOffsetAndRejectMissingTimes)
{
    // Week 0 marks a missing GPS time even when the seconds look usable, and negative seconds do
    // the same in a later week.
    const MjdTime week0 = GpsTimeToMjdTime(GpsTime{0, 0, 1000.0}, 0.0);
    EXPECT_EQ(week0.day, 0);
    EXPECT_EQ(week0.seconds, -1.0);
    const MjdTime negative = GpsTimeToMjdTime(GpsTime{2000, 0, -1.0}, 0.0);
    EXPECT_EQ(negative.seconds, -1.0);

    // Week 2000 starts on day 58244. Taking the 18 s offset from second 10 gives -8 s, which is
    // 86392 s of the day before.
    const MjdTime utc = GpsTimeToMjdTime(GpsTime{2000, 0, 10.0}, 18.0);
    EXPECT_EQ(utc.day, 58243);
    EXPECT_EQ(utc.seconds, 86392.0);

    const GpsTime gps = TimeToGpsTime(CVEKTime(MjdTime{58243, 0, 86392.0}), 18.0);
    EXPECT_EQ(gps.week, 2000);
    EXPECT_EQ(gps.seconds, 10.0);
    EXPECT_EQ(TimeToGpsTime(DaySeconds(0, 5.0), 0.0).week, 0);

    const GpsTime fromSystem = SystemTimeToGpsTime(MakeSystemTime(2018, 5, 6, 0, 0, 1, 500), 18.0);
    // 6 May 2018 is the first day of week 2000, so 1.5 s of UTC plus the offset of 18 s makes 19.5
    // s.
    EXPECT_EQ(fromSystem.week, 2000);
    EXPECT_EQ(fromSystem.seconds, 19.5);
    EXPECT_EQ(SystemTimeToGpsTime(SYSTEMTIME{}, 18.0).week, 0);
}

TEST(TimeConversions, GpsWeekRollOverWindow)
{
    struct Case
    {
        const char* label;
        double approximateSow;
        double sow;
        int week;
        double expectedSow;
    };
    // The week moves only when the two times lie on opposite sides of a week change and both
    // within 900 s of it. An approximate 10 s with a message at 604790 s belongs to the week
    // before, 2299. The limits 900 and 603900 themselves do not count.
    const Case cases[] = {
        {"message still in the old week", 10.0, 604790.0, 2299, 604790.0},
        {"message already in the next week", 604795.0, 5.0, 2301, 5.0},
        {"900 s exactly does not move", 900.0, 604000.0, 2300, 604000.0},
        {"603900 s exactly does not move", 100.0, 603900.0, 2300, 603900.0},
        {"middle of the week", 300000.0, 300100.0, 2300, 300100.0},
    };
    for (const auto& c : cases)
    {
        CVEKTime approximate;
        approximate.SetGpsWeekSeconds(2300, c.approximateSow);
        const CVEKTime t = GpsWeekSecondsToTime(TimeToSystemTime(approximate), c.sow, false, 0.0);
        EXPECT_EQ(t.GetGpsTime().week, c.week) << c.label;
        EXPECT_EQ(t.GetGpsTime().seconds, c.expectedSow) << c.label;
    }
    CVEKTime approximate;
    approximate.SetGpsWeekSeconds(2300, 1000.0);
    // The flag has the offset taken off the message's seconds: 1018 - 18 = 1000.
    const CVEKTime shifted = GpsWeekSecondsToTime(TimeToSystemTime(approximate), 1018.0, true, 18.0);
    EXPECT_EQ(shifted.GetGpsTime().seconds, 1000.0);
}

TEST(TimeConversions, AlignSecondsToReferenceKeepsSecondsAndMilliseconds)
{
    const CVEKTime reference = DaySeconds(60000, 10 * 3600.0 + 59 * 60.0 + 50.0);
    CVEKTime t = DaySeconds(12345, 0 * 60.0 + 5.25); // minute 0, second 5.25
    // Day, hour and minute come from the reference, here 10:59, and only the second with its
    // fraction survives from the first argument. Its day 12345 and minute 0 have no effect.
    AlignSecondsToReference(t, reference);
    EXPECT_EQ(t, DaySeconds(60000, 10 * 3600.0 + 59 * 60.0 + 5.25));

    CVEKTime before = DaySeconds(1, 58 * 60.0 + 30.0);
    AlignSecondsToReference(before, reference);
    EXPECT_EQ(before, DaySeconds(60000, 10 * 3600.0 + 59 * 60.0 + 30.0));
}

TEST(TimeConversions, DaySystemTimeAlignment)
{
    SYSTEMTIME late = MakeSystemTime(2024, 3, 22, 23, 59, 0, 0);
    // The record takes the day that puts it closest to the reference. At 00:01 on the 21st, 23:59
    // on the 20th is two minutes away, and on the 21st almost a day.
    AlignSystemTimeDay(late, MakeSystemTime(2024, 3, 21, 0, 1, 0, 0));
    EXPECT_EQ(late.wDay, 20);
    EXPECT_EQ(late.wHour, 23);
}

TEST(TimeConversions, MidTimeDifferenceAndCalendarQueries)
{
    EXPECT_FALSE(MidTime(CVEKTime(), DaySeconds(60000, 0.0)).IsValid());
    // A missing time gives the difference 0, the same as for two equal times, so validity has to
    // be checked separately.
    EXPECT_EQ(AbsTimeDifference(CVEKTime(), DaySeconds(60000, 0.0)), 0.0);
    // The times are 1200 s apart across midnight. Half of that after 86000 s is 86600 s, or 200 s
    // into the next day.
    EXPECT_EQ(MidTime(DaySeconds(60000, 86000.0), DaySeconds(60001, 800.0)), DaySeconds(60001, 200.0));
    EXPECT_EQ(AbsTimeDifference(DaySeconds(60000, 86000.0), DaySeconds(60001, 800.0)), 1200.0);

    const CVEKTime noDate = DaySeconds(0, 100.0);
    EXPECT_TRUE(IsLeapYearOf(noDate));
    EXPECT_EQ(DaysInMonth(noDate), 0);
    EXPECT_FALSE(IsLeapYearOf(CVEKTime()));
    // 2100 is divisible by 100 but not by 400, so it is no leap year. The day of the year is 31 +
    // 10 = 41.
    const CVEKTime feb(2100, 2, 10, 0, 0, 0.0);
    EXPECT_EQ(DaysInMonth(feb), 28);
    EXPECT_FALSE(IsLeapYearOf(feb));
    EXPECT_EQ(DayOfYear(feb), 41);
    EXPECT_EQ(DaysInYear(feb), 365);
    EXPECT_EQ(SystemTimeDayOfYear(MakeSystemTime(2024, 12, 31, 0, 0, 0, 0)), 366);
    EXPECT_EQ(SystemTimeDayOfYear(SYSTEMTIME{}), 0);

    // Day 40587 is 1 January 1970. The comparison is strict, so the epoch itself is not after it.
    EXPECT_FALSE(IsAfterUnixEpoch(DaySeconds(40587, 0.0)));
    EXPECT_TRUE(IsAfterUnixEpoch(DaySeconds(40587, 0.001)));
    EXPECT_FALSE(IsAfterUnixEpoch(CVEKTime()));
}

TEST(TimeConversions, SystemTimeDifferenceCountsFrom1601)
{
    SYSTEMTIME out = MakeSystemTime(1, 1, 1, 1, 1, 1, 1);
    const SYSTEMTIME a = MakeSystemTime(2024, 3, 2, 10, 0, 0, 500),
                     b = MakeSystemTime(2024, 3, 1, 10, 0, 0, 0);
    // The difference is written as a date counted from 1 January 1601, the start of Windows file
    // times. One day and half a second therefore reads as 2 January with 500 ms.
    SystemTimeDifference(&out, &a, &b);
    EXPECT_EQ(out.wYear, 1601);
    EXPECT_EQ(out.wMonth, 1);
    EXPECT_EQ(out.wDay, 2);
    EXPECT_EQ(out.wMilliseconds, 500);
    SYSTEMTIME kept = MakeSystemTime(7, 7, 7, 7, 7, 7, 7);
    // A negative difference cannot be written as such a date, so the output record keeps its old
    // content.
    SystemTimeDifference(&kept, &b, &a);
    EXPECT_EQ(kept.wYear, 7);
}

TEST(TimeConversions, ElapsedSecondsHasTenMicrosecondResolutionAndNoOverflow)
{
    EXPECT_EQ(ElapsedSeconds(0, 10000000), 1.0);
    // A tick is 100 ns, so 123 ticks are 12.3 microseconds, which come out as 10.
    EXPECT_EQ(ElapsedSeconds(5, 5 + 123), 0.00001);
    // 200 days of counter ticks: the plain product by 100000 would overflow 64 bits.
    const int64_t ticks = 200LL * 86400 * 10000000;
    // The product would be 1.728e14 * 100000 = 1.728e19, while a signed 64-bit number ends near
    // 9.2e18.
    EXPECT_EQ(ElapsedSeconds(0, ticks), 200.0 * 86400);
    EXPECT_EQ(ElapsedSeconds(ticks, 0), -200.0 * 86400);
}

TEST(TimeConversions, CurrentUtcTimeIsTheSystemClockToTheMillisecond)
{
    // Between two readings of the calendar clock, on the same day as one of them (a midnight between
    // them may come once, never twice).
    for (int i = 0; i < 200; ++i)
    {
        SYSTEMTIME before, after;
        GetSystemTime(&before);
        const CVEKTime now = CurrentUtcTime();
        GetSystemTime(&after);
        const CVEKTime first(SystemTimeToMjdTime(before));
        const CVEKTime last(SystemTimeToMjdTime(after));
        // The time must lie between the two readings. Both bounds include equality, since all
        // three calls can fall into the same millisecond.
        ASSERT_GE(now - first, 0.0);
        ASSERT_GE(last - now, 0.0);
        ASSERT_TRUE(now.GetDay() == first.GetDay() || now.GetDay() == last.GetDay());
        const double milliseconds = now.GetSeconds() * 1000.0;
        // A finer fraction would leave a remainder here; the tolerance only absorbs the rounding
        // of the multiplication.
        ASSERT_NEAR(milliseconds, std::round(milliseconds), 1e-6);
    }
}

TEST(TimeConversions, ClockAndZoneConversions)
{
    const CVEKTime utc = CurrentUtcTime();
    CVEKTime reference;
    reference.SetUtcNow();
    EXPECT_LT(AbsTimeDifference(utc, reference), 5.0);
    SYSTEMTIME noon;
    CVEKTime noonTime;
    const double year = SystemNoonDecimalYear(&noon, &noonTime);
    EXPECT_EQ(noon.wHour, 12);
    EXPECT_EQ(noonTime.GetSeconds(), 43200.0);
    EXPECT_EQ(year, SystemDecimalYear());

    // From here on local time is US Eastern: five hours behind UTC in winter, and four from the
    // second Sunday in March to the first in November. So 12:00 UTC in January is 7:00, and 8:00
    // in July is 12:00 UTC.
    const ScopedEnvironment zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
    const CVEKTime winter(2024, 1, 15, 12, 0, 30.5);
    EXPECT_EQ(UtcToLocalTime(winter), CVEKTime(2024, 1, 15, 7, 0, 30.5));
    EXPECT_EQ(LocalToUtcTime(CVEKTime(2024, 7, 15, 8, 0, 0.0)), CVEKTime(2024, 7, 15, 12, 0, 0.0));
    EXPECT_FALSE(UtcToLocalTime(CVEKTime()).IsValid());
    const double offset = UtcOffsetHours();
    // The offset is that of the current date, so either value is right depending on when the test
    // runs.
    EXPECT_TRUE(offset == -5.0 || offset == -4.0) << offset;
    SYSTEMTIME out = MakeSystemTime(9, 9, 9, 9, 9, 9, 9);
    const SYSTEMTIME zero = {};
    UtcToLocalSystemTime(&out, &zero);
    // A missing time clears the output record; the nines put in before must not survive.
    EXPECT_TRUE(IsZero(out));
    const int64_t epoch = 0;
    const MjdTime local = TimeT64ToMjdTime(&epoch);
    // Time 0 is midnight UTC on day 40587. Five hours earlier it is 19:00 on day 40586.
    EXPECT_EQ(local.day, 40586);
    EXPECT_EQ(local.seconds, 19 * 3600.0);
}

} // namespace

// The date of the day converted last is remembered both ways; a run of days that comes back to an earlier
// one, across a month, a year and a leap day, gives every day its own date and its own day number.
TEST(TimeConversions, DaysAskedInTurnKeepTheirOwnDates)
{
    const struct
    {
        int32_t day;
        int year, month, date, weekday;
    } days[] = {{60369, 2024, 2, 29, 4},  {60370, 2024, 3, 1, 5}, {60369, 2024, 2, 29, 4},
                {60309, 2023, 12, 31, 0}, {60310, 2024, 1, 1, 1}, {60309, 2023, 12, 31, 0},
                {51544, 2000, 1, 1, 6},   {60369, 2024, 2, 29, 4}};
    for (const auto& expected : days)
    {
        SCOPED_TRACE(expected.day);
        // Each time of day is a whole number of milliseconds, so nothing is rounded away and the
        // way back can be compared exactly.
        for (const double seconds : {0.0, 43200.5, 86399.0})
        {
            const SYSTEMTIME fields = TimeToSystemTime(DaySeconds(expected.day, seconds));
            EXPECT_EQ(std::make_tuple(fields.wYear, fields.wMonth, fields.wDay, fields.wDayOfWeek),
                      std::make_tuple(expected.year, expected.month, expected.date, expected.weekday));
            const MjdTime back = SystemTimeToMjdTime(fields);
            EXPECT_EQ(back.day, expected.day);
            EXPECT_EQ(back.seconds, seconds);
        }
    }
}
