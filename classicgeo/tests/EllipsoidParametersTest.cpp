/*
 * Checks free functions for UTM zones, ellipsoid shape and angles against fixed numbers. Results
 * are fed onwards within a test: a semi-minor axis computed from the inverse flattening goes back
 * through the inverse functions, and the squared eccentricity is the reference for the other
 * forms. The tests share no state.
 */
#include "classicgeo/core/EllipsoidParameters.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

TEST(EllipsoidParameters, UtmZones)
{
    struct Case
    {
        double cm;
        int zone;
    };
    // The zone is (cm + 183) / 6, so 357 gives 90 with no wrap at 60, while -183 and 363 would
    // give 0 and 91 and are refused. An error of 0.0005 degrees is accepted, 0.002 is not.
    const Case cases[] = {
        {3, 31},
        {-177, 1},
        {177, 60},
        {183, 61},
        {357, 90},
        {4, -999},
        {3.5, -999},
        {3.0005, 31},
        {3.002, -999},
        {14.999999999999998, 33},
        {-14.999999999999998, 28},
        {-183, -999},
        {363, -999},
        {NAN, -999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtmZoneFromCentralMeridian(c.cm), c.zone) << c.cm;
    EXPECT_EQ(UtmCentralMeridian(31), 3.0);
    EXPECT_EQ(UtmCentralMeridian(1), -177.0);
    EXPECT_EQ(UtmCentralMeridian(60), 177.0);
    EXPECT_EQ(UtmCentralMeridian(0), -999.0);
    EXPECT_EQ(UtmCentralMeridian(61), -999.0);
}

TEST(EllipsoidParameters, ParameterConversions)
{
    const double a = 6378137.0, rf = 298.257223563;
    const double b = SemiMinorAxis(a, rf);
    EXPECT_DOUBLE_EQ(b, 6356752.314245179);
    EXPECT_NEAR(InverseFlattening(a, b), rf, 1e-8);
    EXPECT_NEAR(Flattening(a, b), 1 / rf, 1e-16);
    EXPECT_EQ(SemiMinorAxis(a, 0), a);
    EXPECT_EQ(InverseFlattening(a, a), 0.0);
    EXPECT_EQ(Flattening(a, a), 0.0);

    const double e2 = FirstEccentricity(rf, 1);
    EXPECT_NEAR(e2, 0.0066943799901413165, 1e-18);
    EXPECT_DOUBLE_EQ(FirstEccentricity(rf, 0), std::sqrt(e2));
    EXPECT_DOUBLE_EQ(SecondEccentricity(rf, 1), e2 / (1 - e2));
    EXPECT_DOUBLE_EQ(SecondEccentricity(rf, 0), std::sqrt(e2 / (1 - e2)));
    // An inverse flattening of 0 means a sphere to SemiMinorAxis, but here it yields 1.
    EXPECT_EQ(FirstEccentricity(0, 1), 1.0);
    EXPECT_EQ(FirstEccentricity(0, 0), 1.0);
}

TEST(GeodeticAngles, PackedSexagesimalAndWrapping)
{
    // The digits are packed as DD.MMSS: 52.3030 is 52 + 30/60 + 30/3600.
    EXPECT_NEAR(DmsToDegrees(52.3030), 52.508333333333333, 1e-9);
    EXPECT_NEAR(DmsToDegrees(-52.3030), -52.508333333333333, 1e-9);
    EXPECT_NEAR(DmsToDegrees(10.00305), 10.0 + 30.5 / 3600, 1e-9);

    struct Case
    {
        double in, twoPi, pi;
    };
    const Case cases[] = {
        {-0.5, 2 * kPi - 0.5, -0.5},        {2 * kPi, 0.0, 0.0}, {-kPi, kPi, kPi}, {kPi, kPi, kPi},
        {1.5 * kPi, 1.5 * kPi, -0.5 * kPi},
    };
    for (const auto& c : cases)
    {
        // Both functions change their argument in place, so each needs its own copy.
        double a = c.in, b = c.in;
        WrapAngleTwoPi(a);
        WrapAnglePi(b);
        EXPECT_NEAR(a, c.twoPi, 1e-15) << c.in;
        EXPECT_NEAR(b, c.pi, 1e-15) << c.in;
    }
}
} // namespace
