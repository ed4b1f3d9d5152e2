/*
 * Checks the split of decimal degrees into degrees, minutes, seconds and a hemisphere letter, the
 * signed way back to degrees or radians, and range tests for angles and dates. DegreesToDmsAngle
 * takes a limit at which seconds carry upwards, while DegreesToDmsParts does not carry. The flag
 * of both means latitude when true, the reverse of the one DegreesToDmsRecord takes.
 */
#include "core/survey/DmsAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
TEST(DmsAngles, SplitsAndCarriesAtTheLimit)
{
    struct Row
    {
        const char* label;
        double degrees;
        bool latitude;
        float limit;
        sDmsAngle want;
    } rows[] = {
        {"south", -12.5, true, 59.9995f, {12, 30, 0.0f, 'S', {}}},
        {"seconds carry through minutes into degrees", 12.9999999, false, 59.9995f, {13, 0, 0.0f, 'E', {}}},
        {"below the limit stays", 12.99986, true, 59.9995f, {12, 59, 59.496f, 'N', {}}},
        {"a limit of 60 carries nothing short of 60", 12.99999999, true, 60.0f, {12, 59, 59.99996f, 'N', {}}},
        {"NaN gives zeros", std::nan(""), true, 59.9995f, {0, 0, 0.0f, 'S', {}}},
    };
    // 12.9999999 leaves 59.99964 seconds, above the limit of 59.9995, and becomes 13 0 0; 12.99986
    // leaves 59.496 and stays. NaN gets the letter S along with its zeros.
    for (const auto& r : rows)
    {
        sDmsAngle got;
        // The fill pattern exposes a field, reserved bytes included, that the conversion fails to
        // write.
        std::memset(&got, 0x55, sizeof(got));
        EXPECT_EQ(DegreesToDmsAngle(r.degrees, r.latitude, &got, r.limit), r.want.hemisphere) << r.label;
        EXPECT_EQ(got.degrees, r.want.degrees) << r.label;
        EXPECT_EQ(got.minutes, r.want.minutes) << r.label;
        EXPECT_NEAR(got.seconds, r.want.seconds, 1e-4) << r.label;
        EXPECT_EQ(std::memcmp(got.reserved, "\0\0\0", 3), 0) << r.label;
    }
    int d = 0, m = 0;
    float s = 0.0f;
    char letter = 0;
    // 59.99964 seconds stay as they are here, although the same magnitude carries to 13 degrees in
    // the table above.
    EXPECT_EQ(DegreesToDmsParts(-12.9999999, false, &d, &m, &s, &letter), 'W');
    EXPECT_EQ(d, 12);
    EXPECT_EQ(m, 59);
    EXPECT_GT(s, 59.999f);
}

TEST(DmsAngles, SignedValuesAndRadians)
{
    EXPECT_DOUBLE_EQ(DmsAngleToDegrees({52, 30, 36.0f, 'w', {}}), -52.51);
    EXPECT_DOUBLE_EQ(DmsPartsToDegrees(52, 30, 36.0f, 'N'), 52.51);
    EXPECT_DOUBLE_EQ(DmsAngleToRadians({180, 0, 0.0f, 'S', {}}), -M_PI);
    EXPECT_DOUBLE_EQ(DmsPartsToRadians(90.0, 0.0, 0.0, '-'), -M_PI / 2);
    EXPECT_DOUBLE_EQ(DmsPartsToRadians(90.0, 0.0, 0.0, '+'), M_PI / 2);
}

TEST(DmsAngles, RangeTests)
{
    struct Row
    {
        const char* label;
        bool got;
        bool want;
    } rows[] = {
        {"latitude 90", IsValidLatitude(90.0), true},
        {"latitude just past -90", IsValidLatitude(-90.000001), false},
        {"longitude -180", IsValidLongitude(-180.0), true},
        {"longitude NaN", IsValidLongitude(std::nan("")), false},
        {"91 north", IsValidLatitudeAngle({91, 0, 0.0f, 'N', {}}), false},
        {"45 east as latitude", IsValidLatitudeAngle({45, 0, 0.0f, 'E', {}}), false},
        {"90 south lower case", IsValidLatitudeAngle({89, 59, 60.0f, 's', {}}), true},
        {"180 west", IsValidLongitudeAngle({180, 0, 0.0f, 'W', {}}), true},
        {"north as longitude", IsValidLongitudeAngle({10, 0, 0.0f, 'N', {}}), false},
        {"1979", IsValidSurveyDate({1979, 6, 1}), false},
        {"month 13", IsValidSurveyDate({2020, 13, 1}), false},
        {"31 February passes", IsValidSurveyDate({2020, 2, 31}), true},
        {"day 0", IsValidSurveyDate({2020, 2, 0}), false},
    };
    // 89 59 60.0 adds up to exactly 90 and passes. The day is not checked against the month, so 31
    // February passes too.
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;
}
} // namespace
