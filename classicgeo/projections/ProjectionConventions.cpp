#include "classicgeo/projections/ProjectionConventions.h"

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

} // namespace Vek::classicgeo
