#include "classicgeo/projections/ProjCassini.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>

ProjCassini::ProjCassini(std::shared_ptr<CEllipsoid> ellipsoidValue) : ProjTM(std::move(ellipsoidValue))
{
    const double a = ellipsoid->semiMajorAxis;
    const double e2 = ellipsoid->eccentricitySquared;
    const double e4 = e2 * e2, e6 = e4 * e2;
    c0 = a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0);
    c1 = a * (-3.0 * e2 / 8.0 - 3.0 * e4 / 32.0 - 45.0 * e6 / 1024.0);
    c2 = a * (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0);
    c3 = a * (-35.0 * e6 / 3072.0);
    const double root = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - root) / (1.0 + root);
    const double e1s = e1 * e1;
    c4 = 3.0 * e1 / 2.0 - 27.0 * e1 * e1s / 32.0 + 269.0 * e1 * e1s * e1s / 512.0;
    c5 = 21.0 * e1s / 16.0 - 55.0 * e1s * e1s / 32.0;
    c6 = 151.0 * e1 * e1s / 96.0 - 417.0 * e1 * e1s * e1s / 128.0;
    c7 = 1097.0 * e1s * e1s / 512.0;
}

double ProjCassini::MeridianArc(double phi) const
{
    return c0 * phi + c1 * std::sin(2.0 * phi) + c2 * std::sin(4.0 * phi) + c3 * std::sin(6.0 * phi);
}

void ProjCassini::Init()
{
    M0 = latitudeOfOrigin == 0.0 ? 0.0 : MeridianArc(latitudeOfOrigin);
    variant = latitudeOfOrigin >= 0.0 ? 1 : 2;
}

CGridPoint& ProjCassini::Project(const CGeographicPoint& in, CGridPoint& out)
{
    double phi = in.latitude;
    double dLon = Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    FoldFarHemisphere(phi, dLon);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double a = dLon * cosPhi;
    const double a2 = a * a;
    const double t = tanPhi * tanPhi;
    const double c = ellipsoid->secondEccentricitySquared * cosPhi * cosPhi;
    const double nu = ellipsoid->PrimeVerticalRadius(std::sin(phi));
    const double north =
        nu * tanPhi * (a2 / 2.0 + (5.0 - t + 6.0 * c) * a2 * a2 / 24.0) + MeridianArc(phi) - M0;
    const double east = nu * a * (1.0 - t * a2 / 6.0 - (8.0 - t + 8.0 * c) * t * a2 * a2 / 120.0);
    return StoreGrid(north * scaleFactor + falseNorthing, east * scaleFactor + falseEasting, in.height, out);
}

CGeographicPoint& ProjCassini::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double mu = ((in.northing - falseNorthing) / scaleFactor + M0) / c0;
    const double phi1 = mu + c4 * std::sin(2.0 * mu) + c5 * std::sin(4.0 * mu) + c6 * std::sin(6.0 * mu) +
                        c7 * std::sin(8.0 * mu);
    const double sinPhi1 = std::sin(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double t1 = tanPhi1 * tanPhi1;
    const double nu1 = ellipsoid->PrimeVerticalRadius(sinPhi1);
    const double rho1 = ellipsoid->MeridianRadius(sinPhi1);
    const double d = (in.easting - falseEasting) / scaleFactor / nu1;
    const double d2 = d * d;
    double phi = phi1 - nu1 * tanPhi1 / rho1 * (d2 / 2.0 - (1.0 + 3.0 * t1) * d2 * d2 / 24.0);
    double dLon = (d - t1 * d * d2 / 3.0 + (1.0 + 3.0 * t1) * t1 * d * d2 * d2 / 15.0) / std::cos(phi1);
    // A footpoint beyond a pole belongs to the far hemisphere, which GeoToGrid carries over the pole: the
    // latitude comes back over it with the longitude.
    if (std::fabs(phi1) > std::numbers::pi / 2.0)
    {
        dLon = ReflectLongitude(dLon);
        phi = std::copysign(std::numbers::pi, phi1) - phi;
    }
    return StoreGeographic(phi, longitudeOfOrigin + dLon, in.height, out);
}
