// Helpers of the classic projection tests: making a projection by type code and converting one point.
#pragma once

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"

#include <memory>
#include <numbers>

namespace Vek::classicgeo::testing
{
constexpr double kDeg = std::numbers::pi / 180.0;

inline std::shared_ptr<CEllipsoid> Ellipsoid(const char* name, double a, double inverseFlattening)
{
    return std::make_shared<CEllipsoid>(name, a, inverseFlattening, 1.0, 1.0);
}

// Parameters 1, 2, 6 and 7 in degrees.
inline std::shared_ptr<CProjection> MakeProjection(int type, std::shared_ptr<CEllipsoid> ellipsoid,
                                                   double lat0, double lon0, double fe, double fn, double k0,
                                                   double p6 = 0.0, double p7 = 0.0)
{
    const double params[7] = {lat0 * kDeg, lon0 * kDeg, fe, fn, k0, p6 * kDeg, p7 * kDeg};
    const double local[12] = {};
    return NewProjection(type, 0, 0, 0, params, local, std::move(ellipsoid));
}

inline CGridPoint Forward(CProjection& projection, double latDeg, double lonDeg)
{
    CGeographicPoint geographic(latDeg * kDeg, lonDeg * kDeg, 0.0);
    geographic.datum = projection.ellipsoid;
    CGridPoint grid(projection.ellipsoid);
    projection.GeoToGrid(geographic, grid);
    return grid;
}

// Latitude and longitude of the result in radians.
inline CGeographicPoint Inverse(CProjection& projection, double easting, double northing)
{
    CGridPoint grid(easting, northing, 0.0);
    CGeographicPoint geographic(projection.ellipsoid);
    projection.GridToGeo(grid, geographic);
    return geographic;
}

inline CGeographicPoint At(const CProjection& projection, double latDeg, double lonDeg)
{
    CGeographicPoint point(latDeg * kDeg, lonDeg * kDeg, 0.0);
    point.datum = projection.ellipsoid;
    return point;
}
} // namespace Vek::classicgeo::testing
