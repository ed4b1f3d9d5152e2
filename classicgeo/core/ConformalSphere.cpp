/*
 * Carries latitude and longitude between an ellipsoid and its conformal sphere. The constructor
 * fixes radius, exponent and constant from the origin latitude; ToSphere and FromSphere then apply
 * the same linear relation between isometric latitudes in opposite directions. Later changes to
 * the shared ellipsoid do not update those three values, although its eccentricity is read afresh
 * at each conversion.
 */
#include "classicgeo/core/ConformalSphere.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/projections/LatitudeFunctions.h"

#include <cmath>

using Vek::classicgeo::kPoleLimit;

CConformalSphere::CConformalSphere(std::shared_ptr<CEllipsoid> ellipsoidValue, double lat0)
    : ellipsoid(std::move(ellipsoidValue))
{
    const double e = std::sqrt(ellipsoid->eccentricitySquared);
    const double s = std::sin(lat0);
    const double c2 = std::cos(lat0) * std::cos(lat0);
    radius = std::sqrt(ellipsoid->MeridianRadius(s) * ellipsoid->PrimeVerticalRadius(s));
    // At least 1, so s / exponent stays within the range of asin. With lat0 = 0 it is sqrt(1 +
    // e'2), about 1.00336 on WGS 84, and constant comes out as 0.
    exponent = std::sqrt(1.0 + ellipsoid->secondEccentricitySquared * c2 * c2);
    const double chi0 = std::asin(s / exponent);
    const double sphere = std::fabs(chi0) < kPoleLimit ? IsometricLatitudeSphere(chi0) : chi0;
    const double ellipsoidal = std::fabs(lat0) < kPoleLimit ? IsometricLatitude(lat0, e) : lat0;
    constant = sphere - exponent * ellipsoidal;
}

void CConformalSphere::ToSphere(double lat, double lon, double& chi, double& sphereLon) const
{
    const double e = std::sqrt(ellipsoid->eccentricitySquared);
    chi = std::fabs(lat) < kPoleLimit
              ? InverseIsometricLatitudeSphere(exponent * IsometricLatitude(lat, e) + constant)
              : lat;
    // Longitude is scaled but not wrapped, so near the antimeridian the result can pass pi.
    sphereLon = exponent * lon;
}

void CConformalSphere::FromSphere(double chi, double sphereLon, double& lat, double& lon) const
{
    const double e = std::sqrt(ellipsoid->eccentricitySquared);
    lat = std::fabs(chi) < kPoleLimit
              ? InverseIsometricLatitude((IsometricLatitudeSphere(chi) - constant) / exponent, e)
              : chi;
    lon = sphereLon / exponent;
}

double CConformalSphere::PrimeVerticalRadius(double lat) const
{
    return ellipsoid->PrimeVerticalRadius(std::sin(lat));
}
