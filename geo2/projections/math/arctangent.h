// The arctangent within an ulp, inline for the projections' per-point paths, where the C library's
// correctly rounded one costs half as much again as the rest of a transverse Mercator reverse.
#pragma once

#include <cmath>

namespace Vek::geo2
{
// atan(y / x) for x >= 0 (so the angle lies within a quarter turn of 0), y and x far inside the range of
// doubles: fdlibm's reduction to |t| < 7/16 about atan 0, 1/2, 1, 3/2 or infinity, formed from y and x
// so that the quotient costs no division of its own, and fdlibm's odd polynomial of degree 23. Not a
// number gives not a number.
inline double arctangent(double y, double x)
{
    static constexpr double base_high[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                           9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static constexpr double base_low[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                          1.39033110312309984516e-17, 6.12323399573676603587e-17};
    static constexpr double a[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    const double r = std::fabs(y);
    int base = 3;
    double t = 0.0;
    if (!(r < 2.4375 * x))
        t = -x / r;
    else if (r >= 1.1875 * x)
    {
        base = 2;
        t = (r - 1.5 * x) / (x + 1.5 * r);
    }
    else if (r >= 0.6875 * x)
    {
        base = 1;
        t = (r - x) / (r + x);
    }
    else if (r >= 0.4375 * x)
    {
        base = 0;
        t = (2.0 * r - x) / (2.0 * x + r);
    }
    else
    {
        base = -1;
        t = r / x;
    }
    // Each half by Estrin's scheme in w = t^4: pairs of terms, then pairs of pairs.
    const double z = t * t, w = z * z, w2 = w * w, w4 = w2 * w2;
    const double odd = z * (((a[0] + w * a[2]) + w2 * (a[4] + w * a[6])) + w4 * (a[8] + w * a[10]));
    const double even = w * (((a[1] + w * a[3]) + w2 * (a[5] + w * a[7])) + w4 * a[9]);
    if (base < 0)
        return std::copysign(t - t * (odd + even), y);
    return std::copysign(base_high[base] - ((t * (odd + even) - base_low[base]) - t), y);
}

inline double arctangent(double x)
{
    return arctangent(x, 1.0);
}
} // namespace Vek::geo2
