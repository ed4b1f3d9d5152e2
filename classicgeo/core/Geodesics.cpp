/*
 * Solves direct and inverse problems on the sphere and the ellipsoid and intersects two geodesics.
 * The ellipsoidal pair converts radians to degrees, lets GeographicLib do the work and turns its
 * forward azimuth at the far point into one looking back. GeodesicIntersection calls the inverse
 * repeatedly inside a Newton iteration that improves the caller's estimate. Distances are in the
 * ellipsoid's axis unit, since the solver is built from those axes.
 */
#include "classicgeo/core/Geodesics.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

using Vek::classicgeo::kAngleTolerance;
using Vek::classicgeo::kPoleLimit;

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr int kMaxIterations = 25;
constexpr int kMaxSeriesTerms = 20;

double WrappedTwoPi(double angle)
{
    WrapAngleTwoPi(angle);
    return angle;
}
} // namespace

// Integrates a power series in ep2 term by term between sigma1 and sigma2. Kind 0 yields the
// integral of sqrt(1 + ep2 cos2(alpha0) sin2(sigma)); kind 1 uses running sums of the same
// coefficients, and any other kind gives 0. It stops once a term is no larger than tol, or after
// 20 terms.
double GeodesicSeries(int kind, double ep2, double aOverB, double cosAlpha0, double sigma1, double sigma2,
                      double tol)
{
    double f = 0.0;
    if (kind == 0)
        f = 1.0;
    else if (kind == 1)
        f = 1.0 - aOverB;
    else
        return 0.0;

    const double s1 = std::sin(sigma1), c1 = std::cos(sigma1);
    const double s2 = std::sin(sigma2), c2 = std::cos(sigma2);
    const double cos2Alpha0 = cosAlpha0 * cosAlpha0;
    double j = sigma2 - sigma1;
    double result = f * j;
    double w = 0.5;
    double q = ep2;
    double k = cos2Alpha0;
    double pow1 = s1; // sin^(2n-1) sigma1
    double pow2 = s2;
    for (int n = 1; n <= kMaxSeriesTerms; ++n)
    {
        // Kind 0 takes the single coefficient, while kind 1 accumulates. Since w * q sums to
        // sqrt(1 + ep2) - 1, the running sum tends to 0 when aOverB equals sqrt(1 + ep2).
        f = (kind == 0 ? 0.0 : f) + w * q;
        // Reduction formula for the integral of sin^(2n): it needs the previous j and the odd
        // powers sin^(2n-1), so the powers are raised only after use.
        j = ((2 * n - 1) * j - c2 * pow2 + c1 * pow1) / (2 * n);
        const double term = j * f * k;
        result += term;
        if (std::fabs(term) <= tol)
            break;
        // Next binomial coefficient of sqrt(1 + x): 1/2, then -1/8, then 1/16.
        w *= (0.5 - n) / (n + 1);
        q *= ep2;
        k *= cos2Alpha0;
        pow1 *= s1 * s1;
        pow2 *= s2 * s2;
    }
    return result;
}

void SphericalInverse(double beta1, double lambda1, double beta2, double lambda2, double& sigma,
                      double& alpha1, double& alpha2)
{
    const double dLambda = lambda2 - lambda1;
    const double dBeta = beta2 - beta1;
    // On a common meridian the directions are plain north or south: going north gives 0 out and pi
    // back. Coincident points give 0 for both.
    if (std::fabs(dLambda) < kAngleTolerance)
    {
        sigma = std::fabs(dBeta);
        alpha1 = dBeta >= 0.0 ? 0.0 : kPi;
        alpha2 = dBeta <= 0.0 ? 0.0 : kPi;
        return;
    }
    const double sb1 = std::sin(beta1), cb1 = std::cos(beta1);
    const double sb2 = std::sin(beta2), cb2 = std::cos(beta2);
    const double sl = std::sin(dLambda), cl = std::cos(dLambda);
    alpha1 = WrappedTwoPi(std::atan2(sl * cb2, sb2 * cb1 - sb1 * cb2 * cl));
    alpha2 = WrappedTwoPi(std::atan2(-sl * cb1, sb1 * cb2 - sb2 * cb1 * cl));
    // The half-angle form keeps its precision for short arcs, where an arc cosine would lose it.
    // The limit of 1 keeps rounding from pushing asin out of range near antipodal points.
    const double hb = std::sin(dBeta / 2.0), hl = std::sin(dLambda / 2.0);
    sigma = 2.0 * std::asin(std::min(1.0, std::sqrt(hb * hb + hl * hl * cb1 * cb2)));
}

