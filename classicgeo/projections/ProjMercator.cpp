#include "classicgeo/projections/ProjMercator.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <ostream>

ProjMercator::ProjMercator(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
    const double b = std::sqrt(1.0 - ellipsoid->eccentricitySquared);
    conformalToGeodetic = Vek::classicgeo::ConformalToGeodeticSeries((1.0 - b) / (1.0 + b));
}

void ProjMercator::Init()
{
    const double a = ellipsoid->semiMajorAxis;
    scaledRadius = a * scaleFactor;
    if (latitudeOfOrigin != 0.0 && scaleFactor == 1.0)
    {
        const double k1 =
            std::cos(latitudeOfOrigin) / ellipsoid->LatitudeFunctionW(std::sin(latitudeOfOrigin));
        scaledRadius = a * scaleFactor * k1;
        latitudeOfOrigin = 0.0;
    }
    falseNorthing -= scaledRadius * IsometricLatitude(latitudeOfOrigin, e);
}

CGridPoint& ProjMercator::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double dLon = Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    return StoreGrid(scaledRadius * IsometricLatitude(in.latitude, e) + falseNorthing,
                     scaledRadius * dLon + falseEasting, in.height, out);
}

CGeographicPoint& ProjMercator::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    return StoreGeographic(Vek::classicgeo::InverseIsometricLatitudeBySeries(
                               conformalToGeodetic, (in.northing - falseNorthing) / scaledRadius),
                           (in.easting - falseEasting) / scaledRadius + longitudeOfOrigin, in.height, out);
}

double ProjMercator::GetPointScaleFactor(const CGeographicPoint& point)
{
    return scaledRadius / ellipsoid->semiMajorAxis * ellipsoid->LatitudeFunctionW(std::sin(point.latitude)) /
           std::cos(point.latitude);
}

std::ostream& ProjMercator::Print(std::ostream& out) const
{
    CProjection::Print(out);
    return out << "Scale:                " << scaledRadius << "\n";
}
