// The sine and cosine of one angle within an ulp, inline for the projections' per-point paths, where the
// C library's pair costs as much as the rest of a transverse Mercator reverse's series.
#pragma once

#include <utility>

namespace Vek::geo2
{
// For a finite |x| below 2^20: the angle less its nearest multiple of pi/2 (Cody and Waite's reduction
// by a 33-bit head of pi/2 and its tail, kept as a sum of two doubles), then fdlibm's kernels of degree 13
// and 14, and the quadrant's signs and exchange.
inline std::pair<double, double> sine_cosine(double x)
{
    constexpr double two_over_pi = 6.36619772367581382433e-01, half_pi_head = 1.57079632673412561417e+00,
                     half_pi_tail = 6.07710050650619224932e-11;
    // Adding and taking away 1.5 * 2^52 rounds to the nearest integer without a library call.
    constexpr double rounder = 6755399441055744.0;
    const double n = (x * two_over_pi + rounder) - rounder;
    const double head = x - n * half_pi_head, tail_part = n * half_pi_tail;
    const double r = head - tail_part, r_low = (head - r) - tail_part;
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                     c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const double z = r * r, v = z * r, z2 = z * z;
    const double sine_tail = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    const double s = r - ((z * (0.5 * r_low - v * sine_tail) - r_low) - v * s1);
    const double cosine_tail = z * (c1 + z * (c2 + z * c3)) + z2 * z2 * (c4 + z * (c5 + z * c6));
    const double half_z = 0.5 * z, rest = 1.0 - half_z;
    const double c = rest + (((1.0 - rest) - half_z) + (z * cosine_tail - r * r_low));
    switch (static_cast<int>(n) & 3)
    {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}
} // namespace Vek::geo2
