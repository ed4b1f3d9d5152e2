// Great-circle and rhumb-line navigation against GeographicLib's GeodSolve and RhumbSolve on a
// sphere of radius 10800 * 1852 / pi m (data/*.txt, made by data/make_sphere_reference.py).
#include "navmath/AngleArithmetic.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"
#include "navmath/RhumbLine.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kTolerance = 1e-8; // nautical miles

using Vek::testsupport::LoadRows;

// How far apart (nautical miles) the ends of two equal legs of length d leave on the two bearings.
double BearingGap(double a, double b, double d)
{
    // A bearing error moves the end of a leg by the angle in radians times the sphere's radius
    // times sin(leg angle), with 60 nautical miles per degree. The factor is 1 at 5400 miles and 0
    // at 10800, so bearings are not judged where they are undefined, at zero distance or the
    // antipode.
    return std::fabs(DeltaAngle(a, b)) * NAV_RAD_PER_DEG * std::fabs(std::sin(d / 60.0 * NAV_RAD_PER_DEG)) *
           60.0 * NAV_DEG_PER_RAD;
}

// Relies on GreatCircleInverse, so an error there also shows in the destination tests.
double Separation(double lat1, double lon1, double lat2, double lon2)
{
    double distance = 0, bearing = 0;
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, bearing);
    return distance;
}

std::string Label(const std::vector<double>& row)
{
    std::ostringstream s;
    // Seventeen digits reproduce a double exactly, so a failing row can be rerun from its message.
    s.precision(17);
    for (int i = 0; i < 4; ++i)
        s << row[i] << " ";
    return s.str();
}

TEST(SphereGeographicLib, GreatCircleInverse)
{
    const auto rows = LoadRows("great_circle_inverse.txt");
    // The exact count stops the test if the data is missing or cut short; an empty table would
    // otherwise pass.
    ASSERT_EQ(rows.size(), 370u);
    for (const auto& r : rows)
    {
        double distance = 0, bearing = 0, finalCourse = 0;
        GreatCircleInverseBoth(r[0], r[1], r[2], r[3], distance, bearing, finalCourse);
        EXPECT_NEAR(distance, r[6], kTolerance) << Label(r);
        EXPECT_LT(BearingGap(bearing, r[4], r[6]), kTolerance) << Label(r) << bearing << " " << r[4];
        EXPECT_LT(BearingGap(finalCourse, r[5], r[6]), kTolerance) << Label(r) << finalCourse << " " << r[5];
    }
}

TEST(SphereGeographicLib, GreatCircleDestination)
{
    const auto rows = LoadRows("great_circle_direct.txt");
    ASSERT_EQ(rows.size(), 304u);
    for (const auto& r : rows)
    {
        double lat = 0, lon = 0, finalCourse = 0;
        GreatCircleDestination(r[0], r[1], r[2], r[3], lat, lon, finalCourse);
        // Comparing positions by distance avoids false alarms near the poles, where a large
        // longitude difference means a tiny gap.
        EXPECT_LT(Separation(lat, lon, r[4], r[5]), kTolerance) << Label(r);
        EXPECT_LT(std::fabs(DeltaAngle(finalCourse, r[6])), 1e-9) << Label(r);
    }
}

TEST(SphereGeographicLib, RhumbInverse)
{
    const auto rows = LoadRows("rhumb_inverse.txt");
    ASSERT_EQ(rows.size(), 340u);
    for (const auto& r : rows)
    {
        double distance = 0, bearing = 0;
        ASSERT_TRUE(RhumbInverse(r[0], r[1], r[2], r[3], distance, bearing)) << Label(r);
        EXPECT_NEAR(distance, r[5], kTolerance) << Label(r);
        // The columns here hold bearing then distance. The error is scaled by the full length,
        // without the sine used for great circles.
        EXPECT_LT(std::fabs(DeltaAngle(bearing, r[4])) * NAV_RAD_PER_DEG * r[5], kTolerance) << Label(r);
    }
}

TEST(SphereGeographicLib, RhumbDestination)
{
    const auto rows = LoadRows("rhumb_direct.txt");
    ASSERT_EQ(rows.size(), 300u);
    for (const auto& r : rows)
    {
        double lat = 0, lon = 0;
        ASSERT_TRUE(RhumbDestination(r[0], r[1], r[2], r[3], lat, lon)) << Label(r);
        EXPECT_LT(Separation(lat, lon, r[4], r[5]), kTolerance) << Label(r) << lat << " " << lon;
    }
}
} // namespace
