/*
 * Checks the Windows calls for locale items, dates and times against a fixed environment, and the
 * translation of strftime formats into Windows pictures. The small helpers turn a zero return into
 * "(failed)", so results and refusals can stand in the same tables. LC_ALL is set to "C" before
 * the locale calls, as the expected texts would otherwise depend on the machine.
 */
#include "core/text/Locale.h"
#include "core/tests/TimeTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Item(LCTYPE item)
{
    char buffer[80];
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer) ? std::string(buffer)
                                                                            : "(failed)";
}

// The size is a parameter so that a test can offer a buffer that is too small. Going through
// c_str() cuts the string at the terminator.
std::string Date(DWORD flags, const SYSTEMTIME& time, const char* picture, int size = 80)
{
    std::string buffer(static_cast<size_t>(size), '\0');
    return GetDateFormatA(0, flags, &time, picture, buffer.data(), size) ? std::string(buffer.c_str())
                                                                         : "(failed)";
}

std::string Time(DWORD flags, const SYSTEMTIME& time, const char* picture)
{
    char buffer[80];
    return GetTimeFormatA(0, flags, &time, picture, buffer, sizeof buffer) ? std::string(buffer) : "(failed)";
}

TEST(Locale, PlainCEnvironmentGivesTheEnglishDefaults)
{
    const ScopedEnvironment c("LC_ALL", "C");
    EXPECT_EQ(Item(LOCALE_STIMEFORMAT), "HH:mm:ss");
    EXPECT_EQ(Item(LOCALE_STIME), ":");
    EXPECT_EQ(Item(LOCALE_SSHORTDATE), "dd/MM/yyyy");
    EXPECT_EQ(Item(LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Item(LOCALE_STHOUSAND), ",");
    EXPECT_EQ(Item(LOCALE_SGROUPING), "3;0");
    EXPECT_EQ(Item(LOCALE_S1159), "AM");
    EXPECT_EQ(Item(0x7777), "(failed)");
}

TEST(Locale, BufferConventions)
{
    const ScopedEnvironment c("LC_ALL", "C");
    // Size 0 asks for the length needed, with the terminator: "HH:mm:ss" has 8 characters, so 9. A
    // buffer of 8 therefore fails, and one of exactly 9 works.
    EXPECT_EQ(GetLocaleInfoA(0, LOCALE_STIMEFORMAT, nullptr, 0), 9);
    char small[8];
    EXPECT_EQ(GetLocaleInfoA(0, LOCALE_STIMEFORMAT, small, sizeof small), 0);
    char exact[9];
    EXPECT_EQ(GetLocaleInfoA(0, LOCALE_STIMEFORMAT, exact, sizeof exact), 9);
    EXPECT_STREQ(exact, "HH:mm:ss");
}

TEST(Locale, DatePictures)
{
    const ScopedEnvironment c("LC_ALL", "C");
    const SYSTEMTIME t = MakeSystemTime(2024, 3, 5, 14, 5, 9, 0);
    struct Case
    {
        DWORD flags;
        const char* picture;
        const char* expected;
    };
    // Text in quotes is copied, so the d in 'd' is no day, and a doubled quote inside quotes
    // prints one. The last row fails because a flag such as DATE_SHORTDATE may not be combined
    // with a picture.
    const Case cases[] = {
        {DATE_SHORTDATE, nullptr, "05/03/2024"},   {DATE_LONGDATE, nullptr, "05 March 2024"},
        {DATE_YEARMONTH, nullptr, "March 2024"},   {0, "d/M/yy", "5/3/24"},
        {0, "ddd dd MMM yyyy", "Tue 05 Mar 2024"}, {0, "dddd', the 'd'th'", "Tuesday, the 5th"},
        {0, "'It''s' yyyy", "It's 2024"},          {DATE_SHORTDATE, "dd", "(failed)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date(c.flags, t, c.picture), c.expected) << (c.picture ? c.picture : "flags");
    // 2023 is no leap year, so 29 February is refused.
    EXPECT_EQ(Date(0, MakeSystemTime(2023, 2, 29, 0, 0, 0, 0), "dd"), "(failed)");
    // "05/03/2024" has 10 characters and needs 11 with its terminator.
    EXPECT_EQ(Date(DATE_SHORTDATE, t, nullptr, 10), "(failed)");
}

TEST(Locale, TimePicturesAndFlags)
{
    const ScopedEnvironment c("LC_ALL", "C");
    const SYSTEMTIME t = MakeSystemTime(2024, 3, 5, 14, 5, 9, 0);
    struct Case
    {
        DWORD flags;
        const char* picture;
        const char* expected;
    };
    // Dropping the marker also drops the blank before it. Forcing 24 hours turns "h" into 14 and
    // leaves out the "t" of the picture. The flag 0x40 is refused instead of being ignored.
    const Case cases[] = {
        {0, nullptr, "14:05:09"},
        {TIME_NOSECONDS, nullptr, "14:05"},
        {TIME_NOMINUTESORSECONDS, nullptr, "14"},
        {0, "h:mm:ss tt", "2:05:09 PM"},
        {TIME_NOTIMEMARKER, "hh:mm:ss tt", "02:05:09"},
        {TIME_FORCE24HOURFORMAT, "h:mm t", "14:05"},
        {0, "H'h'mm", "14h05"},
        {0x40, nullptr, "(failed)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Time(c.flags, t, c.picture), c.expected) << (c.picture ? c.picture : "default");
    // Hours end at 23.
    EXPECT_EQ(Time(0, MakeSystemTime(2024, 3, 5, 24, 0, 0, 0), nullptr), "(failed)");
}

TEST(Locale, StrftimeFormatsBecomePictures)
{
    struct Case
    {
        const char* format;
        const char* picture;
    };
    // Case matters in pictures: MM is the month and mm the minutes. A literal letter such as the h
    // in "%Hh%M" has to be quoted, or it would be read as an hour.
    const Case cases[] = {
        {"%H:%M:%S", "HH:mm:ss"},       {"%T", "HH:mm:ss"},          {"%r", "hh:mm:ss tt"},
        {"%I:%M:%S %p", "hh:mm:ss tt"}, {"%d.%m.%Y", "dd.MM.yyyy"},  {"%m/%d/%y", "MM/dd/yy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},     {"%e %B %Y", "d MMMM yyyy"}, {"%Hh%M", "HH'h'mm"},
        {"%-d/%-m/%Y", "dd/MM/yyyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vek::core::PictureFromStrftime(c.format), c.picture) << c.format;
}

} // namespace
