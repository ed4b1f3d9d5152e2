/*
 * Angle helpers in degrees, where DeltaAngle supplies the signed short way round for the
 * interpolation, rate and straddle functions.
 */
#include "navmath/AngleArithmetic.h"

#include "navmath/AngleNormalize.h"

#include <algorithm>
#include <cmath>

// Wraps once, so 10 - 350 = -340 becomes 20; inputs more than 540 apart stay outside -180 to 180.
double DeltaAngle(double a, double b)
{
    double d = a - b;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

// For 350 and 10 the plain mean 180 lies opposite, so it is turned to 0.
double MeanAngle360(double a, double b)
{
    double m = (a + b) / 2.0;
    if (std::fabs(a - b) > 180.0)
        m -= 180.0;
    return NormalizeAngle360(m);
}

double MeanAngle180(double a, double b)
{
    const double m = MeanAngle360(a, b);
    return m > 180.0 ? m - 360.0 : m;
}

// One correction is enough for a in 0 to 360 and t in 0 to 1.
double AngleLerp360(double t, double a, double b)
{
    double r = a + t * DeltaAngle(b, a);
    if (r < 0.0)
        r += 360.0;
    else if (r >= 360.0)
        r -= 360.0;
    return r;
}

double AngleRate180(double a, double b, double c)
{
    if (c == 0.0)
        return 0.0;
    return NormalizeAngle180(DeltaAngle(a, b) / c);
}

bool BearingWithin(double a, double b, double tolerance)
{
    return std::fabs(NormalizeAngle180(b - a)) < tolerance;
}

// With a = 0, b = 350 and c = 20 the differences are -10 and 20: opposite signs, and 30 in all is
// below 180.
bool AnglesStraddle(const double* a, const double* b, const double* c)
{
    const double db = DeltaAngle(*b, *a);
    const double dc = DeltaAngle(*c, *a);
    const double smaller = std::min(db, dc);
    const double larger = std::max(db, dc);
    return smaller < 0.0 && larger > 0.0 && std::fabs(larger) + std::fabs(smaller) < 180.0;
}

// Adds or subtracts p at most once each, so values further out stay out.
double WrapOnce(double a, double p)
{
    if (p == 0.0)
        return a;
    if (a < 0.0)
        a += p;
    if (a >= p)
        a -= p;
    return a;
}

double Mean2(double a, double b)
{
    return (a + b) / 2.0;
}

double Difference(double a, double b)
{
    return a - b;
}
