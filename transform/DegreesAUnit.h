// Degrees in one angular unit of a geographic system, as the route choice tests points against areas of use.
#pragma once

#include "transform/WktCrs.h"

#include <cmath>

namespace Vek::transform
{
// A text's degree (0.0174532925199433 rad) and the dataset's are the degree rounded: taken as they are, they
// move a point by a few units in the last place, and one exactly on an area's edge (the dataset's areas are
// given in whole hundredths of a degree) falls outside it. They count as the degree itself.
inline double DegreesAUnit(const WktCrs& geographic)
{
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    constexpr double kRounding = 1e-12;
    const double degrees = geographic.HorizontalFactor() / kRadiansPerDegree;
    return std::abs(degrees - 1.0) < kRounding ? 1.0 : degrees;
}
} // namespace Vek::transform
