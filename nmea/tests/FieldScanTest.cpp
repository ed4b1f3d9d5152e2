/*
 * Checks how the text fields of a sentence turn into numbers and characters. Scan takes a format
 * in the style of sscanf and a list of typed targets and answers how many conversions it stored,
 * so the tests compare that count together with the targets. Decimals are compared bit for bit
 * with std::from_chars, and the field forms for times, positions and lettered values are checked
 * by their results and signs. A target that does not fit its format must throw instead of giving a
 * count.
 */
#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

using Vek::nmea::Scan;

TEST(FieldScan, ConvertsAsSscanfDoes)
{
    // A target that no conversion reached is expected to keep the 0 it starts with, so a row lists
    // 0 there.
    struct Case
    {
        const char* text;
        const char* format;
        int count;
        int i1;
        int i2;
        double d;
        char c;
    };
    // In "5212.5,s" the %02d takes two digits, 52, %lf takes 12.5, the comma must match itself and
    // %1c takes the s: three conversions. Without the s the count is 2, with or without the comma.
    const Case cases[] = {
        {"123456.78,x", "%02d%02d%lf", 3, 12, 34, 56.78, 0},
        {"5212.5,s", "%02d%lf,%1c", 3, 52, 0, 12.5, 's'},
        {"5212.5,", "%02d%lf,%1c", 2, 52, 0, 12.5, 0},
        {"5212.5", "%02d%lf,%1c", 2, 52, 0, 12.5, 0},
        {" -7,x", "%d,%1c", 2, -7, 0, 0.0, 'x'},
        {"+1.5,", "%lf,", 1, 0, 0, 1.5, 0},
        // Sentences write no exponent: a number with one is no value, where sscanf reads 1e300.
        {"+1.5e2,", "%lf,", 0, 0, 0, 0.0, 0},
        {"5212.5e300,N", "%02d%lf,%1c", 1, 52, 0, 0.0, 0},
        {"1E-3", "%lf", 0, 0, 0, 0.0, 0},
        {"1.5e,", "%lf%1c", 2, 0, 0, 1.5, 'e'},
        {".5", "%lf", 1, 0, 0, 0.5, 0},
        {"-.", "%lf", 0, 0, 0, 0.0, 0},
        {",", "%lf", 0, 0, 0, 0.0, 0},
        {"nan", "%lf", 0, 0, 0, 0.0, 0},
        {"1e999", "%lf", 0, 0, 0, 0.0, 0},
        {"99999999999", "%d", 0, 0, 0, 0.0, 0},
        {"-2147483648", "%d", 1, -2147483648, 0, 0.0, 0},
        {"EHT12.5,M", "EHT%lf,%1c", 2, 0, 0, 12.5, 'M'},
        {"EXT12.5,M", "EHT%lf,%1c", 0, 0, 0, 0.0, 0},
        {"7", "%1d", 1, 7, 0, 0.0, 0},
        {"", "%1c", 0, 0, 0, 0.0, 0},
    };
    for (const auto& c : cases)
    {
        int i1 = 0, i2 = 0;
        double d = 0.0;
        char ch = 0;
        int count = 0;
        // Held as a std::string so that == below compares characters; between two const char
        // pointers it would compare addresses.
        const std::string format = c.format;
        // The target list must agree with the format in type and number, or Scan throws, so the
        // format picks the list. The last branch serves "%lf" and "%lf,".
        if (format == "%02d%02d%lf")
            count = Scan(c.text, c.format, {&i1, &i2, &d});
        else if (format == "%02d%lf,%1c")
            count = Scan(c.text, c.format, {&i1, &d, &ch});
        else if (format == "%d,%1c")
            count = Scan(c.text, c.format, {&i1, &ch});
        else if (format == "%lf%1c" || format == "%lf,%1c" || format == "EHT%lf,%1c")
            count = Scan(c.text, c.format, {&d, &ch});
        else if (format == "%d" || format == "%1d")
            count = Scan(c.text, c.format, {&i1});
        else if (format == "%1c")
            count = Scan(c.text, c.format, {&ch});
        else
            count = Scan(c.text, c.format, {&d});
        EXPECT_EQ(count, c.count) << c.text << " with " << c.format;
        EXPECT_EQ(i1, c.i1) << c.text;
        EXPECT_EQ(i2, c.i2) << c.text;
        EXPECT_DOUBLE_EQ(d, c.d) << c.text;
        EXPECT_EQ(ch, c.c) << c.text;
    }
}

