// Single-precision copies of values that a float may not hold.
#pragma once

#include <cfloat>
#include <cmath>

// 0 for a value that is not finite or lies beyond the float range: such a value carries nothing usable.
inline float FiniteFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0F;
}
