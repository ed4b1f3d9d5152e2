#include "classicgeo/projections/ProjLambert2.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/LatitudeFunctions.h"

#include <cmath>
#include <ostream>

ProjLambert2::ProjLambert2(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : ProjLambert1(std::move(ellipsoidValue))
{
    variant = 0;
}

const char* ProjLambert2::GetName() const
{
    switch (variant)
    {
    case 4:
        return "Lambert Conic Conformal (2SP Belgium)";
    case 5:
        return "Lambert Conic Conformal (2SP Michigan)";
    default:
        return "Lambert Conic Conformal (Two Standard Parallels)";
    }
}

void ProjLambert2::Init()
{
    if (variant == 4)
        thetaOffset = 0.0001420431363598774;
    else if (variant == 5)
        scaleFactor = 1.0000382;
    const double psi1 = IsometricLatitude(standardParallel1, e);
    const double nu1 = ellipsoid->PrimeVerticalRadius(std::sin(standardParallel1));
    if (std::fabs(standardParallel1 - standardParallel2) < 1e-8)
        n = std::sin(standardParallel1);
    else
    {
        const double psi2 = IsometricLatitude(standardParallel2, e);
        const double nu2 = ellipsoid->PrimeVerticalRadius(std::sin(standardParallel2));
        n = std::log(std::cos(standardParallel1) * nu1 / (std::cos(standardParallel2) * nu2)) / (psi2 - psi1);
    }
    if (std::fabs(n) < 1e-8)
        n = 1.0;
    DeriveRadii(psi1, nu1);
}

std::ostream& ProjLambert2::Print(std::ostream& out) const
{
    ProjLambert1::Print(out);
    char angle[32];
    return out << "Standard parallel 2:  " << FormatAngleDms(1, standardParallel2, angle, sizeof angle)
               << "\n";
}
