// Sexagesimal angles: the split, rounding with carry, the display truncation, the packed notations and
// the latitude/longitude texts.
#include "geo2/items/angles/dms_angle.h"
#include "geo2/items/angles/packed_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
using namespace Vek::geo2;

TEST(AngleConversion, Split)
{
    // The units hold the magnitude and the sign stands apart in negative, because 0 whole degrees
    // could not carry it.
    const dms_angle a(-0.5);
    EXPECT_EQ(a.degrees, 0u);
    EXPECT_EQ(a.minutes, 30u);
    EXPECT_EQ(a.seconds, 0u);
    EXPECT_DOUBLE_EQ(a.decimal_minutes, 30.0);
    EXPECT_TRUE(a.negative);
    // A negative value this close to zero counts as not negative, so rounding noise does not turn
    // the sign.
    EXPECT_FALSE(dms_angle(-1e-11).negative);

    // The fraction 0.0866666667 is 312.00000012 seconds, that is 5 minutes and 12.00000012
    // seconds, hence the tolerance on the seconds; decimal_degrees keeps the input itself.
    const dms_angle b(52.0866666667);
    EXPECT_EQ(b.degrees, 52u);
    EXPECT_EQ(b.minutes, 5u);
    EXPECT_EQ(b.seconds, 12u);
    EXPECT_NEAR(b.decimal_seconds, 12.0, 1e-6);
    EXPECT_EQ(b.decimal_degrees, 52.0866666667);
}

TEST(AngleConversion, SplitRejectsWhatHasNoWholeDegrees)
{
    // The degrees are an unsigned 32-bit number, so 4294967296 is the first magnitude that no
    // longer fits; converting it, a NaN or an infinity would be undefined behaviour.
    const double rows[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 4294967296.0, -1e300};
    for (double x : rows)
        EXPECT_THROW(dms_angle{x}, std::invalid_argument) << x;
    // The fraction is cut off before the range matters, so this value still fits the largest
    // 32-bit number.
    EXPECT_EQ(dms_angle(4294967295.5).degrees, 4294967295u);
}

TEST(AngleConversion, RoundingCarries)
{
    struct row
    {
        const char* label;
        double degrees;
        int decimals;
        // The unit that is rounded: 1 for degrees, 2 for minutes, 3 for seconds.
        int level;
        uint32_t d, m, s;
        double decimal_seconds;
    };
    // With two decimals 59.999 seconds become 60.00 and carry, while 59.6 stay 59.6 and must leave
    // 59 as the whole seconds, not 60. At level 1 the lower whole units keep what the split gave:
    // 10.6 lies just below 10 degrees 36 minutes in binary, so 35 and 59 remain beside the rounded
    // 11.
    const row rows[] = {
        {"whole seconds, no carry", 10.5 + 20.4 / 3600, 2, 3, 10, 30, 20, 20.4},
        {"a rounded 60 seconds carries a minute", 10.0 + 59.0 / 60 + 59.999 / 3600, 2, 3, 11, 0, 0, 0.0},
        {"60 seconds at 359 degrees 59 minutes wrap", 359.0 + 59.0 / 60 + 59.999 / 3600, 2, 3, 0, 0, 0, 0.0},
        {"59.6 seconds keep their minute and 59 whole seconds", 10.0 + 4.0 / 60 + 59.6 / 3600, 2, 3, 10, 4,
         59, 59.6},
        {"59.6 seconds at 59 minutes keep their degree", 10.0 + 59.0 / 60 + 59.6 / 3600, 2, 3, 10, 59, 59,
         59.6},
        {"59.5 minutes keep their degree and 59 whole minutes", 10.0 + 59.5 / 60, 2, 2, 10, 59, 30, 30.0},
        {"whole minutes below 59.5", 10.0 + 20.4 / 60, 2, 2, 10, 20, 23, 24.0},
        {"whole degrees leave the other units", 10.6, 2, 1, 11, 35, 59, 0.0},
        {"359.5 degrees wrap", 359.5, 2, 1, 0, 30, 0, 0.0},
    };
    for (const auto& r : rows)
    {
        dms_angle a(r.degrees);
        // This overload changes the angle in place, so a new one is split for each row.
        round_dms(a, r.decimals, r.level);
        EXPECT_EQ(a.degrees, r.d) << r.label;
        EXPECT_EQ(a.minutes, r.m) << r.label;
        EXPECT_EQ(a.seconds, r.s) << r.label;
        EXPECT_NEAR(a.decimal_seconds, r.decimal_seconds, 1e-9) << r.label;
    }
}

