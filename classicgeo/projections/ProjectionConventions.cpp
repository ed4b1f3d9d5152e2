#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>

namespace Vek::classicgeo
{
double ReduceLongitudeDifference(double dLon)
{
    if (dLon > std::numbers::pi)
        return dLon - 2.0 * std::numbers::pi;
    if (dLon < -std::numbers::pi)
        return dLon + 2.0 * std::numbers::pi;
    return dLon;
}

void PlaceAboutPole(double rho, double dLon, bool northPole, double falseEasting, double falseNorthing,
                    double& easting, double& northing)
{
    easting = falseEasting + rho * std::sin(dLon);
    northing = northPole ? falseNorthing - rho * std::cos(dLon) : falseNorthing + rho * std::cos(dLon);
}

} // namespace Vek::classicgeo
