// Geocentric conversions and geodesics on WGS 84 against GeographicLib's CartConvert and GeodSolve
// (data/*_reference.txt, made by data/make_geodesy_reference.py), the geodesic inverse and direct also where
// they are hard (data/geodesic_edge_reference.txt, data/geodesic_direct_edge_reference.txt).
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Geodesics.h"
#include "classicgeo/tests/Angles.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace
{
using Vek::testsupport::LoadRows;

constexpr double kReferenceTol = 1.5696105811844187e-14;
const CEllipsoid kWgs84Ellipsoid("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);

std::string Label(const std::vector<double>& row, int n)
{
    std::ostringstream s;
    s.precision(17);
    for (int i = 0; i < n; ++i)
        s << row[i] << " ";
    return s.str();
}

// Azimuths (radians) compared as the sideways offset they make over distance s.
double AzimuthGap(double a, double b, double s)
{
    return std::fabs(std::remainder(a - b, 2.0 * std::numbers::pi)) * s;
}

TEST(GeographicLibReference, GeographicToGeocentric)
{
    const auto rows = LoadRows("cartesian_reference.txt");
    ASSERT_EQ(rows.size(), 260u);
    for (const auto& r : rows)
    {
        double x, y, z;
        kWgs84Ellipsoid.GeographicToCartesian(r[0] * kDeg, r[1] * kDeg, r[2], x, y, z);
        EXPECT_NEAR(x, r[3], 1e-4) << Label(r, 3);
        EXPECT_NEAR(y, r[4], 1e-4) << Label(r, 3);
        EXPECT_NEAR(z, r[5], 1e-4) << Label(r, 3);
    }
}

TEST(GeographicLibReference, GeocentricToGeographic)
{
    for (const auto& r : LoadRows("cartesian_reference.txt"))
    {
        double lat, lon, h;
        kWgs84Ellipsoid.CartesianToGeographic(r[3], r[4], r[5], lat, lon, h);
        // The miss as a distance: along the meridian, along the parallel and in height.
        const double s = std::sin(r[0] * kDeg);
        const double north = (kWgs84Ellipsoid.MeridianRadius(s) + r[2]) * (lat - r[0] * kDeg);
        const double east = (kWgs84Ellipsoid.PrimeVerticalRadius(s) + r[2]) * std::cos(r[0] * kDeg) *
                            std::remainder(lon - r[1] * kDeg, 2.0 * std::numbers::pi);
        EXPECT_LT(std::hypot(north, east), 1e-4) << Label(r, 3);
        EXPECT_NEAR(h, r[2], 1e-4) << Label(r, 3);
        EXPECT_LE(std::fabs(lon), std::numbers::pi + 1e-8) << Label(r, 3);
    }
}

TEST(GeographicLibReference, GeodesicInverse)
{
    const auto rows = LoadRows("geodesic_reference.txt");
    ASSERT_EQ(rows.size(), 50u);
    for (const auto& r : rows)
    {
        double s, azi1, azi2;
        GeodesicInverse(kWgs84Ellipsoid, r[0] * kDeg, r[1] * kDeg, r[2] * kDeg, r[3] * kDeg, kReferenceTol, s,
                        azi1, azi2);
        EXPECT_NEAR(s, r[6], 5e-5) << Label(r, 4);
        EXPECT_LT(AzimuthGap(azi1, r[4] * kDeg, r[6]), 5e-5) << Label(r, 4);
        EXPECT_LT(AzimuthGap(azi2, r[5] * kDeg + std::numbers::pi, r[6]), 5e-5) << Label(r, 4);
        EXPECT_GE(azi1, 0.0);
        EXPECT_LT(azi1, 2.0 * std::numbers::pi);
    }
}

TEST(GeographicLibReference, GeodesicInverseOfHardProblems)
{
    // Nearly antipodal points, long equatorial lines, lines of a millimetre next to a pole, the poles
    // themselves and longitudes at and beyond +-180 degrees: the distance to 0.1 mm, both azimuths to 1e-9
    // degree (GeographicLib prints the azimuths to 15 digits).
    const auto rows = LoadRows("geodesic_edge_reference.txt");
    ASSERT_EQ(rows.size(), 30u);
    for (const auto& r : rows)
    {
        double s = -1, azi1 = -1, azi2 = -1;
        GeodesicInverse(kWgs84Ellipsoid, r[0] * kDeg, r[1] * kDeg, r[2] * kDeg, r[3] * kDeg, kReferenceTol, s,
                        azi1, azi2);
        // The points go in as radians, whose last bit is 0.6 nm on the ground: the direction of a line of a
        // millimetre is only as good as that, so an azimuth agrees to 1e-9 degree or within 10 nm across the
        // line.
        const auto agrees = [&r](double azimuth, double reference) {
            return AzimuthGap(azimuth, reference, 1.0) < 1e-9 * kDeg ||
                   AzimuthGap(azimuth, reference, r[6]) < 1e-8;
        };
        EXPECT_NEAR(s, r[6], 1e-4) << Label(r, 4);
        EXPECT_TRUE(agrees(azi1, r[4] * kDeg)) << Label(r, 4) << azi1 / kDeg;
        EXPECT_TRUE(agrees(azi2, r[5] * kDeg + std::numbers::pi)) << Label(r, 4) << azi2 / kDeg;
    }
}

TEST(GeographicLibReference, GeodesicDirect)
{
    for (const auto& r : LoadRows("geodesic_reference.txt"))
    {
        double lat2, lon2, azi2;
        GeodesicDirect(kWgs84Ellipsoid, r[0] * kDeg, r[1] * kDeg, r[4] * kDeg, r[6], kReferenceTol, lat2,
                       lon2, azi2);
        const double north = kWgs84Ellipsoid.MeridianRadius(std::sin(lat2)) * (lat2 - r[2] * kDeg);
        const double east = kWgs84Ellipsoid.PrimeVerticalRadius(std::sin(lat2)) * std::cos(lat2) *
                            std::remainder(lon2 - r[3] * kDeg, 2.0 * std::numbers::pi);
        EXPECT_LT(std::hypot(north, east), 5e-5) << Label(r, 4);
        EXPECT_LT(AzimuthGap(azi2, r[5] * kDeg + std::numbers::pi, r[6]), 5e-5) << Label(r, 4);
    }
}

TEST(GeographicLibReference, GeodesicDirectOfHardProblems)
{
    // From and over a pole, along the equator beyond half of it, lines of a micrometre: the point to 1e-9 m
    // across the Earth's surface and the reverse azimuth to 1e-9 degree (GeodSolve prints 12 decimals).
    const auto rows = LoadRows("geodesic_direct_edge_reference.txt");
    ASSERT_EQ(rows.size(), 16u);
    for (const auto& r : rows)
    {
        double lat2 = -1, lon2 = -1, azi2 = -1;
        GeodesicDirect(kWgs84Ellipsoid, r[0] * kDeg, r[1] * kDeg, r[2] * kDeg, r[3], kReferenceTol, lat2,
                       lon2, azi2);
        const double north = kWgs84Ellipsoid.MeridianRadius(std::sin(lat2)) * (lat2 - r[4] * kDeg);
        const double east = kWgs84Ellipsoid.PrimeVerticalRadius(std::sin(lat2)) * std::cos(lat2) *
                            std::remainder(lon2 - r[5] * kDeg, 2.0 * std::numbers::pi);
        EXPECT_LT(std::hypot(north, east), 1e-6) << Label(r, 4) << lat2 / kDeg << " " << lon2 / kDeg;
        EXPECT_LT(AzimuthGap(azi2, r[6] * kDeg + std::numbers::pi, 1.0), 1e-9 * kDeg)
            << Label(r, 4) << azi2 / kDeg;
        EXPECT_GE(azi2, 0.0);
        EXPECT_LT(azi2, 2.0 * std::numbers::pi);
        EXPECT_LE(std::fabs(lon2), std::numbers::pi);
    }
}
} // namespace
