/*
 * Feeds literal texts to the date and time parsers and compares the returned status and the
 * SYSTEMTIME fields with expected values. DateOf and TimeOf reduce a structure to tuples, so one
 * comparison covers several fields and a failure prints them together. Tests with many inputs walk
 * a table of cases and name the failing row by its label or text. The tests share no state and can
 * run in any order.
 */
#include "core/time/TimeTextParsers.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{

std::tuple<int, int, int> DateOf(const SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDay};
}

std::tuple<int, int, int, int> TimeOf(const SYSTEMTIME& t)
{
    return {t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

TEST(TimeTextParsers, ParseIsoDateTime)
{
    SYSTEMTIME t = {};
    // Starts far from the expected offset, so the check below proves that the parser wrote it. The
    // sign covers the minutes too: -02:30 becomes -(2 + 30/60) = -2.5 hours.
    double zone = 99.0;
    ASSERT_TRUE(ParseIsoDateTime(CString("2024-03-21T14:05:09.123-02:30"), &t, &zone));
    EXPECT_EQ(DateOf(t), std::make_tuple(2024, 3, 21));
    EXPECT_EQ(TimeOf(t), std::make_tuple(14, 5, 9, 123));
    EXPECT_EQ(zone, -2.5);

    SYSTEMTIME dateOnly = {};
    // The preset hour must survive: a text with just a date leaves the time fields as they were
    // instead of clearing them.
    dateOnly.wHour = 7;
    ASSERT_TRUE(ParseIsoDateTime(CString("2024-03-21"), &dateOnly, nullptr));
    EXPECT_EQ(DateOf(dateOnly), std::make_tuple(2024, 3, 21));
    EXPECT_EQ(dateOnly.wHour, 7);

    SYSTEMTIME timeOnly = {};
    ASSERT_TRUE(ParseIsoDateTime(CString("14:05:09.123"), &timeOnly, &zone));
    EXPECT_EQ(TimeOf(timeOnly), std::make_tuple(14, 5, 9, 123));
    EXPECT_EQ(timeOnly.wYear, 0);

    SYSTEMTIME blank = {};
    // With a blank in place of the T the call still succeeds but takes just the date, so the hour
    // stays 0 rather than 14.
    ASSERT_TRUE(ParseIsoDateTime(CString("2024-03-21 14:05:09"), &blank, nullptr));
    EXPECT_EQ(DateOf(blank), std::make_tuple(2024, 3, 21));
    EXPECT_EQ(blank.wHour, 0);

    SYSTEMTIME plus = {};
    ASSERT_TRUE(ParseIsoDateTime(CString("2024-03-21T14:05:09.5+01:00"), &plus, &zone));
    // The digits after the point are stored as the whole number they spell: .123 gives 123 and .5
    // gives 5. ParseTimeText scales them instead and turns .5 into 500.
    EXPECT_EQ(plus.wMilliseconds, 5);
    EXPECT_EQ(zone, 1.0);

    for (const char* bad : {"14:05:09", "24-03-21T14:05:09", "2024/03/21x", "2024-03-21T1"})
    {
        SYSTEMTIME unused = {};
        // The right-hand side is true for the last text alone: a time cut short after the T does
        // not fail the call, while the other three texts are refused.
        EXPECT_EQ(ParseIsoDateTime(CString(bad), &unused, nullptr), std::string(bad) == "2024-03-21T1")
            << bad;
    }
}

TEST(TimeTextParsers, ParseHmsText)
{
    struct Case
    {
        const char* text;
        bool ok;
        int h, m, s, f;
    };
    const Case cases[] = {
        {"12:34", true, 12, 34, 0, 0},   {"12:34:56", true, 12, 34, 56, 0}, {"1:02:03.5", true, 1, 2, 3, 5},
        {"12:3", true, 12, 0, 0, 0},     {":34:56", false, 0, 0, 0, 0},     {"123456", false, 0, 0, 0, 0},
        {"12:34:5", true, 12, 34, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Starting at -1 proves that all four outputs are written even when the text is refused,
        // since the refused rows expect zeros. A lone digit in the last field is dropped:
        // "12:34:5" succeeds with 0 seconds.
        int h = -1, m = -1, s = -1, f = -1;
        EXPECT_EQ(ParseHmsText(c.text, &h, &m, &s, &f), c.ok) << c.text;
        EXPECT_EQ(std::make_tuple(h, m, s, f), std::make_tuple(c.h, c.m, c.s, c.f)) << c.text;
    }
}

TEST(TimeTextParsers, ParseDates)
{
    struct Case
    {
        const char* label;
        SYSTEMTIME parsed;
        std::tuple<int, int, int> expected;
    };
    // The three functions differ in field order: "210324" read day first is 21, 03, 24, and the
    // two-digit year becomes 2024. Words before the first digit are skipped. A run of 7 digits
    // fits neither compact length and, like null or empty text, gives a zero date.
    const Case cases[] = {
        {"dmy compact 6", ParseDateDmy("210324"), {2024, 3, 21}},
        {"ymd compact 8", ParseDateYmd("20240321"), {2024, 3, 21}},
        {"mdy separated", ParseDateMdy("3/21/24"), {2024, 3, 21}},
        {"dmy compact 8", ParseDateDmy("21032024"), {2024, 3, 21}},
        {"ymd separated", ParseDateYmd("date: 2024-03-21"), {2024, 3, 21}},
        {"dmy separated full year", ParseDateDmy("21.03.1999"), {1999, 3, 21}},
        {"compact of 7 digits", ParseDateYmd("2024032"), {0, 0, 0}},
        {"no digits", ParseDateYmd("none"), {0, 0, 0}},
        {"null", ParseDateYmd(nullptr), {0, 0, 0}},
        {"empty", ParseDateMdy(""), {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateOf(c.parsed), c.expected) << c.label;
}

TEST(TimeTextParsers, ParseTimeText)
{
    struct Case
    {
        const char* text;
        std::tuple<int, int, int, int> expected;
    };
    // An odd number of digits is read as if a zero stood in front: "930" is 09:30 and "93015" is
    // 09:30:15. Rounding does not carry into the seconds: 56.9996 gives 56 seconds and 1000
    // milliseconds. Seconds as large as 1e300 come out as 0.
    const Case cases[] = {
        {"123456.789", {12, 34, 56, 789}},
        {"12:34:56.5", {12, 34, 56, 500}},
        {"930", {9, 30, 0, 0}},
        {"0930", {9, 30, 0, 0}},
        {"93015", {9, 30, 15, 0}},
        {"093015", {9, 30, 15, 0}},
        {"t=12h 5m 7.25s", {12, 5, 7, 250}},
        {"12:34:56.9996", {12, 34, 56, 1000}},
        {"", {0, 0, 0, 0}},
        {"12:34:1e300", {12, 34, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeOf(ParseTimeText(c.text)), c.expected) << c.text;
    EXPECT_EQ(TimeOf(ParseTimeText(nullptr)), std::make_tuple(0, 0, 0, 0));
    // 12 * 3600 + 34 * 60 + 56.5 = 45296.5.
    EXPECT_DOUBLE_EQ(TimeTextToSeconds("12:34:56.5"), 45296.5);
}

TEST(TimeTextParsers, ParseDottedDate)
{
    const SYSTEMTIME full = ParseDottedDate("2024.3.21.45");
    EXPECT_EQ(DateOf(full), std::make_tuple(2024, 3, 21));
    EXPECT_EQ(full.wSecond, 45);
    // An empty field keeps its place and counts as 0, so the month is 0 and the day is still 21.
    // With fewer than three fields, as in the next line, the whole date stays zero.
    EXPECT_EQ(DateOf(ParseDottedDate("2024..21")), std::make_tuple(2024, 0, 21));
    EXPECT_EQ(DateOf(ParseDottedDate("2024.3")), std::make_tuple(0, 0, 0));
}

} // namespace
