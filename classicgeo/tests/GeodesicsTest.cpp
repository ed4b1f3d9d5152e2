#include "classicgeo/core/Geodesics.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kTol = 1.5696105811844187e-14;
const CEllipsoid kWgs84("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);

TEST(Geodesics, EquatorMeridianAndSamePoint)
{
    struct Case
    {
        const char* label;
        double lat1, lon1, lat2, lon2, s, azi1, azi2;
    };
    const double meridian10to20 = 1106511.420937261; // GeodSolve
    const Case cases[] = {
        {"one degree of equator", 0, 0, 0, 1, 6378137.0 * kPi / 180.0, kPi / 2, 3 * kPi / 2},
        {"meridian arc", 10, 5, 20, 5, meridian10to20, 0, kPi},
        {"meridian arc southwards", 20, 5, 10, 5, meridian10to20, kPi, 0},
        {"same point", 33, -71, 33, -71, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        double s = -1, azi1 = -1, azi2 = -1;
        GeodesicInverse(kWgs84, c.lat1 * kDeg, c.lon1 * kDeg, c.lat2 * kDeg, c.lon2 * kDeg, kTol, s, azi1,
                        azi2);
        EXPECT_NEAR(s, c.s, 2e-5) << c.label;
        EXPECT_NEAR(azi1, c.azi1, 1e-12) << c.label;
        EXPECT_NEAR(azi2, c.azi2, 1e-12) << c.label;
    }
}

TEST(Geodesics, DirectReturnsTheInversesEndPoint)
{
    double s, azi1, azi2;
    GeodesicInverse(kWgs84, 52 * kDeg, 4 * kDeg, -33 * kDeg, 151 * kDeg, kTol, s, azi1, azi2);
    double lat, lon, back;
    GeodesicDirect(kWgs84, 52 * kDeg, 4 * kDeg, azi1, s, kTol, lat, lon, back);
    EXPECT_NEAR(lat, -33 * kDeg, 1e-12);
    EXPECT_NEAR(lon, 151 * kDeg, 1e-12);
    EXPECT_NEAR(back, azi2, 1e-12);
}

TEST(Geodesics, StayBoundedNearTheAntipode)
{
    // Pairs on which the longitude iteration does not converge: it stops after its rounds with
    // finite values no longer than half the equator.
    const double pairs[][4] = {
        {0, 0, 0, 180}, {0, 0, 0.1, 179.9}, {30, 0, -30, 180}, {1e-3, 0, -1e-3, 179.999}, {-60, 10, 60, -170},
    };
    for (const auto& p : pairs)
    {
        double s, azi1, azi2;
        GeodesicInverse(kWgs84, p[0] * kDeg, p[1] * kDeg, p[2] * kDeg, p[3] * kDeg, kTol, s, azi1, azi2);
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(azi1) && std::isfinite(azi2)) << p[0] << " " << p[3];
        EXPECT_GT(s, 19.8e6) << p[0] << " " << p[3];
        EXPECT_LE(s, kPi * 6378137.0) << p[0] << " " << p[3];
        EXPECT_GE(azi1, 0.0);
        EXPECT_LT(azi1, 2 * kPi);
    }
}

TEST(Geodesics, IntersectionOfTwoGeodesics)
{
    const double lat0 = 50 * kDeg, lon0 = 5 * kDeg;
    const auto along = [&](double azimuth, double s, double& lat, double& lon)
    {
        double back;
        GeodesicDirect(kWgs84, lat0, lon0, azimuth, s, kTol, lat, lon, back);
    };
    struct Case
    {
        const char* label;
        double azimuthA, azimuthB;
        int directionA, directionB;
    };
    const Case cases[] = {
        {"oblique", 20 * kDeg, 110 * kDeg, 1, 1},
        {"reversed lines", 20 * kDeg, 110 * kDeg, -1, -1},
        {"a line heading due north", 0.0, 60 * kDeg, 1, 1},
    };
    for (const auto& c : cases)
    {
        Vek::classicgeo::GeodesicLine a{}, b{};
        along(c.azimuthA + kPi, 50000.0, a.lat1, a.lon1);
        along(c.azimuthA, 30000.0, a.lat2, a.lon2);
        along(c.azimuthB + kPi, 40000.0, b.lat1, b.lon1);
        along(c.azimuthB, 60000.0, b.lat2, b.lon2);
        a.direction = c.directionA;
        b.direction = c.directionB;
        double lat = lat0 + 0.02 * kDeg, lon = lon0 - 0.03 * kDeg;
        EXPECT_EQ(GeodesicIntersection(kWgs84, a, b, lat, lon), 0);
        EXPECT_NEAR(lat, lat0, 1e-10) << c.label;
        EXPECT_NEAR(lon, lon0, 1e-10) << c.label;
    }
}

TEST(Geodesics, SeriesOfOtherKindsIsZero)
{
    EXPECT_EQ(GeodesicSeries(2, 0.0067, 1.0034, 0.5, 0.1, 1.0, kTol), 0.0);
    // Along the equator the arc is the auxiliary angle itself.
    EXPECT_DOUBLE_EQ(GeodesicSeries(0, 0.0067, 1.0034, 0.0, 0.1, 1.0, kTol), 0.9);
}
} // namespace
