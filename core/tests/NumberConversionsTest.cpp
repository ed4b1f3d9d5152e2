/*
 * Checks conversions between numbers and text in narrow and UTF-16 strings, and the reading of
 * dates and times of day from loosely written text. The number readers take a default that comes
 * back when there is no number or it does not fit. Narrow and wide versions run over the same
 * tables, so they have to agree.
 */
#include "core/text/NumberConversions.h"
#include "core/tests/TimeTestHelpers.h"
#include "core/time/DateTimeStrings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(NumberConversions, NumbersToText)
{
    EXPECT_EQ(FixedToString(3.14159, 2), "3.14");
    EXPECT_EQ(FixedToString(2.5f, 1), "2.5");
    EXPECT_EQ(FixedToWString(-1.0, 3), u"-1.000");
    // 1234.5 lies exactly between 1.234e+03 and 1.235e+03, and the tie goes to the even digit.
    EXPECT_EQ(DoubleToString(1234.5, 3, std::ios_base::scientific), "1.234e+03");
    EXPECT_EQ(DoubleToString(1234.5, 3, std::ios_base::fixed), "1234.500");
    // Without a flag the precision counts significant digits and not decimals, so 3 gives 1.23.
    EXPECT_EQ(DoubleToString(1234.5, 3, std::ios_base::fmtflags()), "1.23e+03");
    EXPECT_EQ(DoubleToWString(0.5, 6, std::ios_base::fmtflags()), u"0.5");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToWString(INT64_MIN), u"-9223372036854775808");
}

TEST(NumberConversions, HugePrecisionsGiveEveryDigitWithoutOverflowingTheStack)
{
    // The smallest double is 2 to the power -1074 and has 1074 decimals, so no double needs more.
    // The result stops there instead of growing to 8000000 digits.
    const std::string fixed = FixedToString(1.0, 8000000);
    EXPECT_EQ(fixed, "1." + std::string(1074, '0'));
    EXPECT_EQ(DoubleToString(1.0, 8000000, std::ios_base::fixed), fixed);
    EXPECT_EQ(DoubleToString(0.1, 8000000, std::ios_base::fmtflags()),
              "0.1000000000000000055511151231257827021181583404541015625");
    const std::string scientific = DoubleToString(5e-324, 8000000, std::ios_base::scientific);
    EXPECT_EQ(scientific.substr(0, 6), "4.9406");
    EXPECT_EQ(scientific.substr(scientific.size() - 5), "e-324");
    // One digit, the point and 1074 decimals make 1076.
    EXPECT_EQ(FixedToWString(2.0, 2000000).size(), 1076u);
}

TEST(NumberConversions, TextToNumbers)
{
    // Reading stops at the first character that does not fit. "1e999" is therefore 1 as an
    // integer, while as a double it overflows and gives the default. StringToLong shares the int
    // column, so it too refuses 99999999999.
    struct Row
    {
        const char* label;
        const char* text;
        int wantInt;
        double wantDouble;
    } rows[] = {
        {"leading blank and trailing letters", " 42abc", 42, 42.0},
        {"letters only", "abc", -1, -1.0},
        {"beyond int", "99999999999", -1, 99999999999.0},
        {"empty", "", -1, -1.0},
        {"double overflow", "1e999", 1, -1.0},
        {"signed", "-17.5", -17, -17.5},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(StringToInt(r.text, -1), r.wantInt) << r.label;
        EXPECT_EQ(StringToLong(r.text, -1), r.wantInt) << r.label;
        // Widening character by character is enough because the table holds plain ASCII.
        const std::u16string wide(r.text, r.text + std::char_traits<char>::length(r.text));
        EXPECT_EQ(WStringToInt(wide, -1), r.wantInt) << r.label;
        EXPECT_EQ(StringToDouble(r.text, -1.0), r.wantDouble) << r.label;
        EXPECT_EQ(WStringToDouble(wide, -1.0), r.wantDouble) << r.label;
    }
    EXPECT_EQ(StringToInt64("99999999999", -1), 99999999999LL);
    EXPECT_EQ(StringToInt64("99999999999999999999", -1), -1);
    EXPECT_EQ(WStringToInt64(u"-5\u00e9", 0), -5);
}

