#include "classicgeo/projections/LatitudeFunctions.h"

#include "classicgeo/core/GeodeticAngles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Vek::classicgeo::kPoleLimit;

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr double kTiny = 1e-8;
constexpr int kMaxRounds = 50;

// ((1 + e sin phi) / (1 - e sin phi))^(e/2)
double EccentricityRatio(double phi, double e)
{
    const double es = e * std::sin(phi);
    return std::pow((1.0 + es) / (1.0 - es), e / 2.0);
}

} // namespace

double IsometricLatitudeSphere(double phi)
{
    if (std::fabs(phi) < kTiny)
        return phi;
    return std::log(std::tan(kPi / 4.0 + phi / 2.0));
}

double IsometricLatitude(double phi, double e)
{
    if (std::fabs(phi) < kTiny)
        return phi;
    const double es = e * std::sin(phi);
    return std::log(std::tan(kPi / 4.0 + phi / 2.0)) + e / 2.0 * std::log((1.0 - es) / (1.0 + es));
}

double InverseIsometricLatitudeSphere(double psi)
{
    if (std::fabs(psi) < kTiny)
        return psi;
    return 2.0 * std::atan(std::exp(psi)) - kPi / 2.0;
}

double InverseIsometricLatitude(double psi, double e)
{
    if (std::fabs(psi) < kTiny)
        return psi;
    return std::atan(Vek::classicgeo::GeodeticTan(std::sinh(psi), e));
}

double ConformalLatitude(double phi, double e)
{
    if (std::fabs(phi) < kTiny)
        return phi;
    return 2.0 * std::atan(std::tan(kPi / 4.0 + phi / 2.0) / EccentricityRatio(phi, e)) - kPi / 2.0;
}

double InverseConformalLatitude(double chi, double e)
{
    if (std::fabs(chi) < kTiny)
        return chi;
    return std::atan(Vek::classicgeo::GeodeticTan(std::tan(chi), e));
}

double AuthalicQFromSine(double sinPhi, double e)
{
    const double e2 = e * e;
    const double es = e * sinPhi;
    return (1.0 - e2) * (sinPhi / (1.0 - es * es) - 1.0 / (2.0 * e) * std::log((1.0 - es) / (1.0 + es)));
}

double AuthalicQ(double phi, double e)
{
    return AuthalicQFromSine(std::sin(phi), e);
}

double AuthalicQFromNorthPole(double phi, double e)
{
    // qPole - q written without their difference: 1 - sin phi from the half colatitude, and the difference
    // of the two atanh as one atanh.
    const double e2 = e * e;
    const double s = std::sin(phi);
    const double half = std::sin(kPi / 4.0 - phi / 2.0);
    const double oneMinusS = 2.0 * half * half;
    const double es2 = e2 * s * s;
    return oneMinusS * (1.0 + e2 * s) / (1.0 - es2) +
           (1.0 - e2) / e * std::atanh(e * oneMinusS / (1.0 - e2 * s));
}

double AuthalicQPole(double e)
{
    return 1.0 - (1.0 - e * e) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
}

double AuthalicLatitude(double phi, double e, int mode)
{
    if (std::fabs(phi) < kTiny)
        return phi;
    if (mode < 6)
        return std::asin(AuthalicQ(phi, e) / AuthalicQFromSine(1.0, e));
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    return phi - std::sin(2.0 * phi) * (e2 / 3.0 + 31.0 * e4 / 180.0 + 59.0 * e6 / 560.0) +
           std::sin(4.0 * phi) * (17.0 * e4 / 360.0 + 61.0 * e6 / 1260.0) -
           std::sin(6.0 * phi) * (383.0 * e6 / 45360.0);
}

double InverseAuthalicLatitude(double beta, double e, int mode)
{
    if (std::fabs(beta) < kTiny)
        return beta;
    const double e2 = e * e;
    if (mode > 5)
    {
        const double e4 = e2 * e2, e6 = e4 * e2;
        return beta + std::sin(2.0 * beta) * (e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0) +
               std::sin(4.0 * beta) * (23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0) +
               std::sin(6.0 * beta) * (761.0 * e6 / 45360.0);
    }
    // By the series in the third flattening, not by iterating q back: q is flat at the poles, where an
    // iteration loses half the digits and can step past them.
    const double b = std::sqrt(1.0 - e2);
    return beta +
           Vek::classicgeo::SumSineSeries(Vek::classicgeo::AuthalicToGeodeticSeries((1.0 - b) / (1.0 + b)),
                                          std::sin(2.0 * beta), std::cos(2.0 * beta));
}

double PolarStereoT(double phi, double e, bool fromNorthPole)
{
    const double es = e * std::sin(phi);
    if (fromNorthPole)
        return std::pow((1.0 + es) / (1.0 - es), e / 2.0) * std::tan(kPi / 4.0 - phi / 2.0);
    return std::pow((1.0 - es) / (1.0 + es), e / 2.0) * std::tan(kPi / 4.0 + phi / 2.0);
}

