#include "navmath/AngleNormalize.h"

#include "navmath/NavConstants.h"

#include <cmath>

namespace
{
// A remainder that rounded up to the full period belongs at the start of the range: adding the
// period to a tiny negative angle gives exactly the period in double precision.
double ClosePeriod(double r, double period)
{
    return r >= period ? 0.0 : r;
}

// Brings a value of [-period/2, period/2] into (-period/2, period/2].
double CloseHalfTurn(double r, double period)
{
    if (r <= -0.5 * period)
        r += period;
    else if (r > 0.5 * period)
        r -= period;
    return r;
}

double FractionOfPeriod(double x, double period)
{
    double whole = 0.0;
    double r = std::modf(x / period, &whole) * period;
    if (r < 0.0)
        r += period;
    return ClosePeriod(r, period);
}

double WrapFull(double x, double period)
{
    if (x >= 0.0 && x < period)
        return x;
    double r = x - std::floor(x / period) * period;
    if (r < 0.0)
        r += period;
    return ClosePeriod(r, period);
}

double WrapHalf(double x, double period)
{
    const double half = 0.5 * period;
    if (x > -half && x <= half)
        return x;
    return CloseHalfTurn(x - std::floor((x + half) / period) * period, period);
}
} // namespace

double NormalizeAngle360(double x)
{
    // Whole turns are removed exactly by fmod, so even inputs beyond 2^53 return at once.
    if (x < -3600.0 || x > 3600.0)
        x = std::fmod(x, 360.0);
    while (x >= 360.0)
        x -= 360.0;
    while (x < 0.0)
        x += 360.0;
    return ClosePeriod(x, 360.0);
}

double NormalizeAngle180(double x)
{
    x = NormalizeAngle360(x);
    return x > 180.0 ? x - 360.0 : x;
}

double NormalizeGrad400(double x)
{
    return FractionOfPeriod(x, 400.0);
}

double NormalizeGrad200(double x)
{
    x = NormalizeGrad400(x);
    return x > 200.0 ? x - 400.0 : x;
}

double NormalizeRad2Pi(double x)
{
    return FractionOfPeriod(x, NAV_TWO_PI);
}

double NormalizeRadPi(double x)
{
    x = NormalizeRad2Pi(x);
    return x > NAV_PI ? x - NAV_TWO_PI : x;
}

double FmodTwoPi(double x)
{
    return std::fmod(x, NAV_TWO_PI);
}

double WrapDeg360(double& x)
{
    return x = WrapFull(x, 360.0);
}

double WrapDeg180(double& x)
{
    return x = WrapHalf(x, 360.0);
}

double WrapRadPi(double& x)
{
    return x = WrapHalf(x, NAV_TWO_PI);
}

double WrapRad2Pi(double& x)
{
    return x = WrapFull(x, NAV_TWO_PI);
}