TEST(NumberConversions, ExtractsTheLastInteger)
{
    // The last run of digits counts: "1.25" gives 25, and the minus of "-15" is not part of it. A
    // run too large for an int gives the default.
    struct Row
    {
        const char* text;
        int want;
    } rows[] = {
        {"ab12cd34ef", 34}, {"Zone 7", 7}, {"-15", 15}, {"none", -1}, {"1.25", 25}, {"x99999999999", -1},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(ExtractInteger(r.text, -1), r.want) << r.text;
        const std::u16string wide(r.text, r.text + std::char_traits<char>::length(r.text));
        EXPECT_EQ(ExtractIntegerW(wide, -1), r.want) << r.text;
    }
    EXPECT_EQ(ExtractIntegerW(u"\u0663 12\u00e9", -1), 12);
}

TEST(NumberConversions, ScansTexts)
{
    int a = 0, b = 0;
    EXPECT_EQ(ScanString("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
    // An empty text gives -1, as sscanf does at the end of input, and a null text is treated
    // alike.
    EXPECT_EQ(ScanString("", "%d", &a), -1);
    EXPECT_EQ(ScanString(nullptr, "%d", &a), -1);
}

TEST(DateTimeStrings, Dates)
{
    // A first number of 1001 is taken as the year, but 1000 still as the day, which makes
    // "1000/2/3" day 1000 of February 2003. Two-digit years count from 2000.
    CVEKTime want;
    want.SetDateTime(2019, 1, 25, 0, 0, 0.0);
    CVEKTime day1000;
    day1000.SetDateTime(2003, 2, 1000, 0, 0, 0.0);
    CVEKTime year1001;
    year1001.SetDateTime(1001, 2, 3, 0, 0, 0.0);
    struct Row
    {
        const char* text;
        CVEKTime want;
    } rows[] = {
        {"250119", want},
        {"25012019", want},
        {"25.01.19", want},
        {"2019-01-25", want},
        {"on 25/1/2019 at noon", want},
        {"1000/2/3", day1000},
        {"1001/2/3", year1001},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DateStringToTime(r.text), r.want) << r.text;
    EXPECT_FALSE(DateStringToTime("").IsValid());
    EXPECT_FALSE(DateStringToTime("no date").IsValid());
    CVEKTime zeros;
    // Seven digits fit neither the six-digit nor the eight-digit layout, and leave month and day
    // at zero.
    zeros.SetDateTime(2000, 0, 0, 0, 0, 0.0);
    EXPECT_EQ(DateStringToTime("1234567"), zeros);
    CVEKTime wrapped;
    // The year wraps at 16 bits: 65540 - 65536 = 4, which then counts as a short year and becomes
    // 2004.
    wrapped.SetDateTime(2000 + 4, 1, 1, 0, 0, 0.0);
    EXPECT_EQ(DateStringToTime("1.1.65540"), wrapped);
}

TEST(DateTimeStrings, TimesOfDay)
{
    // Digits without separators are paired from the right, so "123" is 1:23 or 4980 seconds and
    // "12345" is 1:23:45 or 5025. Text without digits gives -1, which no time of day can be.
    struct Row
    {
        const char* text;
        double want;
    } rows[] = {
        {"123456.5", 45296.5}, {"12:34:56.5", 45296.5}, {"1234", 45240.0},    {"123", 4980.0},
        {"12345", 5025.0},     {"123456", 45296.0},     {"t=7h 5m", 25500.0}, {"", -1.0},
        {"no time", -1.0},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(TimeStringToSeconds(r.text), r.want) << r.text;
}
} // namespace
