#include "classicgeo/projections/ProjOblMercator.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

using Vek::classicgeo::kPoleLimit;

namespace
{
constexpr double kPi = std::numbers::pi;
} // namespace

ProjOblMercator::ProjOblMercator(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
    const double b = std::sqrt(1.0 - ellipsoid->eccentricitySquared);
    conformalToGeodetic = Vek::classicgeo::ConformalToGeodeticSeries((1.0 - b) / (1.0 + b));
}

const char* ProjOblMercator::GetName() const
{
    return variant == 1 ? "Hotine Oblique Mercator (Variant B)" : "Hotine Oblique Mercator (Variant A)";
}

void ProjOblMercator::Init()
{
    if (latitudeOfOrigin >= kPi / 2.0)
        latitudeOfOrigin = kPoleLimit;
    else if (latitudeOfOrigin <= -kPi / 2.0)
        latitudeOfOrigin = -kPoleLimit;
    const double phiC = latitudeOfOrigin;
    const double e2 = ellipsoid->eccentricitySquared;
    const double sinPhiC = std::sin(phiC);
    const double cosPhiC = std::cos(phiC);
    const double w = ellipsoid->LatitudeFunctionW(sinPhiC);

    B = std::sqrt(1.0 + e2 * std::pow(cosPhiC, 4) / (1.0 - e2));
    aOverB = ellipsoid->semiMajorAxis * scaleFactor * std::sqrt(1.0 - e2) / (w * w);
    A = B * aOverB;
    D = B * std::sqrt(1.0 - e2) / (w * cosPhiC);
    const double y = std::sqrt(std::max(D * D, 1.0) - 1.0);
    F = phiC < 0.0 ? D - y : D + y;
    H = F * std::pow(ConicT(phiC, sinPhiC, e), B);

    const double gamma0 = std::asin(std::sin(azimuthCentralLine) / D);
    sinGamma0 = std::sin(gamma0);
    cosGamma0 = std::cos(gamma0);
    sinGammaC = std::sin(rectifiedSkewAngle);
    cosGammaC = std::cos(rectifiedSkewAngle);

    const double g = (F - 1.0 / F) / 2.0;
    naturalOriginLongitude = longitudeOfOrigin - std::asin(std::clamp(g * std::tan(gamma0), -1.0, 1.0)) / B;

    uc = 0.0;
    if (variant == 1)
    {
        // atan, not atan2: the initial line's angle at the centre lies within a quarter turn whichever
        // way the azimuth points, as gamma0 = asin(sin alphaC / D) takes it.
        uc = std::fabs(aOverB * (std::fabs(azimuthCentralLine - kPi / 2.0) < 1e-10
                                     ? azimuthCentralLine
                                     : std::atan(y / std::cos(azimuthCentralLine))));
        if (phiC < 0.0)
            uc = -uc;
    }
    naturalOriginLongitude = Vek::classicgeo::ReduceLongitudeDifference(naturalOriginLongitude);
}

CGridPoint& ProjOblMercator::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double dLon = Vek::classicgeo::ReduceLongitudeDifference(in.longitude - naturalOriginLongitude);
    double phi = in.latitude;
    if (std::fabs(phi) >= kPi / 2.0)
        phi = std::copysign(kPoleLimit, phi);
    const double t = ConicT(phi, std::sin(phi), e);
    const double q = H / std::pow(t, B);
    const double s = (q - 1.0 / q) / 2.0;
    const double tt = (q + 1.0 / q) / 2.0;
    const double v = std::sin(B * dLon);
    const double u = (s * sinGamma0 - v * cosGamma0) / tt;
    const double vGrid = aOverB * 0.5 * std::log((1.0 - u) / (1.0 + u));
    const double uGrid = aOverB * std::atan2(s * cosGamma0 + v * sinGamma0, std::cos(B * dLon)) - uc;
    return StoreGrid(uGrid * cosGammaC - vGrid * sinGammaC + falseNorthing,
                     vGrid * cosGammaC + uGrid * sinGammaC + falseEasting, in.height, out);
}

CGeographicPoint& ProjOblMercator::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double east = in.easting - falseEasting;
    const double north = in.northing - falseNorthing;
    const double vGrid = east * cosGammaC - north * sinGammaC;
    const double uGrid = east * sinGammaC + north * cosGammaC + uc;
    const double q = std::exp(-vGrid / aOverB);
    const double s = (q - 1.0 / q) / 2.0;
    const double tt = (q + 1.0 / q) / 2.0;
    const double v = std::sin(uGrid / aOverB);
    const double u = (v * cosGamma0 + s * sinGamma0) / tt;
    const double t = std::pow(H / std::sqrt((1.0 + u) / (1.0 - u)), 1.0 / B);
    // The latitude from the conformal one by its series; a conformal latitude within 1e-8 of the equator is
    // taken as the latitude.
    const double chi = kPi / 2.0 - 2.0 * std::atan(t);
    const double phi = std::fabs(chi) < 1e-8
                           ? chi
                           : chi + Vek::classicgeo::SumSineSeries(conformalToGeodetic, std::sin(2.0 * chi),
                                                                  std::cos(2.0 * chi));
    const double lon =
        naturalOriginLongitude - std::atan2(s * cosGamma0 - v * sinGamma0, std::cos(uGrid / aOverB)) / B;
    return StoreGeographic(phi, lon, in.height, out);
}

std::ostream& ProjOblMercator::Print(std::ostream& out) const
{
    CProjection::Print(out);
    char angle[32];
    out << "Azimuth central line: " << FormatAngleDms(4, azimuthCentralLine, angle, sizeof angle) << "\n";
    return out << "Rectified skew angle: " << FormatAngleDms(4, rectifiedSkewAngle, angle, sizeof angle)
               << "\n";
}
