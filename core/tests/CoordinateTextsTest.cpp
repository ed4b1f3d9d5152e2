/*
 * Checks the texts written for latitudes and longitudes, and the reading of such texts back into
 * signed degrees. Two themes run through the tables: rounding that reaches 60 must carry into the
 * next larger unit, and input that cannot be handled gives an empty text or a failed parse. South
 * and west correspond to negative degrees in both directions.
 */
#include "core/survey/CoordinateTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(CoordinateTexts, DegreeMinuteSecondTexts)
{
    // 10.9999999 degrees leave 59.99964 seconds, which round to 60.00 at two decimals, so the text
    // must say 11;00;00.00 and not 10;59;60.00. The 59.7-second rows show that the carry depends
    // on the number of decimals.
    struct Row
    {
        const char* label;
        double degrees;
        int decimals;
        bool latitude;
        const char* want;
    } rows[] = {
        {"half degree north", 52.5, 2, true, "52;30;00.00N"},
        {"west without decimals", -4.25, 0, false, " 4;15;00W"},
        {"seconds carry into degrees", 10.9999999, 2, true, "11;00;00.00N"},
        {"one decimal carries", 12.9999999, 1, true, "13;00;00.0N"},
        {"59.7 seconds kept with three decimals", 12 + 34 / 60.0 + 59.7 / 3600, 3, true, "12;34;59.700N"},
        {"59.7 seconds carry without decimals", 12 + 34 / 60.0 + 59.7 / 3600, 0, true, "12;35;00N"},
        {"negative decimals count as none", 52.5, -1, true, "52;30;00N"},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(FormatLatLong(r.degrees, r.decimals, r.latitude), r.want) << r.label;
        EXPECT_EQ(DmsText(r.degrees, r.decimals, r.latitude), r.want) << r.label;
    }
}

TEST(CoordinateTexts, DegreeMinuteTexts)
{
    // Latitudes pad the degrees to two digits and longitudes to three.
    EXPECT_EQ(LatitudeDegMinText(52.5, 3), "52 30.000 N");
    EXPECT_EQ(LatitudeDegMinText(-5.25, 0), "05 15 S");
    EXPECT_EQ(LongitudeDegMinText(-4.25, 1), "004 15.0 W");
    EXPECT_EQ(LatitudeDegMinText(12.9999999, 2), "13 00.00 N");
    EXPECT_EQ(LongitudeDegMinText(179.99999999, 4), "180 00.0000 E");
    EXPECT_EQ(LatLonDegMinText(52.5, 4.25, 1), "52 30.0 N  004 15.0 E");
}

TEST(CoordinateTexts, AnglesThatCannotBeSplitHaveNoText)
{
    // NaN and degrees at or beyond the int range have no whole-degree part to print, so the result
    // is empty.
    for (const double degrees : {std::nan(""), 1e10, -1e10, HUGE_VAL, -2147483647.0})
    {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(LatitudeDegMinText(degrees, 3), "");
        EXPECT_EQ(LongitudeDegMinText(degrees, 0), "");
        EXPECT_EQ(DmsText(degrees, 2, true), "");
        EXPECT_EQ(FormatLatLong(degrees, 2, false), "");
    }
    // Half a degree less far out still works, which places the limit on this side between
    // 2147483646.5 and 2147483647.
    EXPECT_EQ(LatitudeDegMinText(-2147483646.5, 0), "2147483646 30 S");
}

TEST(CoordinateTexts, ParsesLatitudesAndLongitudes)
{
    // The limit applies to the number before the letter turns it negative: "200 W" is accepted as
    // -200 because longitudes may reach 360. NaN needs its own care, since a comparison with a
    // limit is false for it.
    struct Row
    {
        const char* label;
        const char* text;
        bool latitude;
        bool ok;
        double want;
    } rows[] = {
        {"degrees and minutes south", "12 30.5 S", true, true, -12.508333333333333},
        {"letter directly behind", "12.5s", true, true, -12.5},
        {"north letter removed", "12.5 N", true, true, 12.5},
        {"minus sign", "-45", true, true, -45.0},
        {"comma as decimal point", "12,25", true, true, 12.25},
        {"beyond 90", "95", true, false, 0.0},
        {"60 minutes", "12 60", true, false, 0.0},
        {"the pole", "90", true, true, 90.0},
        {"letter at the start is not read", "S12", true, false, 0.0},
        {"no number", "abc", true, false, 0.0},
        {"empty", "", true, false, 0.0},
        {"unreadable minutes", "12 xx", true, false, 0.0},
        {"range tested before the sign", "200 W", false, true, -200.0},
        {"east", "4 15 E", false, true, 4.25},
        {"beyond 360", "361", false, false, 0.0},
        {"NaN", "nan", false, false, 0.0},
    };
    for (const auto& r : rows)
    {
        // The 7.0 is a sentinel: a failed parse must leave the caller's value untouched.
        double value = 7.0;
        const bool ok = r.latitude ? ParseLatitudeText(r.text, &value) : ParseLongitudeText(r.text, &value);
        EXPECT_EQ(ok, r.ok) << r.label;
        EXPECT_NEAR(value, r.ok ? r.want : 7.0, 1e-12) << r.label;
    }
}

TEST(CoordinateTexts, ReadsDegreeMinuteSecondTexts)
{
    // 12 + 30/60 + 15.5/3600 = 12.504305..., negated for the S.
    EXPECT_NEAR(ParseDmsText("12 30 15.5 S"), -12.504305555555556, 1e-12);
    EXPECT_NEAR(ParseLatLong("52;30;00.00N"), 52.5, 1e-12);
    EXPECT_NEAR(ParseLatLong("4;15;00W"), -4.25, 1e-12);
    EXPECT_NEAR(ParseLatLong("-12.5"), -12.5, 1e-12);
    // A null or empty text reads as 0.0, which the caller cannot tell from a real zero angle.
    EXPECT_EQ(ParseDmsText(nullptr), 0.0);
    EXPECT_EQ(ParseLatLong(""), 0.0);
}
} // namespace
