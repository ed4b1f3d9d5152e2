#include "core/text/NumberTexts.h"
#include "core/tests/TimeTestHelpers.h"
#include "core/text/NumberFormat.h"
#include "core/text/SizeTexts.h"
#include "core/text/SpecialCharacters.h"
#include "core/text/SystemLanguage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <string>

namespace
{
// True when the C library has the named locale installed.
bool Installed(const char* name)
{
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return false;
    freelocale(locale);
    return true;
}

TEST(NumberTexts, AutomaticDecimals)
{
    EXPECT_EQ(AutoDecimals(0.0), 1);
    EXPECT_EQ(AutoDecimals(0.05), 2);
    EXPECT_EQ(AutoDecimals(-12.7), 0);
    EXPECT_EQ(AutoDecimals(5e-6), 6);
    EXPECT_EQ(AutoDecimals(-0.5), 1);
}

TEST(NumberTexts, DistancesBearingsAndStations)
{
    const ScopedEnvironment c("LANG", "C");
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"metres chosen below 0.54 NM, decimals from NM", DistanceText(0.5, -1, 3), "926.0 m"},
        {"nautical miles from 0.54 NM", DistanceText(0.54, 2, 3), "0.54 NM"},
        {"kilometres", DistanceText(2.0, 3, 2), "3.704 km"},
        {"unknown unit", DistanceText(2.0, 3, 4), ""},
        {"number with unit", NumberWithUnitText(12.345, 1, "s"), "12.3 s"},
        {"automatic decimals with unit", NumberWithUnitText(0.05, -1, "m"), "0.05 m"},
        {"negative bearing", BearingText(-90.0, 1), "270.0\xB0"},
        {"bearing past a turn", BearingText(725.0, 0), "5\xB0"},
        {"huge bearing ends", BearingText(1e300, 0).Left(0), ""},
        {"bearing rounding up to a turn", BearingText(359.96, 1), "0.0\xB0"},
        {"bearing rounding up to a turn, two decimals", BearingText(359.999, 2), "0.00\xB0"},
        {"bearing just short of a turn", BearingText(359.94, 1), "359.9\xB0"},
        {"bearing a turn later rounding up", BearingText(719.96, 1), "0.0\xB0"},
        {"small negative bearing", BearingText(-0.04, 1), "0.0\xB0"},
        {"bearing without decimals rounding up", BearingText(359.5, 0), "0\xB0"},
        {"bearing without decimals rounding down", BearingText(359.4, 0), "359\xB0"},
        {"station", StationText(1.2345, 1), "12+34.5"},
        {"negative station", StationText(-1.2345, 1), "-12-34.5"},
        {"station without decimals", StationText(1.2, 0), "12+00"},
        {"station just short of a hundred", StationText(2.3, 1), "23+00.0"},
        {"station rounding up to a hundred", StationText(1.99999, 1), "20+00.0"},
        {"small negative station", StationText(-0.05, 1), "0-50.0"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;
}

TEST(NumberTexts, NumberTests)
{
    struct Row
    {
        const char* label;
        bool got;
        bool want;
    } rows[] = {
        {"signed decimal", IsNumberText("+1.5"), true},
        {"trimmed", IsNumberText("  -12 "), true},
        {"sign inside", IsNumberText("1+5"), false},
        {"two points", IsNumberText("1.2.3"), false},
        {"letter", IsNumberText("1e5"), false},
        {"blank", IsNumberText("   "), false},
        {"null", IsNumberText(nullptr), false},
        {"integer with inner sign", IsIntegerText("1-2"), true},
        {"integer with point", IsIntegerText("1.0"), false},
        {"integer null", IsIntegerText(nullptr), false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;
}

TEST(NumberTexts, ExtractsTheFirstNumber)
{
    struct Row
    {
        const char* label;
        const char* text;
        bool ok;
        double want;
    } rows[] = {
        {"negative inside letters", "abc-12.5xyz", true, -12.5},
        {"one digit", "7", true, 7.0},
        {"one letter", "x", false, 0.0},
        {"two letters", "ab", false, 0.0},
        {"empty", "", false, 0.0},
        {"digit last", "ab5", true, 5.0},
        {"number first", "3.25 m", true, 3.25},
        {"minus not before a digit", "a-b7", true, 7.0},
        {"largest float refused", "x340282346638528859811704183484516925440", false, 0.0},
    };
    for (const auto& r : rows)
    {
        double value = -1.0;
        EXPECT_EQ(ExtractNumber(r.text, &value), r.ok) << r.label;
        EXPECT_EQ(value, r.ok ? r.want : -1.0) << r.label;
    }
}

TEST(NumberTexts, HexadecimalTexts)
{
    EXPECT_EQ(HexTextToInt("1aF"), 0x1AF);
    EXPECT_EQ(HexTextToIntAsIs("1AF"), 0x1AF);
    EXPECT_NE(HexTextToIntAsIs("1af"), 0x1AF);
    EXPECT_EQ(HexTextToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexTextToInt(""), 0);
}

TEST(NumberTexts, TrailingZeros)
{
    const ScopedEnvironment c("LC_ALL", "C");
    struct Row
    {
        const char* label;
        const char* text;
        int minimum;
        const char* want;
    } rows[] = {
        {"zeros after a fraction", "12.500000", 0, "12.5"},
        {"only zeros", "12.000000", 0, "12"},
        {"kept decimals", "12.000000", 2, "12.00"},
        {"more decimals than the minimum", "12.345000", 2, "12.345"},
        {"minimum beyond the text", "12.5", 4, "12.5"},
        {"no separator", "1200", 0, "1200"},
    };
    for (const auto& r : rows)
    {
        CString text(r.text);
        TrimTrailingZeros(text, r.minimum);
        EXPECT_EQ(text, r.want) << r.label;
    }
    EXPECT_EQ(DoubleText(0.1, 0), "0.1");
    EXPECT_EQ(DoubleText(-3.0, 1), "-3.0");
    EXPECT_EQ(FloatText(0.1f, 0), "0.1");
}

TEST(NumberTexts, RoundsDecimalTexts)
{
    int two = 2, negative = -1;
    CString text("1.23456");
    RoundDecimalText(text, &two);
    EXPECT_EQ(text, "1.23");
    CString whole("12");
    RoundDecimalText(whole, &two);
    EXPECT_EQ(whole, "12");
    CString kept("1.5");
    RoundDecimalText(kept, &negative);
    EXPECT_EQ(kept, "1.5");
    CString word("a.b");
    RoundDecimalText(word, &two);
    EXPECT_EQ(word, "a.b");
}

TEST(NumberTexts, DecimalSeparatorOfTheUserLocale)
{
    const ScopedEnvironment c("LC_ALL", "C");
    EXPECT_EQ(DecimalSeparator(), '.');
    if (!Installed("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const ScopedEnvironment german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(DecimalSeparator(), ',');
    CString text("12,5000");
    TrimTrailingZeros(text, 0);
    EXPECT_EQ(text, "12,5");
}

TEST(SizeTexts, Sizes)
{
    const ScopedEnvironment c("LC_ALL", "C");
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"automatic megabytes", KilobyteText(1572864, true), "1.5MB"},
        {"automatic kilobytes", KilobyteText(1000, true), "1.0KB"},
        {"automatic gigabytes", KilobyteText64(5ull << 40, true), "5120.0GB"},
        {"grouped kilobytes", KilobyteText(1500000, false), "1,465KB"},
        {"rounded up", KilobyteText(1, false), "1KB"},
        {"grouped terabytes", KilobyteText64(5ull << 40, false), "5,368,709,120KB"},
        {"bytes", ByteSizeText(1023), "1023 bytes"},
        {"kilobytes", ByteSizeText(1536), "1.5 KB"},
        {"gigabytes stay gigabytes", ByteSizeText(3.0 * (1ull << 40)), "3072.0 GB"},
        {"exactly one megabyte in kilobytes", ShortByteSizeText(1048576), "1024.00 KB"},
        {"megabytes", ShortByteSizeText(1572864), "1.50 MB"},
        {"bytes short", ShortByteSizeText(1023), "1023.00 B"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;
}

TEST(SizeTexts, GroupedUnderEnglishLocale)
{
    if (!Installed("en_US.UTF-8"))
        GTEST_SKIP() << "en_US.UTF-8 is not installed";
    const ScopedEnvironment english("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(KilobyteText(1500000, false), "1,465KB");
    EXPECT_EQ(DecimalSeparator(), '.');
}

TEST(NumberFormat, GroupsAndRounds)
{
    const ScopedEnvironment c("LC_ALL", "C");
    struct Row
    {
        const char* label;
        const char* value;
        const char* want;
    } rows[] = {
        {"grouped", "1234567.891", "1,234,567.89"},
        {"rounded half up", "0.125", "0.13"},
        {"carry through nines", "999.995", "1,000.00"},
        {"negative", "-1234", "-1,234.00"},
        {"negative rounding to zero", "-0.001", "0.00"},
        {"leading zeros", "000012", "12.00"},
        {"fraction only", ".5", "0.50"},
        {"malformed", "12a", "(failed)"},
        {"empty", "", "(failed)"},
        {"sign only", "-", "(failed)"},
    };
    for (const auto& r : rows)
    {
        char buffer[32];
        const int n = GetNumberFormatA(LOCALE_USER_DEFAULT, 0, r.value, nullptr, buffer, sizeof buffer);
        EXPECT_EQ(n ? std::string(buffer) : std::string("(failed)"), r.want) << r.label;
    }
    EXPECT_EQ(GetNumberFormatA(0, 0, "1234", nullptr, nullptr, 0), 9);
    char small[8];
    EXPECT_EQ(GetNumberFormatA(0, 0, "1234", nullptr, small, sizeof small), 0);
}

TEST(SystemLanguage, FromTheLangVariable)
{
    struct Row
    {
        const char* lang;
        LANGID want;
    } rows[] = {
        {"C", 0x0409},          {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},
        {"", 0x0409},           {"en_US.UTF-8", 0x0409}, {"de_DE.UTF-8", 0x0407},
        {"nl_NL@euro", 0x0413}, {"sv", 0x041D},          {"ja_JP.eucJP", 0x0411},
        {"xx_YY", 0},
    };
    for (const auto& r : rows)
    {
        const ScopedEnvironment lang("LANG", r.lang);
        EXPECT_EQ(GetSystemDefaultLangID(), r.want) << r.lang;
    }
}

TEST(SpecialCharacters, WesternTableForTheEnglishSystem)
{
    // The table is chosen once per process; the test processes run with an English or C system language.
    if (Vek::core::PrimaryLangId(GetSystemDefaultLangID()) != 0x09)
        GTEST_SKIP() << "system language is not English";
    EXPECT_EQ(SpecialCharText(3), "\xB0");
    EXPECT_EQ(SpecialCharText(0), "\xA6");
    EXPECT_EQ(SpecialCharText(10), "\xB2");
    EXPECT_EQ(SpecialCharText(11), "");
    EXPECT_EQ(SpecialCharText(-1), "");
}
} // namespace
