#include "classicgeo/projections/ProjPolyconic.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>

using Vek::classicgeo::kAngleTolerance;

ProjPolyconic::ProjPolyconic(std::shared_ptr<CEllipsoid> ellipsoidValue) : ProjTM(std::move(ellipsoidValue))
{
    const double e2 = ellipsoid->eccentricitySquared;
    const double e4 = e2 * e2, e6 = e4 * e2;
    c0 = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    c1 = -3.0 * e2 / 8.0 - 3.0 * e4 / 32.0 - 45.0 * e6 / 1024.0;
    c2 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    c3 = -35.0 * e6 / 3072.0;
    c4 = 2.0 * c1;
    c5 = 4.0 * c2;
    c6 = 6.0 * c3;
    c7 = 0.0;
}

double ProjPolyconic::MeridianArc(double phi) const
{
    return c0 * phi + c1 * std::sin(2.0 * phi) + c2 * std::sin(4.0 * phi) + c3 * std::sin(6.0 * phi);
}

void ProjPolyconic::Init()
{
    M0 = latitudeOfOrigin == 0.0 ? 0.0 : ellipsoid->semiMajorAxis * MeridianArc(latitudeOfOrigin);
    variant = latitudeOfOrigin >= 0.0 ? 1 : 2;
}

CGridPoint& ProjPolyconic::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double a = ellipsoid->semiMajorAxis;
    double phi = in.latitude;
    double dLon = Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    double east = a * dLon;
    double north = 0.0;
    if (std::fabs(phi) > kAngleTolerance)
    {
        FoldFarHemisphere(phi, dLon);
        const double l = dLon * std::sin(phi);
        const double q = ellipsoid->PrimeVerticalRadius(std::sin(phi)) / std::tan(phi);
        east = q * std::sin(l);
        // 1 - cos l as 2 sin^2(l/2): near the equator q grows as 1/phi while 1 - cos l falls below the
        // rounding of cos, which cost centimetres within metres of the equator.
        const double half = std::sin(l / 2.0);
        north = a * MeridianArc(phi) + q * 2.0 * half * half;
    }
    return StoreGrid((north - M0) * scaleFactor + falseNorthing, east * scaleFactor + falseEasting, in.height,
                     out);
}

CGeographicPoint& ProjPolyconic::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double a = ellipsoid->semiMajorAxis;
    const double e2 = ellipsoid->eccentricitySquared;
    const double x = (in.easting - falseEasting) / scaleFactor;
    const double y = (in.northing - falseNorthing) / scaleFactor + M0;
    double phi = 0.0;
    double dLon = x / a;
    if (std::fabs(y) > 1e-4)
    {
        const double capA = y / a;
        const double capB = (x / a) * (x / a) + capA * capA;
        phi = capA;
        bool converged = false;
        for (int round = 1; round <= 50 && !converged; ++round)
        {
            if (std::fabs(phi) < kAngleTolerance)
            {
                converged = true;
                break;
            }
            // One sine and cosine per round; the multiple angles follow by the addition theorems.
            const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
            const double sin2Phi = 2.0 * sinPhi * cosPhi, cos2Phi = (cosPhi - sinPhi) * (cosPhi + sinPhi);
            const double sin4Phi = 2.0 * sin2Phi * cos2Phi,
                         cos4Phi = (cos2Phi - sin2Phi) * (cos2Phi + sin2Phi);
            const double sin6Phi = sin4Phi * cos2Phi + cos4Phi * sin2Phi;
            const double cos6Phi = cos4Phi * cos2Phi - sin4Phi * sin2Phi;
            const double c = ellipsoid->LatitudeFunctionW(sinPhi) * sinPhi / cosPhi;
            const double ma = c0 * phi + c1 * sin2Phi + c2 * sin4Phi + c3 * sin6Phi;
            const double mp = c0 + c4 * cos2Phi + c5 * cos4Phi + c6 * cos6Phi;
            const double g = (ma * ma + capB) / 2.0;
            const double f =
                (g - capA * ma) * e2 * sin2Phi / (2.0 * c) + (capA - ma) * (c * mp - 2.0 / sin2Phi) - mp;
            // A flat derivative leaves no Newton step to take.
            if (std::fabs(f) < kAngleTolerance)
                break;
            const double next = phi - (capA * (ma * c + 1.0) - ma - g * c) / f;
            converged = std::fabs(phi - next) < kAngleTolerance;
            phi = next;
        }
        // Far from the central meridian Newton's method wanders off or settles beyond a pole (the grid
        // position then lies beyond what any latitude maps to, or the start is too far from the root): no
        // latitude is made up.
        if (!converged || !std::isfinite(phi) || std::fabs(phi) > std::numbers::pi / 2.0)
            return out;
        // C at the final latitude: the one of the last round lags by its step and costs up to 1e-9 degree.
        const double c = ellipsoid->LatitudeFunctionW(std::sin(phi)) * std::tan(phi);
        const double sinL = c * x / a;
        if (std::fabs(sinL) > 1.0)
            return out;
        dLon = std::asin(sinL) / std::sin(phi);
    }
    return StoreGeographic(phi, longitudeOfOrigin + dLon, in.height, out);
}
