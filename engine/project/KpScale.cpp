/*
 * Judges factors and length ratios by size with a small tolerance, so that 1000.000004 against
 * 1000 counts as the same length.
 */
#include "engine/project/KpScale.h"

#include <cmath>

namespace
{
constexpr double kUnitTolerance = 1e-6;
constexpr double kLengthTolerance = 5e-6;
} // namespace

bool IsScaleFactor(double x)
{
    return x != 0.0 && std::abs(std::abs(x) - 1.0) > kUnitTolerance;
}

double KpScaleRatio(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return 0.0;
    if (std::abs(std::abs(a) - std::abs(b)) > kLengthTolerance)
        return a / b;
    return (a < 0) != (b < 0) ? -1.0 : 1.0;
}
