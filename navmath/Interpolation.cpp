/*
 * Estimates a value or angle between two samples, blends with half cosines and folds numbers into
 * a periodic window. The value functions pass through Degenerate first, so coinciding samples
 * never reach a division by x1 - x0. Clamped results come from InterpolateBetween, which the two
 * normalised angle functions also use after Unwrap has put both angles on the short arc. The
 * functions keep no state between calls.
 */
#include "navmath/Interpolation.h"

#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kEqual = 1e-10;

// The degenerate cases shared by the value interpolations; false when the samples are regular.
bool Degenerate(double x0, double x1, double y0, double y1, double& y)
{
    // Equal values are tested before equal abscissas, so a flat pair returns y0 for whatever x is
    // asked.
    if (std::fabs(y1 - y0) < kEqual)
    {
        y = y0;
        return true;
    }
    // Two different values at one abscissa have no slope, so their mean stands in: 4 and 6 give 5.
    if (std::fabs(x1 - x0) < kEqual)
    {
        y = (y0 + y1) / 2.0;
        return true;
    }
    return false;
}

bool WithinValues(double y, double y0, double y1)
{
    return y >= std::min(y0, y1) && y <= std::max(y0, y1);
}

// Moves one of the two angles by a whole turn so that they lie on the short arc.
void Unwrap(double& a0, double& a1)
{
    if (a0 - a1 > 180.0)
        a1 += 360.0;
    else if (a0 - a1 < -180.0)
        a0 += 360.0;
}
} // namespace

double Lerp(double t, double a, double b)
{
    return a + (b - a) * t;
}

double Interpolate(double x0, double x1, double y0, double y1, double x)
{
    double y = 0.0;
    if (Degenerate(x0, x1, y0, y1, y))
        return y;
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

double InterpolateBetween(double x0, double x1, double y0, double y1, double x, bool extrapolate)
{
    const double y = Interpolate(x0, x1, y0, y1, x);
    if (extrapolate)
        return y;
    return std::clamp(y, std::min(y0, y1), std::max(y0, y1));
}

double InterpolateClamped(double x0, double x1, double y0, double y1, double x)
{
    return InterpolateBetween(x0, x1, y0, y1, x, false);
}

bool InterpolateInRange(double x0, double x1, double y0, double y1, double x, double& y)
{
    double value = 0.0;
    if (!Degenerate(x0, x1, y0, y1, value))
    {
        // At a sample the stored value is taken as it is, so rounding cannot push it outside the
        // range tested below.
        if (std::fabs(x - x0) < kEqual)
            value = y0;
        else if (std::fabs(x - x1) < kEqual)
            value = y1;
        else
            value = y0 + (x - x0) / (x1 - x0) * (y1 - y0);
    }
    if (!WithinValues(value, y0, y1))
        return false;
    y = value;
    return true;
}

bool InterpolateWithin(double x0, double x1, double y0, double y1, double x, double& y)
{
    if (x < std::min(x0, x1) || x > std::max(x0, x1))
        return false;
    return InterpolateInRange(x0, x1, y0, y1, x, y);
}

double InterpolateCosine(double x0, double x1, double y0, double y1, double x)
{
    double y = 0.0;
    if (Degenerate(x0, x1, y0, y1, y))
        return y;
    // The end tests expect x0 < x1.
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    // The weight has zero slope at both ends: a quarter of the way along it is about 0.146 instead
    // of 0.25.
    const double w = (1.0 - std::cos(NAV_PI * (x - x0) / (x1 - x0))) / 2.0;
    return (1.0 - w) * y0 + w * y1;
}

double CosineTaper(double width, double distance)
{
    if (std::fabs(width) < kEqual)
        return 0.5;
    if (distance <= 0.0)
        return 1.0;
    if (distance >= width)
        return 0.0;
    return 0.5 + 0.5 * std::cos(NAV_PI * distance / width);
}

double SimpsonMean(double a, double b, double c)
{
    return (a + 4.0 * b + c) / 6.0;
}

double InterpolateAngle180(double x0, double x1, double a0, double a1, double x)
{
    // Angles 350 and 10 become 350 and 370, so halfway gives 360, which normalises to north
    // instead of passing through 180.
    Unwrap(a0, a1);
    return NormalizeAngle180(InterpolateClamped(x0, x1, a0, a1, x));
}

double InterpolateAngle360(double x0, double x1, double a0, double a1, double x)
{
    Unwrap(a0, a1);
    return NormalizeAngle360(InterpolateClamped(x0, x1, a0, a1, x));
}

double InterpolateAngleScaled(double x0, double x1, double a0, double a1, double x, double f)
{
    if (a0 == -1.0)
        return a1 == -1.0 ? 0.0 : a1;
    if (a1 == -1.0)
        return a0;
    double d = a1 - a0;
    if (std::fabs(d) < kEqual)
        return a0;
    // With f = 10 a turn is 36 units: from 35 to 1 the difference -34 becomes 2, and halfway
    // returns 36.
    const double period = (f == 0.0) ? 360.0 : 360.0 / std::fabs(f);
    if (d > period / 2.0)
        d -= period;
    else if (d < -period / 2.0)
        d += period;
    if (std::fabs(x1 - x0) < kEqual)
        return a0 + d / 2.0;
    return a0 + (x - x0) / (x1 - x0) * d;
}

double FoldIntoWindow(double x, double lo, double hi, double fallback)
{
    const double period = hi - lo;
    // The sign of lo decides which end belongs to the window: with [0, 360) 360 becomes 0, with
    // (-180, 180] -180 becomes 180.
    if (lo >= 0.0)
    {
        if (x >= lo && x < hi)
            return x;
        if (x >= 2.0 * lo - hi && x < lo)
            return x + period;
        if (x >= hi && x < 2.0 * hi - lo)
            return x - period;
        return fallback;
    }
    if (x > lo && x <= hi)
        return x;
    if (x > 2.0 * lo - hi && x <= lo)
        return x + period;
    if (x > hi && x <= 2.0 * hi - lo)
        return x - period;
    return fallback;
}
