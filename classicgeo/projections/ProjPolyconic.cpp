#include "classicgeo/projections/ProjPolyconic.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <algorithm>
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
    if (!std::isfinite(in.latitude) || !std::isfinite(in.longitude))
        return out;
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

bool ProjPolyconic::FindParallel(double x, double y, double& phi, double& dLon) const
{
    const double e2 = ellipsoid->eccentricitySquared;
    const double x2 = x * x;
    // How far the parallel at p passes north of (x, y), and how fast that grows with p; false where the
    // parallel's circle is narrower than |x|. The parallel is a circle of radius u = nu cot p / a touching
    // the central meridian at M(p)/a; over x its near arc rises by u - sqrt(u^2 - x^2), written without the
    // cancellation that costs Snyder's form of the equation its last digits within a kilometre of the pole.
    const auto aboveBy = [&](double p, double& value, double& slope)
    {
        const double s = std::sin(p), c = std::cos(p);
        const double w = std::sqrt(1.0 - e2 * s * s);
        const double u = c / (w * s);
        const double v2 = u * u - x2;
        if (!(v2 >= 0.0))
            return false;
        const double v = std::sqrt(v2);
        const double rise = x2 / (u + v);
        // The meridian arc and its slope from the one sine and cosine, by the addition theorems.
        const double sin2 = 2.0 * s * c, cos2 = (c - s) * (c + s);
        const double sin4 = 2.0 * sin2 * cos2, cos4 = (cos2 - sin2) * (cos2 + sin2);
        const double sin6 = sin4 * cos2 + cos4 * sin2, cos6 = cos4 * cos2 - sin4 * sin2;
        value = c0 * p + c1 * sin2 + c2 * sin4 + c3 * sin6 + rise - y;
        const double arcSlope = c0 + c4 * cos2 + c5 * cos4 + c6 * cos6;
        const double du = -1.0 / (w * s * s) + e2 * c * c / (w * w * w);
        slope = arcSlope - (v > 0.0 ? rise / v * du : -HUGE_VAL);
        return true;
    };
    // The rise grows with the latitude as the circle narrows, and so does the meridian arc: there is at most
    // one root, bracketed from the equator up to the pole (or to where the circle gets narrower than |x|).
    // Newton's steps that leave the bracket give way to halving it.
    double low = 0.0, high = std::numbers::pi / 2.0;
    double p = std::min(y, high);
    for (int round = 0; round < 200; ++round)
    {
        double value = 0.0, slope = 0.0;
        const bool reaches = aboveBy(p, value, slope);
        if (reaches && value == 0.0)
            break;
        if (!reaches || value > 0.0)
            high = p;
        else
            low = p;
        double next = reaches ? p - value / slope : low;
        if (!(next > low && next < high))
            next = low + (high - low) / 2.0;
        const double step = next - p;
        p = next;
        if (std::fabs(step) <= 1e-15)
            break;
    }
    // A position a few millimetres off the map's edge (rounded, or made with another meridian arc) gets the
    // edge's point; further out, past the last parallel that reaches it or beyond the pole, it has none.
    constexpr double kEdge = 5e-10;
    double value = 0.0, slope = 0.0;
    if (!aboveBy(p, value, slope))
        p = low;
    if (!(p > 0.0) || !aboveBy(p, value, slope) || std::fabs(value) > kEdge)
        return false;
    const double s = std::sin(p);
    const double u = std::cos(p) / (std::sqrt(1.0 - e2 * s * s) * s);
    phi = p;
    dLon = std::asin(std::clamp(x / u, -1.0, 1.0)) / s;
    // A point further than 90 degrees from the central meridian is carried over the pole by GeoToGrid, so
    // none maps to this position.
    const double beyond = std::fabs(dLon) - std::numbers::pi / 2.0;
    if (beyond * std::cos(p) > kEdge)
        return false;
    if (beyond > 0.0)
        dLon = std::copysign(std::numbers::pi / 2.0, dLon);
    return true;
}

CGeographicPoint& ProjPolyconic::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double a = ellipsoid->semiMajorAxis;
    const double x = (in.easting - falseEasting) / scaleFactor;
    const double y = (in.northing - falseNorthing) / scaleFactor + M0;
    if (!std::isfinite(x) || !std::isfinite(y))
        return out;
    double phi = 0.0;
    double dLon = x / a;
    if (std::fabs(y) <= 1e-4)
    {
        // The equator is laid out straight, half a circumference either way.
        if (std::fabs(dLon) > std::numbers::pi)
            return out;
    }
    // The map is symmetric about the equator: the southern half is the northern one turned over.
    else if (!FindParallel(x / a, std::fabs(y) / a, phi, dLon))
        return out;
    return StoreGeographic(std::copysign(phi, y), longitudeOfOrigin + dLon, in.height, out);
}