// Short decimals are divided out exactly; every number must come out bit for bit as from_chars reads it, on
// either side of the fifteen digits where that stops.
TEST(FieldScan, DecimalsAreCorrectlyRounded)
{
    const char* texts[] = {
        "0.1",
        "0.3",
        "5212.123456",
        "123456789012345",
        "1234567890123456",
        "12345678901234567890123",
        "0.000000000000001",
        "0.0000000000000001",
        "9007199254740993",
        "99999999999999.9",
        "999999999999999.9",
        "0.30000000000000004",
        "4503599627370496.5",
        "1.00000000000000000000000000001",
        "00000000000000000000001.5",
        "-0.0",
        "-12.5",
        "179.999999999999",
        // Digit runs of every parity before and after the point: the digits are taken two at a time.
        "7",
        "12345.67891",
        "1234.5",
        "98765432109876543",
    };
    for (const char* text : texts)
    {
        // The sign is taken off here and put back by negation, so "-0.0" expects a zero with its
        // sign bit set.
        const std::string_view digits = text[0] == '-' ? std::string_view(text + 1) : std::string_view(text);
        double expected = 0.0;
        std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        if (text[0] == '-')
            expected = -expected;
        // Starts away from zero, so the "-0.0" row cannot pass on a target that was never written.
        double value = 1.0;
        ASSERT_EQ(Scan(text, "%lf", {&value}), 1) << text;
        // Compared as bits because == holds 0.0 and -0.0 to be equal.
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected)) << text;
    }
}

TEST(FieldScan, TheFieldFormsReadAsTheirFormats)
{
    using namespace Vek::nmea;
    int hours = 0, minutes = 0;
    double seconds = 0.0, value = 0.0;
    // A blank before a number is skipped, and a blank also ends the two-digit hour, which gives 1,
    // 2 and 3.5.
    EXPECT_TRUE(ScanTime(" 1 2 3.5,", hours, minutes, seconds));
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 3.5);
    // Stored as far as it read, as sscanf does.
    hours = minutes = 0;
    // The x stops the minutes, so the result is false although hours has already changed.
    EXPECT_FALSE(ScanTime("12x", hours, minutes, seconds));
    EXPECT_EQ(hours, 12);
    // Degrees and minutes are packed together: 52 degrees and 12.5 minutes, negative for south,
    // with the letter taken in either case.
    EXPECT_TRUE(ScanLatitude("5212.5,s", value));
    EXPECT_EQ(value, -(52 + 12.5 / 60));
    EXPECT_FALSE(ScanLatitude("5212.5 ,S", value));
    // A longitude has three digits of degrees: 004 and 30.0 minutes make 4.5, negative for west.
    EXPECT_TRUE(ScanLongitude("00430.0,W", value));
    EXPECT_EQ(value, -4.5);
    EXPECT_TRUE(ScanValueWithLetter("12.5,M", value, 'M'));
    // The letter asked for must match in case, unlike the hemisphere letters.
    EXPECT_FALSE(ScanValueWithLetter("12.5,m", value, 'M'));
    EXPECT_TRUE(ScanEastWest("3.5,w", value));
    EXPECT_EQ(value, -3.5);
    char letter = 0;
    EXPECT_TRUE(ScanChar(" ", letter));
    EXPECT_EQ(letter, ' ');
}

TEST(FieldScan, Hexadecimal)
{
    unsigned value = 0;
    EXPECT_EQ(Scan("1B,", "%X", {&value}), 1);
    EXPECT_EQ(value, 0x1Bu);
    EXPECT_EQ(Scan("0x1f", "%X", {&value}), 1);
    EXPECT_EQ(value, 0x1Fu);
    EXPECT_EQ(Scan("G", "%X", {&value}), 0);
    // Nine hexadecimal digits from 1 upward need more than 32 bits, so nothing is converted.
    EXPECT_EQ(Scan("123456789", "%X", {&value}), 0);
}

TEST(FieldScan, TargetOfTheWrongTypeIsAProgrammingError)
{
    double d = 0.0;
    int i = 0;
    EXPECT_THROW(Scan("1", "%d", {&d}), std::logic_error);
    EXPECT_THROW(Scan("1", "%lf", {&i}), std::logic_error);
    // Two conversions with one target throw as a wrong type does.
    EXPECT_THROW(Scan("1 2", "%d %d", {&i}), std::logic_error);
}
