// Small inline helpers of the navigation mathematics: angle units on a flag, clamping, attitude types.
#pragma once

#include "navmath/NavConstants.h"

#include <cmath>
namespace Vek::navmath
{

inline double ToRadiansUnless(double angle, bool radians)
{
    return radians ? angle : angle * NAV_RAD_PER_DEG;
}

// Sines and cosines that rounding may push a hair beyond [-1, 1], before asin or acos.
inline double ClampUnit(double x)
{
    return std::fmax(-1.0, std::fmin(1.0, x));
}

// The four rotation orders of the attitude matrix are the types 0 to 3.
inline bool IsAttitudeType(int type)
{
    return type >= 0 && type < 4;
}
} // namespace Vek::navmath
