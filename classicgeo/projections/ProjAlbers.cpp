#include "classicgeo/projections/ProjAlbers.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace
{
// How far beyond a pole sin beta may come from rounding: PROJ's tolerance on q over q at the pole.
constexpr double kPoleSlack = 1e-7 / 2.0;
} // namespace

ProjAlbers::ProjAlbers(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
}

void ProjAlbers::Init()
{
    if (std::fabs(standardParallel1 - standardParallel2) < 1e-8)
        return;
    qPole = AuthalicQPole(e);
    const double q1 = AuthalicQ(standardParallel1, e);
    const double q2 = AuthalicQ(standardParallel2, e);
    const double m1 = std::cos(standardParallel1) / ellipsoid->LatitudeFunctionW(std::sin(standardParallel1));
    const double m2 = std::cos(standardParallel2) / ellipsoid->LatitudeFunctionW(std::sin(standardParallel2));
    n = (m1 * m1 - m2 * m2) / (q2 - q1);
    C = m1 * m1 + n * q1;
    if (!Converts())
        return;
    aOverN = ellipsoid->semiMajorAxis / n;
    rho0 = aOverN * std::sqrt(C - n * AuthalicQ(latitudeOfOrigin, e));
}

bool ProjAlbers::Converts() const
{
    return std::fabs(n) >= 1e-8;
}

CGridPoint& ProjAlbers::Project(const CGeographicPoint& in, CGridPoint& out)
{
    if (!Converts())
        return out;
    const double rho = aOverN * std::sqrt(C - n * AuthalicQ(in.latitude, e));
    const double theta = n * Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    return StoreGrid(falseNorthing - rho * std::cos(theta) + rho0, rho * std::sin(theta) + falseEasting,
                     in.height, out);
}

CGeographicPoint& ProjAlbers::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    if (!Converts())
        return out;
    double x = in.easting - falseEasting;
    double y = rho0 - (in.northing - falseNorthing);
    const double f = std::sqrt(x * x + y * y) / aOverN;
    if (n < 0.0)
    {
        x = -x;
        y = -y;
    }
    // sin beta; a position beyond the arc of a pole is outside the cone's image and converts to nothing,
    // one within rounding of it is the pole.
    const double sinBeta = (C - f * f) / n / qPole;
    if (std::fabs(sinBeta) > 1.0 + kPoleSlack)
        return out;
    const double theta = f == 0.0 ? 0.0 : std::atan2(x, y);
    // Next to a pole the latitude goes with the square root of sin beta's distance from 1, so the rounding
    // of the grid position alone moves it by decimetres: within that rounding the position is the pole.
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const double positionRounding =
        kEpsilon * (std::fabs(rho0) + std::fabs(in.northing) + std::fabs(falseNorthing) +
                    std::fabs(in.easting) + std::fabs(falseEasting));
    const double sinBetaRounding = 4.0 *
                                   (2.0 * std::fabs(f) * positionRounding / std::fabs(aOverN) +
                                    2.0 * kEpsilon * (std::fabs(C) + f * f)) /
                                   std::fabs(n * qPole);
    const double latitude = 1.0 - std::fabs(sinBeta) <= sinBetaRounding
                                ? std::copysign(std::numbers::pi / 2.0, sinBeta)
                                : InverseAuthalicLatitude(std::asin(sinBeta), e, 0);
    return StoreGeographic(latitude, theta / n + longitudeOfOrigin, in.height, out);
}

std::ostream& ProjAlbers::Print(std::ostream& out) const
{
    CProjection::Print(out);
    char angle[32];
    out << "Standard parallel 1:  " << FormatAngleDms(1, standardParallel1, angle, sizeof angle) << "\n";
    return out << "Standard parallel 2:  " << FormatAngleDms(1, standardParallel2, angle, sizeof angle)
               << "\n";
}