void SphericalDirect(double beta1, double lambda1, double alpha, double sigma, double& beta2, double& lambda2,
                     double& alpha2)
{
    // Due north onto the pole, where longitude has no meaning: the start's longitude is kept and
    // the way back points south. The next block mirrors this for the south pole.
    if (std::fabs(alpha) < kAngleTolerance && beta1 + sigma >= kPoleLimit)
    {
        beta2 = kPi / 2.0;
        lambda2 = lambda1;
        alpha2 = kPi;
        return;
    }
    if (std::fabs(alpha - kPi) < kAngleTolerance && beta1 - sigma <= -kPoleLimit)
    {
        beta2 = -kPi / 2.0;
        lambda2 = lambda1;
        alpha2 = 0.0;
        return;
    }
    const double sb = std::sin(beta1), cb = std::cos(beta1);
    const double ss = std::sin(sigma), cs = std::cos(sigma);
    const double sa = std::sin(alpha), ca = std::cos(alpha);
    const double omega = std::atan2(sa * ss, cs * cb - ss * sb * ca);
    // Rounding can carry the sine a hair past 1 at the poles.
    const double x = std::clamp(ss * cb * ca + cs * sb, -1.0, 1.0);
    beta2 = std::asin(x);
    lambda2 = lambda1 + omega;
    // The direction from the end point back to the start, not the onward course.
    alpha2 = WrappedTwoPi(
        std::atan2(-std::sin(omega) * cb, std::sqrt(1.0 - x * x) * sb - std::cos(omega) * x * cb));
}

// The unnamed argument is ignored, as in GeodesicInverse, because GeographicLib needs no
// tolerance.
void GeodesicDirect(const CEllipsoid& ellipsoid, double lat1, double lon1, double alpha1, double s, double,
                    double& lat2, double& lon2, double& alpha2)
{
    const double a = ellipsoid.semiMajorAxis;
    const GeographicLib::Geodesic geodesic(a, (a - ellipsoid.semiMinorAxis) / a);
    constexpr double kToDegrees = 180.0 / kPi;
    double latitude = 0.0, longitude = 0.0, azimuth2 = 0.0;
    geodesic.Direct(lat1 * kToDegrees, lon1 * kToDegrees, alpha1 * kToDegrees, s, latitude, longitude,
                    azimuth2);
    // GeographicLib returns longitude within -180 to 180 degrees, so lon2 lies within pi of zero
    // whatever turn lon1 was given in.
    lat2 = latitude / kToDegrees;
    lon2 = longitude / kToDegrees;
    // The reverse azimuth in degrees first: 180 is added exactly there, and 213 degrees stays 213.
    alpha2 = WrappedTwoPi(std::remainder(azimuth2 + 180.0, 360.0) / kToDegrees);
}

void GeodesicInverse(const CEllipsoid& ellipsoid, double lat1, double lon1, double lat2, double lon2, double,
                     double& s, double& alpha1, double& alpha2)
{
    const double a = ellipsoid.semiMajorAxis;
    const GeographicLib::Geodesic geodesic(a, (a - ellipsoid.semiMinorAxis) / a);
    constexpr double kToDegrees = 180.0 / kPi;
    double azimuth1 = 0.0, azimuth2 = 0.0;
    geodesic.Inverse(lat1 * kToDegrees, lon1 * kToDegrees, lat2 * kToDegrees, lon2 * kToDegrees, s, azimuth1,
                     azimuth2);
    // Between coincident points no direction exists; both azimuths stay 0 as they always were.
    if (s == 0.0)
    {
        alpha1 = 0.0;
        alpha2 = 0.0;
        return;
    }
    // GeographicLib gives the forward azimuth at the second point; the reverse one looks back along the line.
    alpha1 = WrappedTwoPi(azimuth1 / kToDegrees);
    alpha2 = WrappedTwoPi((azimuth2 + 180.0) / kToDegrees);
}

