/*
 * Pins down the value type CVEKTime: a day number with the seconds of that day, from which the
 * GPS, Unix, calendar and text forms are derived. The tests build times with DaySeconds, a
 * constructor or a setter and read them back through the getters, often as exact doubles.
 * Arithmetic brings the seconds back into one day, while DaySeconds stores what it is given. Input
 * that cannot be represented ends as an invalid time, zero fields or an empty or "Invalid" text.
 * Some texts are compared with Boost's own output. The tests share no state.
 */
#include "core/time/VEKTime.h"
#include "core/archive/ArchiveFunctions.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "core/tests/TimeTestHelpers.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <tuple>
#include <vector>

namespace
{

// Looks at the first 16 bytes, so the record must be at least that long; anything behind them is
// not checked.
bool AllZero(const void* record)
{
    static const char zeros[16] = {};
    return std::memcmp(record, zeros, 16) == 0;
}

TEST(CVEKTime, DefaultTimeIsInvalidAndGivesNeutralValues)
{
    // A default time holds day 0 and -1.0 s, and the seconds are what mark it invalid. GetDay and
    // GetSeconds return these raw fields, while the converting getters give 0.
    const CVEKTime t;
    EXPECT_FALSE(t.IsValid());
    EXPECT_EQ(t.GetDay(), 0);
    EXPECT_EQ(t.GetSeconds(), -1.0);
    EXPECT_EQ(t.GetTotalSeconds(), 0.0);
    EXPECT_EQ(t.GetMjd(), 0.0);
    MjdTime mjd;
    // Filled with 0x55 first, so a field that GetMjdTime left unwritten would show up as non-zero.
    std::memset(&mjd, 0x55, sizeof mjd);
    t.GetMjdTime(mjd);
    EXPECT_TRUE(AllZero(&mjd));
    GpsTime gps;
    std::memset(&gps, 0x55, sizeof gps);
    t.GetGpsTime(gps);
    EXPECT_TRUE(AllZero(&gps));
    EXPECT_EQ(t.FormatTimeOfDay(3, ':'), "Invalid");
    EXPECT_EQ(t.FormatDaySeconds(3), "Invalid");
    // The order cannot be found by negating Compare: it gives -999 from the invalid side but a
    // plain 1 from the valid one.
    EXPECT_EQ(t.Compare(DaySeconds(60000, 0.0)), -999);
    EXPECT_EQ(DaySeconds(60000, 0.0).Compare(t), 1);
    EXPECT_EQ(t.GetDateTuple(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(t.GetDayOfYear(), 0);
    // The ISO text has no form for an invalid time. It gives the Unix epoch, so a reader of the
    // text cannot tell the two apart.
    EXPECT_EQ(t.ToIsoExtendedString(), "1970-01-01T00:00:00");
}

TEST(CVEKTime, ValidityIsSecondsAboveMinusOne)
{
    // The bound is strict and lies at -1, not at 0, so -0.5 s is still valid. NaN fails because
    // comparing with it gives false.
    EXPECT_TRUE(DaySeconds(5, -0.5).IsValid());
    EXPECT_FALSE(DaySeconds(5, -1.0).IsValid());
    EXPECT_FALSE(DaySeconds(5, std::numeric_limits<double>::quiet_NaN()).IsValid());
}

TEST(CVEKTime, GpsWeekAndSecondsConvert)
{
    CVEKTime t;
    t.SetGpsWeekSeconds(2000, 0.0);
    // The day is 7 * week + 44244, where 44244 is 1980-01-06, the start of week 0: 7 * 2000 +
    // 44244 = 58244.
    EXPECT_EQ(t.GetDay(), 58244);
    EXPECT_EQ(t.GetSeconds(), 0.0);
    EXPECT_EQ(t.GetDateTuple(), std::make_tuple(2018, 5, 6));
    const GpsTime gps = t.GetGpsTime();
    EXPECT_EQ(gps.week, 2000);
    EXPECT_EQ(gps.seconds, 0.0);

    // Week -6320 starts on day 7 * -6320 + 44244 = 4. -345601 s is -4 days and -1 s when cut
    // towards zero, which ends on day 0 with -1 s: exactly the fields of a default time.
    t.SetGpsTime(GpsTime{-6320, 0, -345601.0});
    EXPECT_EQ(t, CVEKTime());
    // Any other negative seconds of week stay negative and read as invalid.
    t.SetGpsWeekSeconds(100, -100000.0);
    // -100000 s splits into -1 day and -13600 s; flooring would have given -2 days and positive
    // seconds.
    EXPECT_EQ(t.GetDay(), 7 * 100 + 44244 - 1);
    EXPECT_EQ(t.GetSeconds(), -13600.0);
    EXPECT_FALSE(t.IsValid());
    // Before 1980-01-06 the C division gives week 0 and negative seconds of week.
    const GpsTime early = DaySeconds(44240, 100.0).GetGpsTime();
    // Day 44240 lies 4 days before week 0, and -4 / 7 is 0, so all 4 days go into the seconds.
    EXPECT_EQ(early.week, 0);
    EXPECT_EQ(early.seconds, -4 * 86400.0 + 100.0);
}

TEST(CVEKTime, UnixAndTotalSecondsFloorIntoDays)
{
    // The constructor from a single double takes Unix seconds. Day 40587 is 1970-01-01, so one
    // second earlier is day 40586 at 86399 s.
    const CVEKTime t(-1.0);
    EXPECT_EQ(t.GetDay(), 40586);
    EXPECT_EQ(t.GetSeconds(), 86399.0);
    CVEKTime total;
    // SetTotalSeconds returns the day it arrives at: 259205.5 s is day 3 with 5.5 s left.
    EXPECT_EQ(total.SetTotalSeconds(86400.0 * 3 + 5.5), 3);
    EXPECT_EQ(total.GetSeconds(), 5.5);
}

TEST(CVEKTime, ComparisonsUseTheSecondDifferenceButEqualityTheFields)
{
    // One instant written in two ways, as DaySeconds does not normalise. The ordering operators
    // use the difference, which is 0, so neither side is less. Equality looks at the fields and
    // finds them different, and Compare gives 1 as well. Testing for the same instant with ==
    // therefore needs both sides in normal form.
    const CVEKTime a = DaySeconds(1, 0.0);
    const CVEKTime b = DaySeconds(0, 86400.0);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a - b, 0.0);
    EXPECT_EQ(a.Compare(b), 1);
}

TEST(CVEKTime, ArithmeticBringsTheResultIntoNormalForm)
{
    struct Case
    {
        const char* label;
        CVEKTime start;
        double seconds;
        int32_t day;
        double secondsOfDay;
    };
    // The sum is floored into days. In the last row 10 - 259220 = -259210 s, which floors to -4
    // days and leaves 345600 - 259210 = 86390 s. The default time counts as -1 s of day 0, so
    // adding 0 s turns it into a valid time on day -1.
    const Case cases[] = {
        {"add 90000 s", DaySeconds(100, 0.0), 90000.0, 101, 3600.0},
        {"subtract 1 s", DaySeconds(100, 0.0), -1.0, 99, 86399.0},
        {"invalid time normalises like any other", CVEKTime(), 0.0, -1, 86399.0},
        {"several days back", DaySeconds(100, 10.0), -3 * 86400.0 - 20.0, 96, 86390.0},
    };
    for (const auto& c : cases)
    {
        const CVEKTime sum = c.start + c.seconds;
        EXPECT_EQ(sum.GetDay(), c.day) << c.label;
        EXPECT_EQ(sum.GetSeconds(), c.secondsOfDay) << c.label;
        CVEKTime compound = c.start;
        // Subtracting the negated amount must match operator+, and the -= expression itself must
        // yield the updated time.
        const CVEKTime copy = (compound -= -c.seconds);
        EXPECT_EQ(compound, sum) << c.label;
        EXPECT_EQ(copy, sum) << c.label;
    }
    CVEKTime hours = DaySeconds(100, 3600.0);
    hours.AddHours(-2);
    EXPECT_EQ(hours, DaySeconds(99, 82800.0));
    CVEKTime invalid;
    // Unlike += above, AddHours leaves an invalid time as it is and does not normalise it into a
    // valid one.
    invalid.AddHours(5);
    EXPECT_EQ(invalid, CVEKTime());
}

TEST(CVEKTime, CalendarFieldsAndYears)
{
    EXPECT_EQ(DateToMjd(2000, 1, 1), 51544);
    // January has 31 days and February 29, as 2000 is divisible by 400: 51544 + 60 = 51604.
    EXPECT_EQ(DateToMjd(2000, 3, 1), 51604);
    const CVEKTime leap(2024, 2, 29, 13, 14, 15.5);
    EXPECT_EQ(leap.GetDay(), 60369);
    EXPECT_EQ(leap.GetDayOfYear(), 60);
    EXPECT_EQ(leap.GetDaysInYear(), 366);
    EXPECT_EQ(leap.GetDaysInMonth(), 29);
    EXPECT_EQ(leap.GetDateTimeTuple(), std::make_tuple(2024, 2, 29, 13, 14, 15.5));
    int y, mo, d, wd, h, mi;
    double s;
    // Weekdays count from 0 for Sunday.
    leap.GetDateWeekdayTime(y, mo, d, wd, h, mi, s);
    EXPECT_EQ(wd, 4); // Thursday

    CVEKTime doy;
    // Days of the year count from 1, so 60 is 31 + 29, the last of February in a leap year.
    doy.SetDayOfYear(2024, 60, 13, 14, 15.5);
    EXPECT_EQ(doy, leap);

    // Half of 365 days is 182.5 days after 1 January: 182 whole days lead to 2 July and the rest
    // is 43200 s.
    CVEKTime half(2023, 0.5, false);
    EXPECT_EQ(half.GetDay(), DateToMjd(2023, 7, 2));
    EXPECT_EQ(half.GetSeconds(), 43200.0);
    int year = 0;
    double fraction = 0.0;
    half.GetYearFraction(year, fraction, false);
    EXPECT_EQ(year, 2023);
    EXPECT_DOUBLE_EQ(fraction, 0.5);
    EXPECT_DOUBLE_EQ(half.GetDecimalYear(), 2023.5);
    CVEKTime decimal;
    // 2024 has 366 days, so a quarter is 91.5 days after 1 January, which is noon on 1 April. The
    // -1 and +1 below cancel out.
    decimal.SetDecimalYear(2024.25);
    EXPECT_EQ(decimal.GetDay(), DateToMjd(2024, 4, 1) - 1 + 1);
    EXPECT_DOUBLE_EQ(decimal.GetSeconds(), 0.5 * 86400.0);
}

TEST(CVEKTime, MillisecondFieldsRollIntoTheNextDay)
{
    int y, mo, d, wd, h, mi, s, ms;
    // 86399.9996 s rounds to 86400.000, so the clock goes to zero and the date moves on, here past
    // the leap day to Friday 1 March.
    DaySeconds(60369, 86399.9996).GetDateTimeMs(y, mo, d, wd, h, mi, s, ms);
    EXPECT_EQ(std::make_tuple(y, mo, d, wd, h, mi, s, ms), std::make_tuple(2024, 3, 1, 5, 0, 0, 0, 0));
    DaySeconds(60369, 45296.7894).GetDateTimeMs(y, mo, d, wd, h, mi, s, ms);
    EXPECT_EQ(std::make_tuple(y, mo, d, wd, h, mi, s, ms), std::make_tuple(2024, 2, 29, 4, 12, 34, 56, 789));
    int us;
    // The microsecond split does not carry: .9999999 s gives 999999 and leaves second 56 alone.
    DaySeconds(60369, 45296.9999999).GetTimeOfDayUs(h, mi, s, us);
    EXPECT_EQ(std::make_tuple(h, mi, s, us), std::make_tuple(12, 34, 56, 999999));
}

// The fields of a time of day are its whole milliseconds taken apart, as the split in seconds that the texts
// use gives them: every millisecond of the first seconds, of the seconds around each hour and of the end of
// the day, halves of a millisecond, and values spread over the day.
TEST(CVEKTime, TimeOfDayFieldsAreThoseOfTheSplitInSeconds)
{
    std::vector<double> seconds;
    for (int ms = 0; ms < 3000; ++ms)
        seconds.push_back(ms * 0.001);
    // Runs up to hour 24 to reach the last two seconds of the day; the condition drops that hour's
    // offsets from 0 on, which would be 86400 s or more.
    for (int hour = 1; hour <= 24; ++hour)
        for (int ms = -2000; ms < 2000; ++ms)
            if (hour * 3600000 + ms < 86400000)
                seconds.push_back(hour * 3600.0 + ms * 0.001);
    for (int i = 0; i < 20000; ++i)
    {
        // fmod keeps the first value within the day. The second has no fmod: from i = 19991 on it
        // lies beyond 86400 s, and the check on the rounded value below skips it.
        seconds.push_back(std::fmod(i * 4.3219876543, 86400.0));
        seconds.push_back(std::floor(i * 4.3219876543) + 0.0005);
    }
    int y, mo, d, wd, h, mi, s, ms;
    for (const double value : seconds)
    {
        DaySeconds(60369, value).GetDateTimeMs(y, mo, d, wd, h, mi, s, ms);
        int hour, minute, second, millisecond;
        const double rounded = Vek::core::RoundedToMilliseconds(value);
        if (rounded >= 86400.0)
            continue; // rolls into the next day, as the test above shows
        Vek::core::MillisecondFields(rounded, hour, minute, second, millisecond);
        // 17 significant digits identify a double exactly, so a failing value can be typed back
        // in. ASSERT stops at the first failure among the many samples.
        ASSERT_EQ(std::make_tuple(h, mi, s, ms), std::make_tuple(hour, minute, second, millisecond))
            << std::setprecision(17) << value;
    }
}

TEST(CVEKTime, FormatTimeOfDay)
{
    struct Case
    {
        double seconds;
        int decimals;
        char separator;
        const char* expected;
    };
    // 3 decimals round to the millisecond, so 86399.9996 s wraps to midnight with no sign of the
    // day change. With 0, 1, 2 or 4 decimals the digits are cut: .96 gives .9. With 6 they round,
    // .1234567 to .123457, but do not carry into the next second. Negative counts act as 0 and 9
    // acts as 6. A separator of 0 leaves the colons out.
    const Case cases[] = {
        {86399.9996, 3, ':', "00:00:00.000"},
        {45296.789, 3, ':', "12:34:56.789"},
        {45296.789, 3, 0, "123456.789"},
        {45296.789, 3, '-', "12-34-56.789"},
        {45296.123456, 4, ':', "12:34:56.1234"},
        {45296.96, 1, ':', "12:34:56.9"},
        {45296.996, 2, ':', "12:34:56.99"},
        {45296.5, 0, ':', "12:34:56"},
        {45296.5, -2, ':', "12:34:56"},
        {45296.1234567, 6, ':', "12:34:56.123457"},
        {45296.1234567, 9, ':', "12:34:56.123457"},
        {86399.9999999, 6, ':', "23:59:59.999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaySeconds(60000, c.seconds).FormatTimeOfDay(c.decimals, c.separator), c.expected)
            << c.seconds << " " << c.decimals;
    EXPECT_EQ(DaySeconds(59000, 43200.0).FormatDaySeconds(3), "59000 43200.000");
    // The day is padded with zeros to five digits, and 3.25 s with one decimal gives 3.2, not 3.3.
    EXPECT_EQ(DaySeconds(7, 3.25).FormatDaySeconds(1), "00007 003.2");
}

TEST(CVEKTime, BoostTexts)
{
    // The fraction shows six digits but holds whole milliseconds, so 1.9 ms is written as .001000.
    EXPECT_EQ(DaySeconds(40587, 0.0019).ToIsoExtendedString(), "1970-01-01T00:00:00.001000");
    const CVEKTime t(2024, 3, 21, 14, 5, 9.25);
    EXPECT_EQ(t.ToSimpleString(), "2024-Mar-21 14:05:09.250000");
    EXPECT_EQ(t.ToIsoString(), "20240321T140509.250000");
    EXPECT_EQ(t.ToIsoExtendedString(), "2024-03-21T14:05:09.250000");
    EXPECT_EQ(t.TimeOfDayToSimpleString(), "14:05:09.250000");
    EXPECT_EQ(t.Format("%d/%m/%Y"), "21/03/2024");
    // 2040 lies more than 2^31 s after 1970, so a conversion through 32-bit Unix time would fail
    // here. A zero fraction is left out of the text.
    EXPECT_EQ(CVEKTime(2040, 1, 1, 0, 0, 0.0).ToIsoString(), "20400101T000000");
}

// The log formats its date on every line without the date library; every other conversion, and a time the
// library cannot hold, still goes through it, so each text is the one the library writes.
TEST(CVEKTime, FormatWritesWhatTheDateLibraryWrites)
{
    const CVEKTime times[] = {
        CVEKTime(2024, 3, 21, 14, 5, 9.25),
        DaySeconds(60000, 86399.9999996), // rounds to the next day's midnight
        DaySeconds(60000, -0.5),          // seconds before the day's start
        CVEKTime(1400, 1, 1, 0, 0, 0.0),
        CVEKTime(1399, 12, 31, 23, 59, 0.0), // before the library's calendar
        CVEKTime(9999, 12, 31, 23, 59, 59.0),
        CVEKTime(10000, 1, 1, 0, 0, 0.0),
        CVEKTime(),
        DaySeconds(60000, std::numeric_limits<double>::quiet_NaN()),
    };
    // The lone %, the %% and the empty format are the edge cases: whatever the library's facet
    // makes of them, Format has to give the same.
    const char* const formats[] = {
        "%d/%m/%Y", "%Y-%m-%d %H:%M", "day %d", "%H%M", "%d %b %Y", "%S", "%%", "%", ""};
    for (const CVEKTime& t : times)
        for (const char* format : formats)
        {
            std::ostringstream library;
            // The locale owns the facet and deletes it with its last copy, so this new needs no
            // delete.
            library.imbue(std::locale(std::locale::classic(), new boost::posix_time::time_facet(format)));
            library << t.ToPtime();
            EXPECT_EQ(t.Format(format), library.str()) << t.ToIsoExtendedString() << " " << format;
        }
    // Day 60000 is 25 February 2023; the seconds round up to a full day, so date and clock both
    // show the next midnight.
    EXPECT_EQ(DaySeconds(60000, 86399.9999996).Format("%d/%m/%Y %H:%M"), "26/02/2023 00:00");
}

TEST(CVEKTime, TextConstructorReadsTheThreeForms)
{
    struct Case
    {
        const char* text;
        int32_t day;
        double seconds;
    };
    // 14:05:09 is 14 * 3600 + 5 * 60 + 9 = 50709 s. The month may be a number or a short English
    // name, and a date alone gives 0 s.
    const Case cases[] = {
        {"2024-03-21 14:05:09.25", DateToMjd(2024, 3, 21), 50709.25},
        {"2024/Mar/21 14:05:09", DateToMjd(2024, 3, 21), 50709.0},
        {"2024-03-21T14:05:09.000001", DateToMjd(2024, 3, 21), 50709.000001},
        {"20240321T140509.5", DateToMjd(2024, 3, 21), 50709.5},
        {"2024-02-29", DateToMjd(2024, 2, 29), 0.0},
    };
    for (const auto& c : cases)
    {
        const CVEKTime t{std::string(c.text)};
        EXPECT_EQ(t.GetDay(), c.day) << c.text;
        EXPECT_EQ(t.GetSeconds(), c.seconds) << c.text;
    }
    // 2023 is not a leap year. Boost's error for a bad day of the month derives from
    // std::out_of_range.
    EXPECT_THROW(CVEKTime(std::string("2023-02-29")), std::out_of_range);
    EXPECT_THROW(CVEKTime(std::string("not-a-date-time")), std::exception);
    // Characters no accepted form holds are refused before they reach the date library's number
    // conversion, which overflows on some of them.
    EXPECT_THROW(CVEKTime(std::string("20!24035")), boost::bad_lexical_cast);
    // The literal is split because a hex escape would otherwise run on into the digits behind it.
    EXPECT_THROW(CVEKTime(std::string("20\xff"
                                      "24035")),
                 boost::bad_lexical_cast);
    // Each character here occurs in an accepted form; it is the second space with more digits
    // behind it that fits none of them.
    EXPECT_THROW(CVEKTime(std::string("2024-03-21 14:05:21 14095.25")), boost::bad_lexical_cast);
}

TEST(CVEKTime, AlignDayPlacesATimeOfDayNearTheReference)
{
    // A time of day alone sits on day 0. On day 59999, 23:59 is 120 s before the reference at
    // 00:01; on day 60000 it would be 86280 s after it. AlignDay returns the number of days it
    // moved.
    CVEKTime late(23, 59, 0.0);
    EXPECT_EQ(late.AlignDay(CVEKTime(MjdTime{60000, 0, 60.0})), 59999);
    EXPECT_EQ(late.GetDay(), 59999);

    // Exactly half a day away still counts as near, so nothing moves.
    CVEKTime midnight = DaySeconds(60000, 0.0);
    EXPECT_EQ(midnight.AlignDay(DaySeconds(60000, 43200.0)), 0);
    EXPECT_EQ(midnight.GetDay(), 60000);

    CVEKTime far = DaySeconds(10, 100.0);
    EXPECT_EQ(far.AlignDay(DaySeconds(60000, 0.0)), 59990);
    EXPECT_EQ(far.GetDay(), 60000);

    // The result is the offset from the reference day: 23:00 lies nearest to 00:01:40 on the
    // evening before, hence -1.
    CVEKTime near;
    EXPECT_EQ(near.SetTimeOfDayNear(DaySeconds(60000, 100.0), 23, 0, 0.0), -1);
    EXPECT_EQ(near, DaySeconds(59999, 82800.0));

    // A time that no number of days can bring near stays where it is.
    CVEKTime endless = DaySeconds(5, std::numeric_limits<double>::infinity());
    EXPECT_EQ(endless.AlignDay(DaySeconds(60000, 0.0)), 0);
    EXPECT_EQ(endless.GetDay(), 5);
}

TEST(CVEKTime, AlignGpsWeekMovesByWholeWeeks)
{
    CVEKTime t;
    // Week 2100 at 10 s is 20 s after week 2099 at 604790 s: already near, it stays.
    t.SetGpsWeekSeconds(2100, 10.0);
    EXPECT_EQ(t.AlignGpsWeek(GpsTime{2099, 0, 604790.0}), 0);
    EXPECT_EQ(t.GetGpsTime().week, 2100);
    // The distance is now one week and 20 s, so one step back brings it near. The seconds of the
    // week stay untouched.
    t.SetGpsWeekSeconds(2101, 10.0);
    EXPECT_EQ(t.AlignGpsWeek(GpsTime{2099, 0, 604790.0}), -1);
    EXPECT_EQ(t.GetGpsTime().week, 2100);
    EXPECT_EQ(t.GetGpsTime().seconds, 10.0);

    t.SetGpsWeekSeconds(2100, 10.0);
    // 302410 - 10 = 302400 s is exactly half a week and still counts as near.
    EXPECT_EQ(t.AlignGpsWeek(GpsTime{2100, 0, 302410.0}), 0);

    // A week number sent in ten bits starts again at 0 after 1023. Week 6 near week 1030 is one
    // such round short, so 1024 weeks are added.
    CVEKTime reference;
    reference.SetGpsWeekSeconds(1030, 5.0);
    t.SetGpsWeekSeconds(6, 7.0);
    EXPECT_EQ(t.AlignGpsWeek(reference), 1024);
    EXPECT_EQ(t.GetGpsTime().week, 1030);
}

TEST(CVEKTime, ValuesBeyondTheDayRangeGiveTheInvalidTime)
{
    // Being constexpr, these can be used in the lambdas below without a capture.
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* label;
        std::function<void(CVEKTime&)> set;
    };
    // The rows go out of range at different steps: 1e15 s is about 1.2e10 days against a limit of
    // 2147483647, INT_MAX weeks overflow when multiplied by 7, and tm_year counts from 1900, which
    // cannot be added to INT_MAX.
    const Case cases[] = {
        {"plus 1e15 s",
         [](CVEKTime& t)
         {
             t = CVEKTime(MjdTime{60000, 0, 0.0});
             t += 1e15;
         }},
        {"plus infinity",
         [](CVEKTime& t)
         {
             t = CVEKTime(MjdTime{60000, 0, 0.0});
             t += inf;
         }},
        {"last day plus a day",
         [](CVEKTime& t)
         {
             t = DaySeconds(std::numeric_limits<int32_t>::max(), 0.0);
             t += 86400.0;
         }},
        {"first day minus a second",
         [](CVEKTime& t)
         {
             t = DaySeconds(std::numeric_limits<int32_t>::min(), 0.0);
             t -= 1.0;
         }},
        {"hours on the last day",
         [](CVEKTime& t)
         {
             t = DaySeconds(std::numeric_limits<int32_t>::max(), 0.0);
             t.AddHours(48);
         }},
        {"unix 1e20", [](CVEKTime& t) { t.SetUnixTime(1e20); }},
        {"unix NaN", [](CVEKTime& t) { t.SetUnixTime(std::nan("")); }},
        {"gps week INT_MAX", [](CVEKTime& t) { t.SetGpsWeekSeconds(intMax, 0.0); }},
        {"gps seconds 1e300", [](CVEKTime& t) { t.SetGpsWeekSeconds(2000, 1e300); }},
        {"total seconds 1e300", [](CVEKTime& t) { t.SetTotalSeconds(1e300); }},
        {"year fraction 1e12", [](CVEKTime& t) { t.SetYearFraction(2000, 1e12, false); }},
        {"decimal year 1e300", [](CVEKTime& t) { t.SetDecimalYear(1e300); }},
        {"decimal year -1e10", [](CVEKTime& t) { t.SetDecimalYear(-1e10); }},
        {"decimal year NaN", [](CVEKTime& t) { t.SetDecimalYear(std::nan("")); }},
        {"day of year INT_MAX", [](CVEKTime& t) { t.SetDayOfYear(2000, intMax, 0, 0, 0.0); }},
        {"year INT_MAX", [](CVEKTime& t) { t.SetDateSeconds(intMax, 1, 1, 0.0); }},
        {"month INT_MAX", [](CVEKTime& t) { t.SetDateSeconds(2000, intMax, 1, 0.0); }},
        {"tm_year INT_MAX",
         [](CVEKTime& t)
         {
             struct tm fields = {};
             fields.tm_year = intMax;
             fields.tm_mday = 1;
             t.SetTm(fields);
         }},
    };
    for (const auto& c : cases)
    {
        // Starts from a valid time, so a setter that ignores bad input and keeps the old value
        // fails the check.
        CVEKTime t(2024, 1, 1, 0, 0, 0.0);
        c.set(t);
        EXPECT_FALSE(t.IsValid()) << c.label << ": day " << t.GetDay() << " seconds " << t.GetSeconds();
    }
    // The edges themselves stay valid.
    CVEKTime last = DaySeconds(std::numeric_limits<int32_t>::max(), 0.0);
    last += 86399.0;
    EXPECT_EQ(last.GetDay(), std::numeric_limits<int32_t>::max());
    CVEKTime year;
    year.SetDecimalYear(2024.5);
    EXPECT_TRUE(year.IsValid());
}

TEST(CVEKTime, FieldsOfValuesThatCannotBeSplitAreThoseOfTheInvalidTime)
{
    // Seconds beyond a day are not in normal form but still split; seconds whose hours do not fit an int,
    // and days without a calendar date, give what an invalid time gives.
    const CVEKTime longDay(2024, 1, 1, 0, 0, 3e6);
    EXPECT_EQ(longDay.FormatTimeOfDay(3, ':'), "833:20:00.000");
    EXPECT_EQ(longDay.FormatTimeOfDay(6, ':'), "833:20:00.000000");
    int y, mo, d, wd, h, mi, s, ms;
    longDay.GetDateTimeMs(y, mo, d, wd, h, mi, s, ms);
    EXPECT_EQ(std::make_tuple(y, mo, d, wd, h, mi, s, ms), std::make_tuple(2024, 2, 4, 0, 17, 20, 0, 0));

    const double inf = std::numeric_limits<double>::infinity();
    // 1e13 s is about 2.8e9 hours, just more than an int holds.
    for (const double seconds : {1e13, 1e300, inf})
    {
        SCOPED_TRACE(seconds);
        const CVEKTime t = DaySeconds(60000, seconds);
        double second = 1.0;
        t.GetTimeOfDay(h, mi, second);
        EXPECT_EQ(std::make_tuple(h, mi, second), std::make_tuple(0, 0, 0.0));
        t.GetDateTimeMs(y, mo, d, wd, h, mi, s, ms);
        EXPECT_EQ(std::make_tuple(y, mo, d, wd, h, mi, s, ms), std::make_tuple(0, 0, 0, 0, 0, 0, 0, 0));
        EXPECT_EQ(t.FormatTimeOfDay(3, ':'), "Invalid");
        EXPECT_EQ(t.FormatTimeOfDay(6, ':'), "Invalid");
    }
    // 1e13 s is not among these: it is about 116 million days, and the day it leads to still lies
    // inside the calendar.
    for (const double seconds : {1e300, inf})
    {
        SCOPED_TRACE(seconds);
        const CVEKTime t = DaySeconds(60000, seconds);
        EXPECT_TRUE(t.ToPtime().is_not_a_date_time());
        EXPECT_EQ(t.ToIsoExtendedString(), "");
        EXPECT_EQ(t.ToSimpleString(), "");
        EXPECT_EQ(t.TimeOfDayToSimpleString(), "");
    }
    // The two middle values are the days just outside the calendar on either side.
    for (const int32_t day :
         {std::numeric_limits<int32_t>::min(), -678882, 1073062943, std::numeric_limits<int32_t>::max()})
    {
        SCOPED_TRACE(day);
        const CVEKTime t = DaySeconds(day, 0.0);
        EXPECT_EQ(t.GetDayOfYear(), 0);
        EXPECT_EQ(t.GetDaysInMonth(), 0);
        EXPECT_EQ(t.GetDecimalYear(), 0.0);
        EXPECT_EQ(t.GetDateTuple(), std::make_tuple(0, 0, 0));
        EXPECT_EQ(t.ToIsoString(), "");
    }
    // The last day of the calendar converts exactly, and the next day would wrap.
    const CVEKTime lastDay = DaySeconds(1073062942, 0.0);
    EXPECT_EQ(DateToMjd(std::get<0>(lastDay.GetDateTuple()), std::get<1>(lastDay.GetDateTuple()),
                        std::get<2>(lastDay.GetDateTuple())),
              1073062942);
    const CVEKTime firstDay = DaySeconds(-678881, 0.0);
    EXPECT_EQ(firstDay.GetDateTuple(), std::make_tuple(0, 3, 1));
    EXPECT_EQ(firstDay.ToIsoExtendedString(), "0000-03-01T00:00:00");
}

// A day or date outside the calendar is refused, never turned into another, valid-looking date.
TEST(CVEKTime, DaysAndDatesOutsideTheCalendarAreRefused)
{
    const int32_t days[] = {-678882, 1073062943, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    for (const int32_t day : days)
    {
        // Preset to 1, so the zeros must have been written by MjdToDate.
        int y = 1, mo = 1, d = 1;
        MjdToDate(day, y, mo, d);
        EXPECT_EQ(std::make_tuple(y, mo, d), std::make_tuple(0, 0, 0)) << "day " << day;
    }
    struct Date
    {
        int year, month, day;
    };
    // 2939805-06-06 is the day right after the last calendar day, so it tests the upper limit
    // exactly. Year -1 lies before the first day, 0000-03-01.
    const Date dates[] = {
        {6000000, 1, 1}, {2939805, 6, 6}, {-1, 6, 1}, {std::numeric_limits<int>::max(), 1, 1}};
    for (const Date& date : dates)
        EXPECT_EQ(DateToMjd(date.year, date.month, date.day), VekTimeConstants::NoCalendarMjd)
            << date.year << "-" << date.month << "-" << date.day;
    // The edges convert both ways.
    for (const int32_t day : {VekTimeConstants::FirstCalendarMjd, VekTimeConstants::LastCalendarMjd})
    {
        int y = 0, mo = 0, d = 0;
        MjdToDate(day, y, mo, d);
        EXPECT_EQ(DateToMjd(y, mo, d), day);
    }
}

TEST(CVEKTime, TextsHoldForEveryYear)
{
    struct Case
    {
        int year, month, day;
        double seconds;
        const char* simple;
        const char* iso;
        const char* extended;
    };
    const Case cases[] = {
        {1066, 10, 14, 43200.5, "1066-Oct-14 12:00:00.500000", "10661014T120000.500000",
         "1066-10-14T12:00:00.500000"},
        {999, 12, 31, 86399.0, "0999-Dec-31 23:59:59", "09991231T235959", "0999-12-31T23:59:59"},
        {1399, 12, 31, 0.25, "1399-Dec-31 00:00:00.250000", "13991231T000000.250000",
         "1399-12-31T00:00:00.250000"},
        {9999, 12, 31, 86399.999, "9999-Dec-31 23:59:59.999000", "99991231T235959.999000",
         "9999-12-31T23:59:59.999000"},
        {10000, 1, 1, 0.0, "10000-Jan-01 00:00:00", "100000101T000000", "10000-01-01T00:00:00"},
        {123456, 7, 8, 3723.0, "123456-Jul-08 01:02:03", "1234560708T010203", "123456-07-08T01:02:03"},
    };
    for (const auto& c : cases)
    {
        const CVEKTime t(c.year, c.month, c.day, 0, 0, c.seconds);
        EXPECT_EQ(t.ToSimpleString(), c.simple);
        EXPECT_EQ(t.ToIsoString(), c.iso);
        EXPECT_EQ(t.ToIsoExtendedString(), c.extended);
        // Boost's dates run from 1400 to 9999. Outside them ToPtime gives no date, yet the texts
        // above still have to be right, so they cannot depend on it.
        EXPECT_EQ(t.ToPtime().is_not_a_date_time(), c.year < 1400 || c.year > 9999) << c.year;
    }
}

TEST(CVEKTime, IsoTextsWithMillisecondsReadBackUnchanged)
{
    // The millisecond is cut after rounding to the microsecond: a day and seconds whose sum lies a hair
    // below a millisecond keep it.
    EXPECT_EQ(DaySeconds(42174, 52600.809).ToIsoExtendedString(), "1974-05-07T14:36:40.809000");
    // The milliseconds start at 1 because a zero fraction is not written, so a text ending in
    // .000000 would not come back the same.
    for (const char* date : {"1812-03-04T", "1970-01-01T", "2004-07-21T", "2100-12-31T"})
        for (const char* clock : {"00:00:00", "10:24:43", "23:59:59"})
            for (int ms = 1; ms < 1000; ++ms)
            {
                char text[40];
                std::snprintf(text, sizeof text, "%s%s.%03d000", date, clock, ms);
                ASSERT_EQ(CVEKTime(std::string(text)).ToIsoExtendedString(), text);
            }
}

TEST(CVEKTime, TruncateSeconds)
{
    CVEKTime t = DaySeconds(1, 125.75);
    // A step of 0 drops just the fraction; a step of 60 goes down to a multiple of 60, from 125 to
    // 120.
    t.TruncateSeconds(0);
    EXPECT_EQ(t.GetSeconds(), 125.0);
    t.TruncateSeconds(60);
    EXPECT_EQ(t.GetSeconds(), 120.0);
}

TEST(CVEKTime, ArchiveImageIsVersionDayAndSeconds)
{
    const CVEKTime t = DaySeconds(60369, 0.1);
    Vek::byte_vector bytes;
    Vek::serialize_to_bytes(bytes, t, 0);
    // The image is 16 bytes: the version, low byte first, then the day and the seconds as they lie
    // in memory. Changing a width or the order would make stored archives unreadable.
    Vek::byte_vector expected = {1, 0, 0, 0};
    const int32_t day = 60369;
    const double seconds = 0.1;
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&day),
                    reinterpret_cast<const uint8_t*>(&day) + 4);
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&seconds),
                    reinterpret_cast<const uint8_t*>(&seconds) + 8);
    EXPECT_EQ(bytes, expected);

