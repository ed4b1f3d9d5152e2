#include "classicgeo/projections/ProjLambert1.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>
#include <ostream>

namespace
{
constexpr double kPi = std::numbers::pi;
} // namespace

ProjLambert1::ProjLambert1(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
    const double b = std::sqrt(1.0 - ellipsoid->eccentricitySquared);
    conformalToGeodetic = Vek::classicgeo::ConformalToGeodeticSeries((1.0 - b) / (1.0 + b));
}

const char* ProjLambert1::GetName() const
{
    return variant == 2 ? "Lambert Conic Conformal (1SP West Orientated)"
                        : "Lambert Conic Conformal (One Standard Parallel)";
}

void ProjLambert1::Init()
{
    if (variant == 2)
        falseEasting = -falseEasting;
    n = std::sin(standardParallel1);
    if (std::fabs(n) < 1e-8)
        n = 1.0;
    DeriveRadii(IsometricLatitude(standardParallel1, e),
                ellipsoid->PrimeVerticalRadius(std::sin(standardParallel1)));
}

void ProjLambert1::DeriveRadii(double psi1, double nu1)
{
    radiusFactor = std::exp(n * psi1) * std::cos(standardParallel1) * scaleFactor * nu1 / n;
    rho0 = radiusFactor / std::exp(n * IsometricLatitude(latitudeOfOrigin, e));
}

CGridPoint& ProjLambert1::Project(const CGeographicPoint& in, CGridPoint& out)
{
    // The pole the cone opens towards lies at infinity.
    if (n > 0.0 ? in.latitude <= -kPi / 2.0 : in.latitude >= kPi / 2.0)
        return out;
    // The apex's own pole: the isometric latitude there is only as large as tan(pi/2) rounds to.
    const bool apex = n > 0.0 ? in.latitude >= kPi / 2.0 : in.latitude <= -kPi / 2.0;
    const double rho = apex ? 0.0 : radiusFactor / std::exp(n * IsometricLatitude(in.latitude, e));
    const double theta = GridAngle(in.longitude);
    double east = rho * std::sin(theta) + falseEasting;
    if (variant == 2)
        east = -east;
    return StoreGrid(falseNorthing - rho * std::cos(theta) + rho0, east, in.height, out);
}

CGeographicPoint& ProjLambert1::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    double x = (variant == 2 ? -in.easting : in.easting) - falseEasting;
    double y = rho0 - (in.northing - falseNorthing);
    double rho = std::sqrt(x * x + y * y);
    // The cone's sign, not the hemisphere of its parameters, tells which pole is the apex: standard
    // parallels either side of the equator make a cone of either sign.
    if (std::fabs(rho) < 1.0)
        return StoreGeographic(n > 0.0 ? kPi / 2.0 : -kPi / 2.0, longitudeOfOrigin, in.height, out);
    if (n < 0.0)
    {
        x = -x;
        y = -y;
        rho = -rho;
    }
    const double theta = std::atan2(x, y);
    return StoreGeographic(Vek::classicgeo::InverseIsometricLatitudeBySeries(
                               conformalToGeodetic, std::log(radiusFactor / rho) / n),
                           (theta + thetaOffset) / n + longitudeOfOrigin, in.height, out);
}

double ProjLambert1::GridAngle(double longitude) const
{
    return n * Vek::classicgeo::ReduceLongitudeDifference(longitude - longitudeOfOrigin) - thetaOffset;
}

double ProjLambert1::GetConvergence(const CGeographicPoint& point)
{
    const double gamma = std::remainder(GridAngle(point.longitude), 2.0 * kPi);
    // Eastings that grow westwards mirror the grid, and with it the angle to true north.
    return variant == 2 ? -gamma : gamma;
}

std::ostream& ProjLambert1::Print(std::ostream& out) const
{
    CProjection::Print(out);
    char angle[32];
    return out << "Standard parallel 1:  " << FormatAngleDms(1, standardParallel1, angle, sizeof angle)
               << "\n";
}
