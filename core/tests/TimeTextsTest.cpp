/*
 * Checks the texts built from the time type and from SYSTEMTIME: fixed formats, locale formats and
 * the current clock. S turns each CString into a std::string that gtest can compare and print.
 * Where a result depends on the locale or time zone, a ScopedEnvironment object sets LC_ALL or TZ
 * first and must stay alive until the last call of the test. A default-constructed time is
 * expected to give the text "Invalid".
 */
#include "core/time/TimeTexts.h"
#include "core/tests/TimeTestHelpers.h"
#include "core/time/TimeConversions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string S(const CString& text)
{
    return text.str();
}

TEST(TimeTexts, TimeOfDayTextIsTheTimeTypesText)
{
    // Several values sit at rounding edges. 86399.9996 becomes 24 hours when rounded to three
    // decimals, and 3599.99949 stays below the hour at three decimals but reaches it at two.
    const double seconds[] = {0.0, 45296.789, 86399.9996, 45296.123456, 45296.96, 3599.99949, 86399.9999999};
    for (const double s : seconds)
        for (int decimals = -1; decimals <= 8; ++decimals)
            for (const char separator : {'\0', ':', '-'})
            {
                const CVEKTime t = DaySeconds(60000, s);
                EXPECT_EQ(S(TimeOfDayText(t, decimals, separator)), t.FormatTimeOfDay(decimals, separator))
                    << s << " " << decimals;
            }
    EXPECT_EQ(S(TimeOfDayText(CVEKTime(), 3, ':')), "Invalid");
}

