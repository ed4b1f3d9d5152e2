#include "classicgeo/projections/ProjTM.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/EllipsoidParameters.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// The edge of the series' reach across the meridian, as eta: PROJ refuses beyond it too.
constexpr double kEtaLimit = 2.623395162778;

// k1 sin 2z + k2 sin 4z + k3 sin 6z for the complex z = xi + i eta by Clenshaw's recurrence, from the sine
// and cosine of 2 xi and the hyperbolic sine and cosine of 2 eta: the one set of transcendental calls serves
// all three terms. The real part runs along the meridian, the imaginary part across it.
std::complex<double> KruegerSum(double k1, double k2, double k3, double sin2Xi, double cos2Xi,
                                double sinh2Eta, double cosh2Eta)
{
    const std::complex<double> sin2z(sin2Xi * cosh2Eta, cos2Xi * sinh2Eta);
    const std::complex<double> twoCos2z(2.0 * cos2Xi * cosh2Eta, -2.0 * sin2Xi * sinh2Eta);
    const std::complex<double> b3 = k3;
    const std::complex<double> b2 = k2 + twoCos2z * b3;
    const std::complex<double> b1 = k1 + twoCos2z * b2 - b3;
    return b1 * sin2z;
}
} // namespace

ProjTM::ProjTM(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
    const double a = ellipsoid->semiMajorAxis;
    const double e2 = ellipsoid->eccentricitySquared;
    e = std::sqrt(e2);
    const double f = 1.0 - std::sqrt(1.0 - e2);
    c0 = a * (1.0 - f / 2.0 + f * f / 16.0 + f * f * f / 32.0);
    c1 = a * f * (1.0 / 4.0 - f / 6.0 - 11.0 * f * f / 384.0);
    c2 = a * f * f * (13.0 / 192.0 - 79.0 * f / 1920.0);
    c3 = a * f * f * f * 61.0 / 1920.0;
    c4 = f * (1.0 / 4.0 - f / 24.0 - 43.0 * f * f / 768.0);
    c5 = f * f * (1.0 / 192.0 + 13.0 * f / 960.0);
    c6 = f * f * f * 17.0 / 3840.0;
    geodeticToConformal = Vek::classicgeo::GeodeticToConformalSeries(f / (2.0 - f));
    conformalToGeodetic = Vek::classicgeo::ConformalToGeodeticSeries(f / (2.0 - f));
}

void ProjTM::Init()
{
    if (variant == 4)
    {
        falseEasting = -falseEasting;
        falseNorthing = -falseNorthing;
    }
    M0 = 0.0;
    if (latitudeOfOrigin != 0.0)
    {
        double east = 0.0;
        ForwardCore(latitudeOfOrigin, 0.0, M0, east);
    }
}

const char* ProjTM::GetName() const
{
    switch (variant)
    {
    case 1:
        return "Universal Transverse Mercator (North Hemisphere)";
    case 2:
        return "Universal Transverse Mercator (South Hemisphere)";
    case 3:
        return "Transverse Mercator (North Orientated)";
    case 4:
        return "Transverse Mercator (South Orientated)";
    default:
        return "Transverse Mercator";
    }
}

int ProjTM::GetZone() const
{
    return UtmZoneFromCentralMeridian(longitudeOfOrigin * 57.29577951308232);
}

void ProjTM::ForwardCore(double lat, double dLon, double& north, double& east) const
{
    const bool far = std::fabs(dLon) > kPi / 2.0;
    if (far)
        dLon = ReflectLongitude(dLon);
    // A latitude this close to the equator is taken as its own conformal latitude.
    double chi = lat;
    if (std::fabs(lat) >= 1e-8)
        chi += Vek::classicgeo::SumSineSeries(geodeticToConformal, std::sin(2.0 * lat), std::cos(2.0 * lat));
    const double sinChi = std::sin(chi), cosChi = std::cos(chi);
    const double sinLon = std::sin(dLon), cosLon = std::cos(dLon);
    // xi' = atan(tan chi / cos dLon): its sine and cosine come from the same two legs as the angle.
    const double alongLeg = cosChi * cosLon;
    double xi = std::atan2(sinChi, alongLeg);
    const double legs = std::sqrt(sinChi * sinChi + alongLeg * alongLeg);
    const double sinXi = sinChi / legs, cosXi = alongLeg / legs;
    double sin2Xi = 2.0 * sinXi * cosXi;
    const double cos2Xi = (cosXi - sinXi) * (cosXi + sinXi);
    const double q = cosChi * sinLon;
    const double eta = 0.5 * std::log((1.0 + q) / (1.0 - q));
    if (far)
    {
        // Over the pole xi becomes pi - xi or -pi - xi: the cosine of 2 xi stays, its sine changes sign. A
        // point next to the pole is carried over it as well, or it would land on the near side.
        xi = (xi >= 0.0 || variant == 1 || variant == 3) ? kPi - xi : -kPi - xi;
        sin2Xi = -sin2Xi;
    }
    // cosh and sinh of 2 eta follow from q = tanh eta without another exponential.
    const double oneMinusQ2 = (1.0 - q) * (1.0 + q);
    const std::complex<double> sum =
        KruegerSum(c1, c2, c3, sin2Xi, cos2Xi, 2.0 * q / oneMinusQ2, (1.0 + q * q) / oneMinusQ2);
    north = c0 * xi + sum.real();
    east = c0 * eta + sum.imag();
}

