#include "classicgeo/projections/ProjTangent.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"

#include <cmath>
#include <ostream>

namespace
{
enum Direction
{
    kEast,
    kNorth,
    kUp
};
} // namespace

ProjTangent::ProjTangent(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
}

void ProjTangent::Init()
{
    sinOrientation = std::sin(gridOrientation);
    cosOrientation = std::cos(gridOrientation);
    const double sinLat = std::sin(latitudeOfOrigin), cosLat = std::cos(latitudeOfOrigin);
    const double sinLon = std::sin(longitudeOfOrigin), cosLon = std::cos(longitudeOfOrigin);
    const double axes[3][3] = {
        {-sinLon, -sinLat * cosLon, cosLat * cosLon},
        {cosLon, -sinLat * sinLon, cosLat * sinLon},
        {0.0, cosLat, sinLat},
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int direction = 0; direction < 3; ++direction)
            localAxes[axis][direction] = axes[axis][direction];
    const double n0 = ellipsoid->PrimeVerticalRadius(sinLat);
    const double e2 = ellipsoid->eccentricitySquared;
    originX = (n0 + planeHeight) * cosLat * cosLon;
    originY = (n0 + planeHeight) * cosLat * sinLon;
    originZ = ((1.0 - e2) * n0 + planeHeight) * sinLat;
}

CGridPoint& ProjTangent::Project(const CGeographicPoint& in, CGridPoint& out)
{
    double x = 0.0, y = 0.0, z = 0.0;
    ellipsoid->GeographicToCartesian(in.latitude, in.longitude, in.height * scaleFactor, x, y, z);
    const double d[3] = {x - originX, y - originY, z - originZ};
    double local[3] = {};
    for (int direction = 0; direction < 3; ++direction)
        for (int axis = 0; axis < 3; ++axis)
            local[direction] += localAxes[axis][direction] * d[axis];
    const double east = local[kEast] - falseEasting;
    const double north = local[kNorth] - falseNorthing;
    out.easting = (cosOrientation * east - sinOrientation * north) / scaleFactor;
    out.northing = (cosOrientation * north + sinOrientation * east) / scaleFactor;
    out.height = local[kUp] / scaleFactor;
    out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& ProjTangent::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    double local[3] = {};
    local[kNorth] =
        scaleFactor * (in.northing * cosOrientation - in.easting * sinOrientation) + falseNorthing;
    local[kEast] = scaleFactor * (in.easting * cosOrientation + in.northing * sinOrientation) + falseEasting;
    local[kUp] = scaleFactor * in.height;
    double geocentric[3] = {originX, originY, originZ};
    for (int axis = 0; axis < 3; ++axis)
        for (int direction = 0; direction < 3; ++direction)
            geocentric[axis] += localAxes[axis][direction] * local[direction];
    double lat = 0.0, lon = 0.0, h = 0.0;
    ellipsoid->CartesianToGeographic(geocentric[0], geocentric[1], geocentric[2], lat, lon, h);
    out.latitude = lat;
    out.SetLongitude(lon);
    out.height = h / scaleFactor;
    out.datum = ellipsoid;
    out.name.reset();
    return out;
}

int ProjTangent::ComputeLineScale(int, const CGridPoint&, const CGridPoint&, double* lineScale,
                                  double* crossScale, double* convergence1, double* arcToChord1,
                                  double* convergence2, double* arcToChord2)
{
    for (double* scale : {lineScale, crossScale})
        if (scale)
            *scale = scaleFactor;
    for (double* convergence : {convergence1, convergence2})
        if (convergence)
            *convergence = gridOrientation;
    for (double* arcToChord : {arcToChord1, arcToChord2})
        if (arcToChord)
            *arcToChord = 0.0;
    return 0xF3;
}

std::ostream& ProjTangent::Print(std::ostream& out) const
{
    char angle[32];
    CProjection::Print(out);
    out << "MeanSeaLevel height:  " << planeHeight << "\n";
    out << "Grid orientation:     " << FormatAngleDms(4, gridOrientation, angle, sizeof angle) << "\n";
    return out;
}
