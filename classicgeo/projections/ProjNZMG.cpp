#include "classicgeo/projections/ProjNZMG.h"

#include "classicgeo/core/ComplexArithmetic.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <array>
#include <span>

using Vek::classicgeo::ComplexPair;

namespace
{
// Latitude difference in units of 1e5 arc-seconds per degree.
constexpr double kSecondsUnit = 0.036;

// Latitude difference -> isometric latitude difference.
constexpr std::array<double, 10> kA = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                                       -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
// Forward complex polynomial.
constexpr std::array<ComplexPair, 6> kB = {{{0.7557853228, 0.0},
                                            {0.249204646, 0.003371507},
                                            {-0.001541739, 0.041058560},
                                            {-0.10162907, 0.01727609},
                                            {-0.26623489, -0.36249218},
                                            {-0.6870983, -1.1651967}}};
// Inverse complex polynomial, the start of the Newton rounds.
constexpr std::array<ComplexPair, 6> kC = {{{1.3231270439, 0.0},
                                            {-0.577245789, -0.007809598},
                                            {0.508307513, -0.112208952},
                                            {-0.15094762, 0.18200602},
                                            {1.01418179, 1.64497696},
                                            {1.9660549, 2.5127645}}};
// Isometric latitude difference -> latitude difference.
constexpr std::array<double, 9> kD = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                                      0.007317,     0.01220,      0.00394,     -0.0013};

// sum c[k-1] x^k by Horner's scheme.
double RealSeries(std::span<const double> c, double x)
{
    double sum = 0.0;
    for (auto k = c.size(); k-- > 0;)
        sum = (sum + c[k]) * x;
    return sum;
}

// sum factor(k) c[k-1] z^(k-1) (k from 1) by Horner's scheme.
template <typename Factor>
ComplexPair ComplexPolynomial(std::span<const ComplexPair> c, const ComplexPair& z, Factor factor)
{
    ComplexPair sum{0.0, 0.0};
    for (auto k = c.size(); k-- > 0;)
    {
        ComplexMultiply(sum, sum, z);
        ComplexPair term{};
        ComplexScale(term, c[k], factor(static_cast<double>(k) + 1.0));
        ComplexAdd(sum, sum, term);
    }
    return sum;
}

// sum c[k-1] z^k (k from 1).
ComplexPair ComplexSeries(std::span<const ComplexPair> c, const ComplexPair& z)
{
    ComplexPair sum = ComplexPolynomial(c, z, [](double) { return 1.0; });
    return ComplexMultiply(sum, sum, z);
}
} // namespace

CGridPoint& ProjNZMG::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double dLat = (in.latitude - latitudeOfOrigin) * 57.29577951308232 * kSecondsUnit;
    const ComplexPair zeta{RealSeries(kA, dLat),
                           Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin)};
    const ComplexPair z = ComplexSeries(kB, zeta);
    const double a = ellipsoid->semiMajorAxis;
    out.northing = falseNorthing + a * z.x;
    out.easting = falseEasting + a * z.y;
    out.height = in.height;
    out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& ProjNZMG::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    const double a = ellipsoid->semiMajorAxis;
    const ComplexPair z{(in.northing - falseNorthing) / a, (in.easting - falseEasting) / a};
    ComplexPair zeta = ComplexSeries(kC, z);
    for (int round = 0; round < 2; ++round)
    {
        // zeta = (z + sum (k-1) B_k zeta^k) / (sum k B_k zeta^(k-1))
        ComplexPair numerator = ComplexPolynomial(kB, zeta, [](double k) { return k - 1.0; });
        ComplexMultiply(numerator, numerator, zeta);
        ComplexAdd(numerator, numerator, z);
        const ComplexPair derivative = ComplexPolynomial(kB, zeta, [](double k) { return k; });
        ComplexDivide(zeta, numerator, derivative);
    }
    const double dLat = RealSeries(kD, zeta.x);
    out.latitude = latitudeOfOrigin + dLat / kSecondsUnit * 0.017453292519943295;
    out.SetLongitude(longitudeOfOrigin + zeta.y);
    out.height = in.height;
    return out;
}
