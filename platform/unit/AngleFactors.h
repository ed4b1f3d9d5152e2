// The one pair of degree/radian factors that every angle conversion of the tree multiplies by.
#pragma once

#include <numbers>

namespace Vek::platform
{
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

static_assert(kRadiansPerDegree == 0.017453292519943295);
static_assert(kDegreesPerRadian == 57.29577951308232);
} // namespace Vek::platform