// Rounding to the printed decimals and then printing never loses or adds a minute.
TEST(AngleConversion, RoundedTextsKeepTheirMinute)
{
    struct row
    {
        const char* label;
        double latitude;
        const char* text;
    };
    // The literals break after the degree sign because a hexadecimal escape takes in all
    // hexadecimal digits that follow it, here the digits of the minutes.
    const row rows[] = {
        {"59.6 seconds", -(33.0 + 14.0 / 60 + 59.6 / 3600),
         " 33\xC2\xB0"
         "14'59.600\"S"},
        {"59.9996 seconds carry", 33.0 + 14.0 / 60 + 59.9996 / 3600,
         " 33\xC2\xB0"
         "15'00.000\"N"},
        {"59 minutes 59.9996 seconds carry a degree", 33.0 + 59.0 / 60 + 59.9996 / 3600,
         " 34\xC2\xB0"
         "00'00.000\"N"},
    };
    for (const auto& r : rows)
    {
        // The longitude comes first in a position. The rounding uses three decimals because the
        // text prints three; with fewer or more, the printed seconds could disagree with the
        // minute.
        const dms_position p = round_dms(dms_position(0.0, r.latitude), 3, 3);
        // The latitude part is 16 bytes long, since the degree sign takes two bytes in UTF-8.
        EXPECT_EQ(dms_latitude_longitude_text(p).substr(0, 16), r.text) << r.label;
    }
}

TEST(AngleConversion, RoundingAPositionRoundsBothAngles)
{
    // The overload for a position returns the rounded copy; the longitude carries from 4 degrees
    // 59 minutes 59.999 seconds to 5 degrees.
    const dms_position p = round_dms(dms_position(4.0 + 59.0 / 60 + 59.999 / 3600, -1e-12), 2, 3);
    EXPECT_EQ(p.longitude.degrees, 5u);
    EXPECT_EQ(p.longitude.minutes, 0u);
    EXPECT_EQ(p.latitude.degrees, 0u);
}

TEST(AngleConversion, TruncateForDisplay)
{
    // Printed with two decimals, 59.996 would show as 60.00 beside minute 59; kept below 59.995 it
    // shows as 59.99 and the minute stays true.
    dms_angle a(10.0 + 59.0 / 60 + 59.996 / 3600);
    truncate_for_display(a, 2);
    EXPECT_LT(a.decimal_seconds, 59.995);
    EXPECT_EQ(a.minutes, 59u);
    // Zero must not be pushed below zero by the truncation.
    dms_angle zero(0.0);
    truncate_for_display(zero, 2);
    EXPECT_EQ(zero.decimal_seconds, 0.0);
}

TEST(AngleConversion, DegreesToPacked)
{
    struct row
    {
        const char* label;
        double degrees;
        int decimals;
        double dms, dm;
    };
    // The packed forms put minutes and seconds in the decimals: 52.0512 is 52 degrees 05 minutes
    // 12 seconds, 52.052 is 52 degrees 05.2 minutes. For 10.99998 the seconds round to 59.93 and
    // stay, but the minutes, 59.9988, round to 60.00 and carry, so the two forms differ.
    const row rows[] = {
        {"52 05 12", 52.0866666667, 2, 52.0512, 52.052},
        {"seconds carry to a whole degree", 10.999999, 2, 11.0, 11.0},
        {"carry to 360 wraps to 0", 359.9999999, 2, 0.0, 0.0},
        {"59.93 seconds stay in their minute", 10.99998, 2, 10.595993, 11.0},
        {"negative", -17.666666666666668, 3, -17.4, -17.4},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(degrees_to_packed_dms(r.degrees, r.decimals), r.dms) << r.label;
        // The expected value is itself a rounded product, so this comparison needs a tolerance
        // where the one above is exact.
        EXPECT_NEAR(degrees_to_packed_dms_integer(r.degrees, r.decimals), r.dms * 10000, 1e-9) << r.label;
        EXPECT_EQ(degrees_to_packed_dm(r.degrees, r.decimals), r.dm) << r.label;
        EXPECT_NEAR(degrees_to_packed_dm_integer(r.degrees, r.decimals), r.dm * 100, 1e-9) << r.label;
    }
    EXPECT_THROW(degrees_to_packed_dms(std::numeric_limits<double>::quiet_NaN(), 2), std::invalid_argument);
}

