#include "nmea/FieldScan.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Vek::nmea::Scan;

TEST(FieldScan, ConvertsAsSscanfDoes)
{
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
    const Case cases[] = {
        {"123456.78,x", "%02d%02d%lf", 3, 12, 34, 56.78, 0},
        {"5212.5,s", "%02d%lf,%1c", 3, 52, 0, 12.5, 's'},
        {"5212.5,", "%02d%lf,%1c", 2, 52, 0, 12.5, 0},
        {"5212.5", "%02d%lf,%1c", 2, 52, 0, 12.5, 0},
        {" -7,x", "%d,%1c", 2, -7, 0, 0.0, 'x'},
        {"+1.5e2,", "%lf,", 1, 0, 0, 150.0, 0},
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
        const std::string format = c.format;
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

TEST(FieldScan, Hexadecimal)
{
    unsigned value = 0;
    EXPECT_EQ(Scan("1B,", "%X", {&value}), 1);
    EXPECT_EQ(value, 0x1Bu);
    EXPECT_EQ(Scan("0x1f", "%X", {&value}), 1);
    EXPECT_EQ(value, 0x1Fu);
    EXPECT_EQ(Scan("G", "%X", {&value}), 0);
    EXPECT_EQ(Scan("123456789", "%X", {&value}), 0);
}

TEST(FieldScan, TargetOfTheWrongTypeIsAProgrammingError)
{
    double d = 0.0;
    int i = 0;
    EXPECT_THROW(Scan("1", "%d", {&d}), std::logic_error);
    EXPECT_THROW(Scan("1", "%lf", {&i}), std::logic_error);
    EXPECT_THROW(Scan("1 2", "%d %d", {&i}), std::logic_error);
}
