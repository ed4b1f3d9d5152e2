/*
 * Carries 4x4 matrices and variances into local or turned axes; both matrix rotations share one
 * helper.
 */
#include "geo2/projections/math/local_matrices.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
matrix4 transposed(const matrix4& m)
{
    matrix4 t{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            at(t, i, j) = at(m, j, i);
    return t;
}

// Applies s on one side and its transpose on the other, so a symmetric m stays symmetric and the
// outer transposition leaves it unchanged.
matrix4 rotated(const matrix4& s, const matrix4& m)
{
    return transposed(multiply(multiply(transposed(s), m), s));
}
} // namespace

matrix4 local_rotation(double longitude, double latitude)
{
    return make_enu_rotation(longitude, latitude);
}

// The sign flips here; callers must not negate the angle again.
matrix4 z_rotation(double angle)
{
    return make_rotation_z(-angle);
}

matrix4 rotate_matrix_to_local(double longitude, double latitude, const matrix4& m)
{
    return rotated(local_rotation(longitude, latitude), m);
}

matrix4 rotate_matrix_about_z(double angle, const matrix4& m)
{
    return rotated(z_rotation(angle), m);
}

matrix4 swap_xy_matrix(const matrix4& m)
{
    const auto swapped = [](int axis) { return axis < 2 ? 1 - axis : axis; };
    matrix4 s{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const int a = swapped(i);
            const int b = swapped(j);
            // Reads only the upper triangle, so the result is symmetric: (0, 2) comes from (1, 2).
            at(s, i, j) = at(m, std::min(a, b), std::max(a, b));
        }
    return s;
}

// Takes variances, not standard deviations, and ignores covariances. At longitude and latitude 0
// the result is (sy, sz, sx).
point3 local_variances(double longitude, double latitude, double sx, double sy, double sz)
{
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    return {sx * sl * sl + sy * cl * cl, sx * cl * cl * sp * sp + sy * sl * sl * sp * sp + sz * cp * cp,
            sx * cl * cl * cp * cp + sy * sl * sl * cp * cp + sz * sp * sp};
}
} // namespace Vek::geo2
