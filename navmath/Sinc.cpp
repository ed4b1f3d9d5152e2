#include "navmath/Sinc.h"

#include "navmath/NavConstants.h"

#include <cmath>

double Sinc(double x, bool scaled)
{
    const double t = std::fabs(scaled ? x * NAV_PI : x);
    if (t > NAV_FOURTH_ROOT_EPSILON)
        return std::sin(t) / t;
    if (t < NAV_EPSILON)
        return 1.0;
    const double t2 = t * t;
    if (t < NAV_SQRT_EPSILON)
        return 1.0 - t2 / 6.0;
    return 1.0 - t2 / 6.0 + t2 * t2 / 120.0;
}

double SincDerivative(double x, bool scaled)
{
    const double y = scaled ? x * NAV_PI : x;
    const double q = y * y;
    if (q > NAV_FOURTH_ROOT_EPSILON)
        return std::cos(y) / y - std::sin(y) / q;
    if (q < NAV_EPSILON)
        return 0.0;
    if (q < NAV_SQRT_EPSILON)
        return -y / 3.0;
    return q * y / 30.0 - y / 3.0;
}