void ProjTM::FoldFarHemisphere(double& lat, double& dLon) const
{
    if (std::fabs(dLon) <= kPi / 2.0)
        return;
    dLon = ReflectLongitude(dLon);
    lat = FoldLatitudeOverPole(lat, variant);
}

void ProjTM::InverseCore(double x, double y, double& lat, double& dLon) const
{
    const double xi = x / c0;
    const double eta = y / c0;
    const double expm1 = std::expm1(2.0 * eta);
    const double inverseExp = 1.0 / (1.0 + expm1);
    const std::complex<double> sum =
        KruegerSum(-c4, -c5, -c6, std::sin(2.0 * xi), std::cos(2.0 * xi), 0.5 * expm1 * (1.0 + inverseExp),
                   0.5 * (1.0 + expm1 + inverseExp));
    const double xiP = xi + sum.real();
    const double s = std::sinh(eta + sum.imag());
    const double sinXiP = std::sin(xiP), cosXiP = std::cos(xiP);
    // Both angles by atan2 from their legs: a grid point at or beyond a pole (cos xi' <= 0) then comes
    // back on the far meridian with its latitude inside +-90 degrees instead of mirrored.
    dLon = std::atan2(s, cosXiP);
    const double r = std::hypot(s, cosXiP);
    lat = std::atan2(sinXiP, r);
    if (std::fabs(lat) >= 1e-8)
    {
        // sin 2 chi and cos 2 chi from the legs, which stay finite at the pole where tan chi does not.
        const double r2 = sinXiP * sinXiP + r * r;
        lat += Vek::classicgeo::SumSineSeries(conformalToGeodetic, 2.0 * sinXiP * r / r2,
                                              (r - sinXiP) * (r + sinXiP) / r2);
    }
}

CGridPoint& ProjTM::Project(const CGeographicPoint& in, CGridPoint& out)
{
    double north = 0.0, east = 0.0;
    ForwardCore(in.latitude, Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin),
                north, east);
    double n = (north - M0) * scaleFactor + falseNorthing;
    double e2 = east * scaleFactor + falseEasting;
    if (variant == 4)
    {
        n = -n;
        e2 = -e2;
    }
    return StoreGrid(n, e2, in.height, out);
}

CGeographicPoint& ProjTM::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    double n = in.northing, east = in.easting;
    if (variant == 4)
    {
        n = -n;
        east = -east;
    }
    const double x = (n - falseNorthing) / scaleFactor + M0, y = (east - falseEasting) / scaleFactor;
    // Beyond this distance across the meridian (some 82 degrees from it on the equator) the series no longer
    // converge; past a whole turn along it a northing is no position over a pole but a wrong number.
    if (!(std::fabs(y) <= kEtaLimit * c0 && std::fabs(x) <= 2.0 * kPi * c0))
        return out;
    double lat = 0.0, dLon = 0.0;
    InverseCore(x, y, lat, dLon);
    return StoreGeographic(lat, longitudeOfOrigin + dLon, in.height, out);
}

void ProjTM::ScaleTerms(const CGeographicPoint& point, double& dLon, bool& far, double& t2, double& d,
                        double& g) const
{
    dLon = Vek::classicgeo::ReduceLongitudeDifference(point.longitude - longitudeOfOrigin);
    far = std::fabs(dLon) > kPi / 2.0;
    if (far)
        dLon = ReflectLongitude(dLon);
    const double t = std::tan(point.latitude);
    const double c = std::cos(point.latitude);
    t2 = t * t;
    d = 1.0 + ellipsoid->secondEccentricitySquared * c * c;
    g = c * c * dLon * dLon;
}

double ProjTM::GetConvergence(const CGeographicPoint& point)
{
    double dLon = 0.0, t2 = 0.0, d = 0.0, g = 0.0;
    bool far = false;
    ScaleTerms(point, dLon, far, t2, d, g);
    const double fifth =
        d * (t2 + d * (2.0 - 14.0 * t2 + d * (-(11.0 - 36.0 * t2) + d * (11.0 - 24.0 * t2)))) / 15.0;
    const double seventh = (17.0 - 26.0 * t2 + 2.0 * t2 * t2) / 315.0;
    const double x =
        std::sin(point.latitude) * dLon * (1.0 + g * (d * (2.0 * d - 1.0) / 3.0 + g * (fifth + g * seventh)));
    double l = std::fabs(x);
    if (l > kPi)
        l = 2.0 * kPi - l;
    const double gamma = far ? kPi - l : l;
    return (dLon < 0.0) != (point.latitude < 0.0) ? -gamma : gamma;
}

double ProjTM::GetPointScaleFactor(const CGeographicPoint& point)
{
    double dLon = 0.0, t2 = 0.0, d = 0.0, g = 0.0;
    bool far = false;
    ScaleTerms(point, dLon, far, t2, d, g);
    return scaleFactor *
           (1.0 +
            g * (d / 2.0 + g * (d * (((4.0 - 24.0 * t2) * d + (1.0 + 24.0 * t2)) * d - 4.0 * t2) / 24.0 +
                                g * (61.0 - 148.0 * t2 + 16.0 * t2 * t2) / 720.0)));
}
