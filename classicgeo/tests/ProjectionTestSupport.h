// Helpers of the projection tests: one point through a projection and back, and the check of a
// projection against a PROJ reference table (lat lon E N convergence meridian-scale, degrees and metres).
#pragma once

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"
#include "classicgeo/tests/Angles.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>

namespace Vek::classicgeo::test
{
using ::kDeg;

inline std::shared_ptr<CEllipsoid> Wgs84()
{
    return std::make_shared<CEllipsoid>("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);
}

inline std::shared_ptr<CEllipsoid> Grs80()
{
    return std::make_shared<CEllipsoid>("GRS 1980", 6378137.0, 298.257222101, 1.0, 1.0);
}

inline std::shared_ptr<CEllipsoid> Ellipsoid(const char* name, double a, double inverseFlattening)
{
    return std::make_shared<CEllipsoid>(name, a, inverseFlattening, 1.0, 1.0);
}

// Degrees a - b brought into [-180, 180).
inline double AngleDifference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

// The angle between two directions on the sphere of the point, in degrees: a longitude counts by the
// cosine of the latitude, so that a point at a pole agrees whatever its longitude.
inline double GeographicSeparation(double lat, double lon, double refLat, double refLon)
{
    const double dLon = AngleDifference(lon, refLon) * std::cos(refLat * kDeg);
    return std::hypot(lat - refLat, dLon);
}

// Latitude and longitude of origin in degrees; parameters 6 and 7 as the set-up holds them (radians, metres).
inline std::shared_ptr<CProjection> MakeProjection(int type, std::shared_ptr<CEllipsoid> ellipsoid,
                                                   double lat0Deg, double lon0Deg, double fe, double fn,
                                                   double k0, double p6 = 0.0, double p7 = 0.0)
{
    const double params[7] = {lat0Deg * kDeg, lon0Deg * kDeg, fe, fn, k0, p6, p7};
    const double local[12] = {};
    return NewProjection(type, 0, 0, 0, params, local, std::move(ellipsoid));
}

// The same with parameters 6 and 7 as angles in degrees.
inline std::shared_ptr<CProjection> MakeProjectionDeg(int type, std::shared_ptr<CEllipsoid> ellipsoid,
                                                      double lat0Deg, double lon0Deg, double fe, double fn,
                                                      double k0, double p6Deg = 0.0, double p7Deg = 0.0)
{
    return MakeProjection(type, std::move(ellipsoid), lat0Deg, lon0Deg, fe, fn, k0, p6Deg * kDeg,
                          p7Deg * kDeg);
}

inline CGridPoint Forward(CProjection& projection, double latDeg, double lonDeg, double height = 0.0)
{
    CGeographicPoint geographic(latDeg * kDeg, lonDeg * kDeg, height);
    geographic.datum = projection.ellipsoid;
    CGridPoint grid(projection.ellipsoid);
    projection.GeoToGrid(geographic, grid);
    return grid;
}

inline CGeographicPoint Inverse(CProjection& projection, double easting, double northing, double height = 0.0)
{
    CGridPoint grid(easting, northing, height);
    CGeographicPoint geographic(projection.ellipsoid);
    projection.GridToGeo(grid, geographic);
    return geographic;
}

// A geographic point on the projection's ellipsoid.
inline CGeographicPoint At(const CProjection& projection, double latDeg, double lonDeg)
{
    CGeographicPoint point(latDeg * kDeg, lonDeg * kDeg, 0.0);
    point.datum = projection.ellipsoid;
    return point;
}

struct ReferenceTolerance
{
    double convergenceDeg;
    double scale;
};

// Forward to 1 mm and back to 1e-9 degree for every row of the table, and the convergence and point
// scale within the given tolerances. Longitudes compare modulo 360 degrees.
inline void ExpectAgreesWithTable(CProjection& projection, const char* table, ReferenceTolerance tolerance)
{
    const auto rows = Vek::testsupport::LoadRows(table);
    ASSERT_GE(rows.size(), 20u) << table;
    for (const auto& r : rows)
    {
        std::ostringstream label;
        label.precision(12);
        label << table << " " << r[0] << " " << r[1];
        const CGridPoint grid = Forward(projection, r[0], r[1]);
        EXPECT_NEAR(grid.easting, r[2], 1e-3) << label.str();
        EXPECT_NEAR(grid.northing, r[3], 1e-3) << label.str();
        const CGeographicPoint back = Inverse(projection, r[2], r[3]);
        EXPECT_NEAR(back.latitude / kDeg, r[0], 1e-9) << label.str();
        EXPECT_NEAR(AngleDifference(back.longitude / kDeg, r[1]), 0.0, 1e-9) << label.str();
        CGeographicPoint at(r[0] * kDeg, r[1] * kDeg, 0.0);
        at.datum = projection.ellipsoid;
        EXPECT_NEAR(AngleDifference(projection.GetConvergence(at) / kDeg, r[4]), 0.0,
                    tolerance.convergenceDeg)
            << label.str();
        EXPECT_NEAR(projection.GetPointScaleFactor(at), r[5], tolerance.scale) << label.str();
    }
}
} // namespace Vek::classicgeo::test