TEST(TimeTexts, FixedFormatsOfATime)
{
    // This is 0.4 ms before midnight on a leap day, so rounding has to cross the day and the
    // month. DateTimeText rounds the time to 00:00:00.000 but keeps 29 February, while the compact
    // form moves on to 1 March.
    const CVEKTime leapEnd(2024, 2, 29, 23, 59, 59.9996);
    struct Case
    {
        const char* label;
        CString text;
        const char* expected;
    };
    const Case cases[] = {
        {"date does not advance with the rounding", DateTimeText(leapEnd, 3, ':'), "2024-02-29 00:00:00.000"},
        {"date and time", DateTimeText(CVEKTime(2024, 3, 21, 14, 5, 9.5), 1, 0), "2024-03-21 140509.5"},
        {"compact advances", CompactDateTimeText(leapEnd, true, true), "20240301000000"},
        {"compact date", CompactDateTimeText(leapEnd, true, false), "20240301"},
        {"compact time", CompactDateTimeText(CVEKTime(2024, 3, 21, 14, 5, 9.4), false, true), "140509"},
        {"compact neither", CompactDateTimeText(leapEnd, false, false), "Invalid"},
        {"day seconds", DaySecondsText(DaySeconds(59000, 43200.0), 3), "59000 43200.000"},
        {"invalid date time", DateTimeText(CVEKTime(), 3, ':'), "Invalid"},
        {"invalid day seconds", DaySecondsText(CVEKTime(), 3), "Invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.text), c.expected) << c.label;
}

TEST(TimeTexts, FormatTimeNeedsATimeAfter1970)
{
    // Fixes the zone to UTC, so the expected clock time does not depend on the machine that runs
    // the test.
    const ScopedEnvironment zone("TZ", "UTC0");
    EXPECT_EQ(S(FormatTime(CVEKTime(2024, 3, 21, 14, 5, 9.0), "%Y-%m-%d %H:%M:%S")), "2024-03-21 14:05:09");
    // Day 40587 is 1970-01-01 in Modified Julian Days, so this is Unix second 0. The start itself
    // is already refused, not just the times before it.
    EXPECT_EQ(S(FormatTime(DaySeconds(40587, 0.0), "%Y")), "Invalid");
    EXPECT_EQ(S(FormatTime(CVEKTime(), "%Y")), "Invalid");
    // A result of 130 characters comes back as an empty text, neither cut short nor "Invalid".
    EXPECT_EQ(S(FormatTime(CVEKTime(2024, 3, 21, 14, 5, 9.0), std::string(130, 'x').c_str())), "");
    EXPECT_EQ(S(DateTimeTextWithFlags(CVEKTime(), DATE_SHORTDATE, 0)), "Invalid");
}

TEST(TimeTexts, LocaleTextsOfATime)
{
    const ScopedEnvironment c("LC_ALL", "C");
    // Day and month are different single digits, so a swapped order or a missing leading zero
    // would show in the texts.
    const CVEKTime t(2024, 3, 5, 14, 5, 9.0);
    EXPECT_EQ(S(DateTextWithFormat(t, "yyyy-MM-dd")), "2024-03-05");
    EXPECT_EQ(S(TimeTextWithFormat(t, "HH'h'mm")), "14h05");
    EXPECT_EQ(S(DateTextWithFlags(t, DATE_SHORTDATE)), "05/03/2024");
    EXPECT_EQ(S(TimeTextWithFlags(t, TIME_NOSECONDS)), "14:05");
    EXPECT_EQ(S(DateTimeTextWithFlags(t, DATE_SHORTDATE, 0)), "05/03/2024 14:05:09");
    EXPECT_EQ(S(DateTextWithFlags(CVEKTime(), DATE_SHORTDATE)), "Invalid");
    // These calls return the pattern, not a formatted time; true asks for the one without seconds.
    EXPECT_EQ(S(LocaleTimeFormat(false)), "HH:mm:ss");
    EXPECT_EQ(S(LocaleTimeFormat(true)), "HH:mm");
    EXPECT_EQ(S(LocaleShortDateFormat()), "dd/MM/yyyy");
}

TEST(TimeTexts, SystemTimeFixedTexts)
{
    const SYSTEMTIME t = MakeSystemTime(2024, 3, 21, 12, 34, 56, 789);
    struct Case
    {
        const char* label;
        CString text;
        const char* expected;
    };
    // Fewer decimals cut the time of day: 789 ms gives .78 and .7. The day-seconds text rounds
    // instead, so 45296.789 becomes 45296.79. For IsoDateTimeText the second argument selects date
    // and time (0), date (1) or time (2), and other values give an empty text; the last argument
    // is the zone in hours, which the date form leaves out.
    const Case cases[] = {
        {"5 decimals", SystemTimeOfDayText(t, 5, ':'), "12:34:56.78900"},
        {"3 decimals", SystemTimeOfDayText(t, 3, ':'), "12:34:56.789"},
        {"2 decimals", SystemTimeOfDayText(t, 2, '-'), "12-34-56.78"},
        {"1 decimal", SystemTimeOfDayText(t, 1, 0), "123456.7"},
        {"no decimals", SystemTimeOfDayText(t, 0, ':'), "12:34:56"},
        {"year 0", SystemTimeOfDayText(MakeSystemTime(0, 3, 21, 1, 2, 3, 0), 3, ':'), "Invalid"},
        {"day seconds", SystemTimeDaySecondsText(t, 2), "60390 45296.79"},
        {"date time", SystemTimeDateTimeText(t, 3, ':'), "2024-03-21 12:34:56.789"},
        {"iso", IsoDateTimeText(MakeSystemTime(2024, 3, 21, 14, 5, 9, 123), 0, 1),
         "2024-03-21T14:05:09.123+01:00"},
        {"iso date", IsoDateTimeText(t, 1, -3), "2024-03-21"},
        {"iso time", IsoDateTimeText(t, 2, -3), "12:34:56.789-03:00"},
        {"iso other", IsoDateTimeText(t, 3, 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.text), c.expected) << c.label;
}

TEST(TimeTexts, SystemTimeLocaleTexts)
{
    const ScopedEnvironment c("LC_ALL", "C");
    const SYSTEMTIME t = MakeSystemTime(2024, 3, 21, 12, 34, 56, 789);
    const SYSTEMTIME midnight = MakeSystemTime(2024, 3, 21, 0, 0, 0, 0);
    struct Case
    {
        const char* label;
        CString text;
        const char* expected;
    };
    // The flag asks for the other half of the text, but a null time or an exact midnight gives
    // "00:00:00" without a date. With 4 or 5 decimals the time part is empty, while the date and
    // the separating blank are still written.
    const Case cases[] = {
        {"short date", SystemTimeShortDateText(&t, false), "21/03/2024"},
        {"short date with time", SystemTimeShortDateText(&t, true), "21/03/2024 12:34:56"},
        {"no date", SystemTimeShortDateText(nullptr, true), "00:00:00"},
        {"date with 2 decimals", SystemTimeDateText(&t, 2, true), "21/03/2024 12:34:56.78"},
        {"date with 5 decimals", SystemTimeDateText(&t, 5, true), "21/03/2024 "},
        {"short time with date", SystemTimeShortTimeText(&t, true), "12:34:56 21/03/2024"},
        {"midnight has no date", SystemTimeShortTimeText(&midnight, true), "00:00:00"},
        {"time text", SystemTimeTimeText(&t, 3, false), "12:34:56.789"},
        {"time text 4 decimals with date", SystemTimeTimeText(&t, 4, true), " 21/03/2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.text), c.expected) << c.label;
}

TEST(TimeTexts, CurrentClockTexts)
{
    const ScopedEnvironment c("LC_ALL", "C");
    // The clock moves on between calls, so just the lengths are checked: 8 for hh:mm:ss, 10 with a
    // point and one digit, and 12 with three digits, which is also what asking for 7 yields.
    EXPECT_EQ(S(CurrentTimeOfDayText(true, 0)).size(), 8u);
    EXPECT_EQ(S(CurrentTimeOfDayText(true, 1)).size(), 10u);
    EXPECT_EQ(S(CurrentTimeOfDayText(false, 7)).size(), 12u);
    SYSTEMTIME today;
    SystemNoonDecimalYear(&today, nullptr);
    const std::string date = S(CurrentDateText(true));
    EXPECT_EQ(date.size(), 10u);
    // In the C locale the date is dd/MM/yyyy, so the year starts at index 6.
    EXPECT_EQ(date.substr(6), std::to_string(today.wYear));
}

} // namespace