double ConicT(double phi, double sinPhi, double e)
{
    const double es = e * sinPhi;
    return std::tan((kPi / 2.0 - phi) / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

double ReflectLongitude(double x)
{
    return x >= 0.0 ? kPi - x : -kPi - x;
}

double FoldLatitudeOverPole(double x, int variant)
{
    // Within 2e-5 rad of a pole too: left there, a point of the far hemisphere would take the grid position
    // of its mirror image on the near one.
    if (x >= 0.0 || variant == 1 || variant == 3)
        return kPi - x;
    return -kPi - x;
}

double Vek::classicgeo::ConformalTan(double tanPhi, double e)
{
    const double secPhi = std::sqrt(1.0 + tanPhi * tanPhi);
    const double sigma = std::sinh(e * std::atanh(e * tanPhi / secPhi));
    return tanPhi * std::sqrt(1.0 + sigma * sigma) - sigma * secPhi;
}

double Vek::classicgeo::GeodeticTan(double tanChi, double e)
{
    // Beyond 1e150 the latitude is the pole to the last bit, and squares would overflow.
    if (!(std::fabs(tanChi) < 1e150))
        return tanChi;
    const double oneMinusE2 = 1.0 - e * e;
    // A step this small leaves an error of its square, below the last bit.
    const double stepLimit = 1.5e-9 * std::max(1.0, std::fabs(tanChi));
    double tau = tanChi / oneMinusE2;
    for (int i = 0; i < kMaxRounds; ++i)
    {
        const double tanChiAtTau = ConformalTan(tau, e);
        const double slope = oneMinusE2 * std::sqrt((1.0 + tanChiAtTau * tanChiAtTau) * (1.0 + tau * tau)) /
                             (1.0 + oneMinusE2 * tau * tau);
        const double step = (tanChi - tanChiAtTau) / slope;
        tau += step;
        if (std::fabs(step) < stepLimit)
            break;
    }
    return tau;
}

std::array<double, 6> Vek::classicgeo::ConformalToGeodeticSeries(double n)
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    return {2.0 * n - 2.0 * n2 / 3.0 - 2.0 * n3 + 116.0 * n4 / 45.0 + 26.0 * n5 / 45.0 - 2854.0 * n6 / 675.0,
            7.0 * n2 / 3.0 - 8.0 * n3 / 5.0 - 227.0 * n4 / 45.0 + 2704.0 * n5 / 315.0 + 2323.0 * n6 / 945.0,
            56.0 * n3 / 15.0 - 136.0 * n4 / 35.0 - 1262.0 * n5 / 105.0 + 73814.0 * n6 / 2835.0,
            4279.0 * n4 / 630.0 - 332.0 * n5 / 35.0 - 399572.0 * n6 / 14175.0,
            4174.0 * n5 / 315.0 - 144838.0 * n6 / 6237.0,
            601676.0 * n6 / 22275.0};
}

std::array<double, 6> Vek::classicgeo::AuthalicToGeodeticSeries(double n)
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    return {4.0 * n / 3.0 + 4.0 * n2 / 45.0 - 16.0 * n3 / 35.0 - 2582.0 * n4 / 14175.0 +
                60136.0 * n5 / 467775.0 + 28112932.0 * n6 / 212837625.0,
            46.0 * n2 / 45.0 + 152.0 * n3 / 945.0 - 11966.0 * n4 / 14175.0 - 21016.0 * n5 / 51975.0 +
                251310128.0 * n6 / 638512875.0,
            3044.0 * n3 / 2835.0 + 3802.0 * n4 / 14175.0 - 94388.0 * n5 / 66825.0 -
                8797648.0 * n6 / 10945935.0,
            6059.0 * n4 / 4725.0 + 41072.0 * n5 / 93555.0 - 1472637812.0 * n6 / 638512875.0,
            768272.0 * n5 / 467775.0 + 455935736.0 * n6 / 638512875.0,
            4210684958.0 * n6 / 1915538625.0};
}

std::array<double, 6> Vek::classicgeo::GeodeticToConformalSeries(double n)
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    return {-2.0 * n + 2.0 * n2 / 3.0 + 4.0 * n3 / 3.0 - 82.0 * n4 / 45.0 + 32.0 * n5 / 45.0 +
                4642.0 * n6 / 4725.0,
            5.0 * n2 / 3.0 - 16.0 * n3 / 15.0 - 13.0 * n4 / 9.0 + 904.0 * n5 / 315.0 - 1522.0 * n6 / 945.0,
            -26.0 * n3 / 15.0 + 34.0 * n4 / 21.0 + 8.0 * n5 / 5.0 - 12686.0 * n6 / 2835.0,
            1237.0 * n4 / 630.0 - 12.0 * n5 / 5.0 - 24832.0 * n6 / 14175.0,
            -734.0 * n5 / 315.0 + 109598.0 * n6 / 31185.0,
            444337.0 * n6 / 155925.0};
}

double Vek::classicgeo::SumSineSeries(const std::array<double, 6>& d, double sin2x, double cos2x)
{
    const double twoCos = 2.0 * cos2x;
    double next = 0.0, after = 0.0;
    for (int j = 5; j >= 0; --j)
    {
        const double b = d[j] + twoCos * next - after;
        after = next;
        next = b;
    }
    return next * sin2x;
}

double Vek::classicgeo::InverseIsometricLatitudeBySeries(const std::array<double, 6>& series, double psi)
{
    if (std::fabs(psi) < kTiny)
        return psi;
    const double chi = std::atan(std::sinh(psi));
    return chi + SumSineSeries(series, std::sin(2.0 * chi), std::cos(2.0 * chi));
}
