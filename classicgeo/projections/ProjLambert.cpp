#include "classicgeo/projections/ProjLambert.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ProjLambert::ProjLambert(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
}

void ProjLambert::Init()
{
    qPole = AuthalicQFromSine(1.0, e);
    D = 1.0;
    if (variant != 0)
        return;
    const double a = ellipsoid->semiMajorAxis;
    Rq = a * std::sqrt(qPole / 2.0);
    halfOverRq = 0.5 / Rq;
    const double beta0 = std::asin(AuthalicQ(latitudeOfOrigin, e) / qPole);
    sinBeta0 = std::sin(beta0);
    cosBeta0 = std::cos(beta0);
    D = a * std::cos(latitudeOfOrigin) / ellipsoid->LatitudeFunctionW(std::sin(latitudeOfOrigin)) /
        (Rq * cosBeta0);
}

CGridPoint& ProjLambert::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double dLon = Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    const double q = AuthalicQ(in.latitude, e);
    const double a = ellipsoid->semiMajorAxis;
    if (variant == 0)
    {
        const double beta = std::asin(q / qPole);
        // The antipode of the origin spreads over the rim of the map: no single position.
        const double denominator =
            1.0 + sinBeta0 * std::sin(beta) + cosBeta0 * std::cos(beta) * std::cos(dLon);
        if (denominator < 1e-15)
            return out;
        const double b = Rq * std::sqrt(2.0 / denominator);
        out.easting = falseEasting + b * D * std::cos(beta) * std::sin(dLon);
        out.northing = falseNorthing +
                       (b / D) * (cosBeta0 * std::sin(beta) - sinBeta0 * std::cos(beta) * std::cos(dLon));
    }
    else
    {
        // The other pole spreads over the rim of the map: no single position.
        if (variant == 1 ? in.latitude <= -std::numbers::pi / 2.0 : in.latitude >= std::numbers::pi / 2.0)
            return out;
        // qPole -+ q in full precision: it vanishes at the pole.
        const double rho =
            a * std::sqrt(AuthalicQFromNorthPole(variant == 1 ? in.latitude : -in.latitude, e));
        Vek::classicgeo::PlaceAboutPole(rho, dLon, variant == 1, falseEasting, falseNorthing, out.easting,
                                        out.northing);
    }
    out.height = in.height;
    out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& ProjLambert::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double x = (in.easting - falseEasting) / D;
    const double y = (in.northing - falseNorthing) * D;
    const double rho = std::sqrt(x * x + y * y);
    double lat = variant == 0   ? latitudeOfOrigin
                 : variant == 1 ? std::numbers::pi / 2.0
                                : -std::numbers::pi / 2.0;
    double dLon = 0.0;
    if (std::fabs(rho) > 1e-4)
    {
        if (variant == 0)
        {
            // Beyond the circle of the antipode lies nothing.
            if (rho * halfOverRq > 1.0 + 1e-12)
                return out;
            const double c = 2.0 * std::asin(std::min(rho * halfOverRq, 1.0));
            // beta = asin(cos C sin beta0 + y sin C cos beta0 / rho), taken with its cosine so that it
            // keeps its precision next to the poles.
            const double east = x * std::sin(c);
            const double north = rho * cosBeta0 * std::cos(c) - y * sinBeta0 * std::sin(c);
            const double beta = std::atan2(rho * std::cos(c) * sinBeta0 + y * std::sin(c) * cosBeta0,
                                           std::hypot(east, north));
            lat = InverseAuthalicLatitude(beta, e, 0);
            dLon = std::atan2(east, north);
        }
        else
        {
            // 1 - sin beta = r^2 / qPole, taken as the half angle from the pole so that it keeps its
            // precision there. Beyond the circle of the other pole lies nothing.
            const double halfChord = rho / ellipsoid->semiMajorAxis / std::sqrt(2.0 * qPole);
            if (halfChord > 1.0 + 1e-12)
                return out;
            const double beta = std::numbers::pi / 2.0 - 2.0 * std::asin(std::min(halfChord, 1.0));
            lat = InverseAuthalicLatitude(variant == 1 ? beta : -beta, e, 0);
            dLon = variant == 1 ? std::atan2(x, -y) : std::atan2(x, y);
        }
    }
    out.latitude = lat;
    out.SetLongitude(longitudeOfOrigin + dLon);
    out.height = in.height;
    return out;
}