    CVEKTime back;
    Vek::deserialize_from_bytes(back, bytes);
    EXPECT_EQ(back, t);

    // Changes the version to 2. It has to be checked before day and seconds are stored, because
    // the target must keep its old value when reading fails.
    bytes[0] = 2;
    CVEKTime kept = DaySeconds(3, 4.0);
    try
    {
        Vek::deserialize_from_bytes(kept, bytes);
        FAIL() << "version 2 was accepted";
    }
    catch (const Vek::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_STREQ(e.what(), "Vek archive exception: VekTime - code: \"7\"");
    }
    EXPECT_EQ(kept, DaySeconds(3, 4.0));
}

TEST(CVEKTime, ClockReadingsAreTodayInUtc)
{
    CVEKTime now;
    now.SetUtcNow();
    ASSERT_TRUE(now.IsValid());
    const CVEKTime fromUnix(static_cast<double>(time(nullptr)));
    // Two readings of the clock, one of them in whole seconds, so they are compared with some
    // slack.
    EXPECT_LT(std::abs(now - fromUnix), 5.0);
    EXPECT_EQ(UtcTodayNoon().GetSeconds(), 43200.0);
    int year, month, day;
    now.GetDate(year, month, day);
    EXPECT_EQ(CurrentYear(), year);
    EXPECT_EQ(static_cast<int>(CurrentDecimalYear()), year);
    CVEKTime local;
    local.SetLocalNow();
    // Time zones lie at most 14 hours from UTC, so this limit holds wherever the test runs.
    EXPECT_LT(std::abs(local - now), 26 * 3600.0);
}

} // namespace