// On entry lat and lon hold the first estimate of the crossing, on return the refined one. The
// estimate also decides which crossing is approached, as the lines are followed as full geodesics
// and not cut off at their end points.
int GeodesicIntersection(const CEllipsoid& ellipsoid, const Vek::classicgeo::GeodesicLine& lineA,
                         const Vek::classicgeo::GeodesicLine& lineB, double& lat, double& lon)
{
    struct Start
    {
        double lat, lon, azimuth;
    };
    const auto start = [&ellipsoid](const Vek::classicgeo::GeodesicLine& line)
    {
        // The direction picks which end serves as the origin; the azimuth from there to the other
        // end is the course the crossing must lie on.
        const bool forward = line.direction > 0;
        Start st{forward ? line.lat1 : line.lat2, forward ? line.lon1 : line.lon2, 0.0};
        double s = 0.0, back = 0.0;
        GeodesicInverse(ellipsoid, st.lat, st.lon, forward ? line.lat2 : line.lat1,
                        forward ? line.lon2 : line.lon1, kAngleTolerance, s, st.azimuth, back);
        return st;
    };
    const Start a = start(lineA);
    const Start b = start(lineB);

    for (int i = 0; i < kMaxIterations; ++i)
    {
        double sA = 0.0, azA = 0.0, sB = 0.0, azB = 0.0, back = 0.0;
        GeodesicInverse(ellipsoid, a.lat, a.lon, lat, lon, kAngleTolerance, sA, azA, back);
        GeodesicInverse(ellipsoid, b.lat, b.lon, lat, lon, kAngleTolerance, sB, azB, back);
        // On a line's start the azimuth seen from it is undefined: the start is the crossing.
        if (sA == 0.0 || sB == 0.0)
            break;
        // A line heading north sees azimuths on both sides of 0: compare them as the short turn.
        double dA = azA - a.azimuth;
        double dB = azB - b.azimuth;
        WrapAnglePi(dA);
        WrapAnglePi(dB);

        const double sinLat = std::sin(lat);
        const double m = ellipsoid.MeridianRadius(sinLat);
        const double n = ellipsoid.PrimeVerticalRadius(sinLat);
        // p and q are the negated rates at which the azimuth from the start changes with latitude
        // and longitude, in a plane approximation. Both shrink with distance, as a far point turns
        // the direction less.
        const double pA = m * std::sin(azA) / sA, qA = -n * std::cos(lat) * std::cos(azA) / sA;
        const double pB = m * std::sin(azB) / sB, qB = -n * std::cos(lat) * std::cos(azB) / sB;
        const double det = pA * qB - pB * qA;
        double dLat = 0.0, dLon = 0.0;
        if (std::fabs(det) > 1e-10)
        {
            // Cramer's rule for p dLat + q dLon = d on both lines. If A runs due east and B due
            // north, qA and pB vanish and dLat = dA * sA / m: an azimuth 0.01 too large, so a
            // point too far south, moves north by 0.01 * sA / m.
            dLat = (qB * dA - qA * dB) / det;
            dLon = (pA * dB - pB * dA) / det;
            lat += dLat;
            lon += dLon;
        }
        // A determinant too small for a step leaves both corrections at 0, so nearly parallel
        // lines end the loop here with the estimate unchanged in that round.
        if ((std::fabs(dLat) <= kAngleTolerance && std::fabs(dLon) <= kAngleTolerance) ||
            std::fabs(det) <= kAngleTolerance)
            break;
    }
    return 0;
}