TEST(AngleConversion, PackedToDegrees)
{
    EXPECT_DOUBLE_EQ(packed_dms_to_degrees(52.0512), 52.0 + 5.0 / 60 + 12.0 / 3600);
    // The nearest double to 17.4 lies slightly below it, so simply cutting off the digits would
    // read 39 minutes instead of 40.
    EXPECT_EQ(packed_dms_to_degrees(17.4), 17.666666666666668);
    EXPECT_EQ(packed_dms_to_degrees(-17.4), -17.666666666666668);
    EXPECT_DOUBLE_EQ(packed_dms_to_degrees(-9.0754862), -(9.0 + 7.0 / 60 + 54.862 / 3600));
    EXPECT_DOUBLE_EQ(packed_dms_integer_to_degrees(520512.0), 52.0 + 5.0 / 60 + 12.0 / 3600);
    EXPECT_DOUBLE_EQ(packed_dms_integer_to_degrees(-174000.0), -17.666666666666668);
    EXPECT_DOUBLE_EQ(packed_dm_to_degrees(17.4), 17.0 + 40.0 / 60);
    EXPECT_DOUBLE_EQ(packed_dm_to_degrees(-52.0525), -(52.0 + 5.25 / 60));
    EXPECT_DOUBLE_EQ(packed_dm_integer_to_degrees(5205.25), 52.0 + 5.25 / 60);
    // Doubles of this size lie about 0.000015 apart, so the .3 is stored only roughly and must
    // still be read as 30 minutes, giving exactly .5.
    EXPECT_EQ(packed_dms_to_degrees(123456789012.3), 123456789012.5);
    // A number this large has no fraction left to unpack and comes back unchanged.
    EXPECT_EQ(packed_dm_to_degrees(1e300), 1e300);
    EXPECT_LT(packed_dms_to_degrees(5e-324), 1e-320);
    // Unpacking answers a NaN or an infinity with NaN, whereas packing a NaN throws.
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        EXPECT_TRUE(std::isnan(packed_dms_to_degrees(x))) << x;
        EXPECT_TRUE(std::isnan(packed_dm_to_degrees(-x))) << x;
    }
}

TEST(AngleConversion, PositionTexts)
{
    const dms_position p(4.5, -33.25);
    // Degrees are padded to three characters and one blank parts the two angles, which gives three
    // blanks before the 4.
    EXPECT_EQ(dms_latitude_longitude_text(p), " 33\xC2\xB0"
                                              "15'00.000\"S   4\xC2\xB0"
                                              "30'00.000\"E");
    EXPECT_EQ(dms_longitude_latitude_text(p), "  4\xC2\xB0"
                                              "30'00.000\"E  33\xC2\xB0"
                                              "15'00.000\"S");
    EXPECT_EQ(dms_latitude_longitude_text<char16_t>(p), u" 33°15'00.000\"S   4°30'00.000\"E");
    EXPECT_EQ(dms_longitude_latitude_text<char16_t>(p), u"  4°30'00.000\"E  33°15'00.000\"S");
    // The array holds longitude, then latitude. With 0 whole degrees the W can come only from the
    // separate sign.
    const double point[2] = {-0.5, 0.25};
    EXPECT_EQ(dms_longitude_latitude_text(dms_position(point)), "  0\xC2\xB0"
                                                                "30'00.000\"W   0\xC2\xB0"
                                                                "15'00.000\"N");
}
} // namespace
