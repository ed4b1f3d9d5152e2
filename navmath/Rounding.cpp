/*
 * Rounds doubles to integers, scaled grids, steps and decimals, and picks round step sizes.
 * RoundToResolution and RoundToStep share RoundNearest and return the value unchanged when the
 * scaled number would not fit in 32 bits.
 */
#include "navmath/Rounding.h"

#include <cmath>
#include <limits>

int32_t RoundNearest(double x)
{
    // std::round rounds halves away from zero without the x + 0.5 carry error (0.49999999999999994 -> 0).
    const double r = std::round(x);
    // NaN fails both range comparisons below, and converting it or an out-of-range value to an
    // integer is undefined, so these tests must precede the cast.
    if (std::isnan(r))
        return 0;
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double RoundToResolution(double value, double scale)
{
    const double scaled = value * scale;
    // The negated comparison also catches NaN. For 2.34 at scale 10, 23.4 rounds to 23 and gives
    // 2.3.
    if (scale == 0.0 || !(std::fabs(scaled) < 2147483647.0))
        return value;
    return RoundNearest(scaled) / scale;
}

double RoundToStep(double value, double step)
{
    if (step == 0.0)
        return 0.0;
    // With step 0.5, 7.3 becomes 14.6, then 15, then 7.5.
    const double inverse = 1.0 / step;
    const double scaled = value * inverse;
    if (!(std::fabs(scaled) < 2147483647.0))
        return value;
    return RoundNearest(scaled) / inverse;
}

double RoundToDecimals(double x, int n)
{
    const double m = (n == 2) ? 100.0 : std::pow(10.0, n);
    const double r = std::round(std::fabs(x) * m);
    if (std::isinf(r))
        return x; // more decimals than a double holds: nothing to round
    // Keeps a small negative such as -0.004 at two decimals from returning as negative zero.
    if (r == 0.0)
        return 0.0;
    return (x < 0.0 ? -r : r) / m;
}

void NiceStep(double x, double& step, int& subdivisions)
{
    if (x == 0.0 || !std::isfinite(x))
    {
        step = (x == 0.0) ? 0.0 : x;
        subdivisions = 0;
        return;
    }
    const double a = std::fabs(x);
    // For 37 the scale is 10 and r is 3.7, so the candidate is 5 and the step 50 with 5
    // subdivisions.
    const double scale = std::pow(10.0, std::trunc(std::log10(a)));
    const double r = a / scale;
    double candidate = 2.0;
    if (r > 2.0)
    {
        if (r <= 5.0)
            candidate = 5.0;
        else if (r <= 10.0)
            candidate = 10.0;
    }
    step = candidate * scale * (x < 0.0 ? -1.0 : 1.0);
    subdivisions = (candidate == 2.0) ? 2 : 5;
}
