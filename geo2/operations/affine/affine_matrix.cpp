/*
 * Builds, multiplies and inverts the 4x4 matrices behind the affine transforms. Translations,
 * scales and rotations all start from the identity, so column 3 stays (0, 0, 0, 1); inverse_matrix
 * and apply_matrix rely on that column and do not read it. Points are row vectors, so in a product
 * the left factor acts first.
 */
#include "geo2/operations/affine/affine_matrix.h"

#include "geo2/operations/errors/geo_errors.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// A matrix whose rows and columns 0 to 2 are the given 3x3 rows.
matrix4 from_rows(const std::array<std::array<double, 3>, 3>& r)
{
    matrix4 m = identity_matrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            at(m, i, j) = r[static_cast<size_t>(i)][static_cast<size_t>(j)];
    return m;
}
} // namespace

matrix4 identity_matrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

matrix4 make_translation(double tx, double ty, double tz)
{
    matrix4 m = identity_matrix();
    at(m, 3, 0) = tx;
    at(m, 3, 1) = ty;
    at(m, 3, 2) = tz;
    return m;
}

matrix4 make_translation(const point3& t)
{
    return make_translation(t[0], t[1], t[2]);
}

matrix4 make_scale(double s)
{
    return make_axis_scale(s, s, s);
}

matrix4 make_axis_scale(double sx, double sy, double sz)
{
    matrix4 m = identity_matrix();
    at(m, 0, 0) = sx;
    at(m, 1, 1) = sy;
    at(m, 2, 2) = sz;
    return m;
}

matrix4 make_axis_scale(const point3& s)
{
    return make_axis_scale(s[0], s[1], s[2]);
}

// The angle is in radians. Row 1 is the image of the y axis, so a quarter turn takes (0, 1, 0) to
// (0, 0, -1).
matrix4 make_rotation_x(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return from_rows({{{1, 0, 0}, {0, c, -s}, {0, s, c}}});
}

matrix4 make_rotation_y(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return from_rows({{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}});
}

matrix4 make_rotation_z(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return from_rows({{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}});
}

// The x rotation acts first. make_rotation_zyx(-a, -b, -c) undoes it, since an inverse needs the
// order reversed as well as the signs.
matrix4 make_rotation_xyz(double a, double b, double c)
{
    return multiply(multiply(make_rotation_x(a), make_rotation_y(b)), make_rotation_z(c));
}

matrix4 make_rotation_xyz(const point3& angles)
{
    return make_rotation_xyz(angles[0], angles[1], angles[2]);
}

matrix4 make_rotation_zyx(double a, double b, double c)
{
    return multiply(multiply(make_rotation_z(c), make_rotation_y(b)), make_rotation_x(a));
}

// Here the arguments follow the order of application, a first and c last, both about z.
matrix4 make_rotation_zxz(double a, double b, double c)
{
    return multiply(multiply(make_rotation_z(a), make_rotation_x(b)), make_rotation_z(c));
}

matrix4 make_rotation_yxz(double a, double b, double c)
{
    return multiply(multiply(make_rotation_y(b), make_rotation_x(a)), make_rotation_z(c));
}

// Equal to make_rotation_yxz(-b, -c, a).
matrix4 make_rotation_yxz_negated(double a, double b, double c)
{
    return multiply(multiply(make_rotation_y(-c), make_rotation_x(-b)), make_rotation_z(a));
}

matrix4 make_small_rotation(double rx, double ry, double rz)
{
    return make_small_rotation_scaled(rx, ry, rz, 1.0);
}

matrix4 make_small_rotation(const point3& r)
{
    return make_small_rotation(r[0], r[1], r[2]);
}

// The off-diagonal terms are the first-order part of Rx Ry Rz and are not multiplied by s. For
// nonzero angles the matrix is not orthogonal, even with s = 1, so its transpose is not its
// inverse.
matrix4 make_small_rotation_scaled(double rx, double ry, double rz, double s)
{
    return from_rows({{{s, -rz, ry}, {rz, s, -rx}, {-ry, rx, s}}});
}

matrix4 make_enu_rotation(double longitude, double latitude)
{
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    // A geocentric difference times this matrix gives its dot products with east, north and up. At
    // longitude 0 and latitude 0 the vector (1, 0, 0) becomes (0, 0, 1), straight up.
    return from_rows({{{-sl, -sp * cl, cp * cl}, {cl, -sp * sl, cp * sl}, {0, cp, sp}}});
}

matrix4 multiply(const matrix4& a, const matrix4& b)
{
    matrix4 m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += at(a, i, k) * at(b, k, j);
            at(m, i, j) = sum;
        }
    return m;
}

matrix4 inverse_matrix(const matrix4& m)
{
    const auto e = [&m](int r, int c) { return at(m, r, c); };
    const double det = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
                       e(1, 0) * (e(0, 1) * e(2, 2) - e(0, 2) * e(2, 1)) +
                       e(2, 0) * (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1));
    // The comparison is exact: only a determinant of precisely zero is refused, before the
    // divisions below.
    if (det == 0.0)
        throw geo_error("geo2::inverse matrix has zero determinant");
    matrix4 r = identity_matrix();
    // The nine elements are the transposed cofactors over the determinant; a scale of 2 has
    // determinant 8 and gives 4 / 8 = 0.5 on the diagonal.
    at(r, 0, 0) = (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) / det;
    at(r, 0, 1) = (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) / det;
    at(r, 0, 2) = (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) / det;
    at(r, 1, 0) = (e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2)) / det;
    at(r, 1, 1) = (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) / det;
    at(r, 1, 2) = (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) / det;
    at(r, 2, 0) = (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0)) / det;
    at(r, 2, 1) = (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) / det;
    at(r, 2, 2) = (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) / det;
    // From q = p R + t follows p = q R' - t R', so the new translation needs the finished 3x3
    // inverse. With scale 2 and tx = 10 it is -5: x = 1 goes to 12, and 12 * 0.5 - 5 = 1.
    for (int j = 0; j < 3; ++j)
        at(r, 3, j) = -(e(3, 0) * at(r, 0, j) + e(3, 1) * at(r, 1, j) + e(3, 2) * at(r, 2, j));
    return r;
}

point3 apply_matrix(const matrix4& m, const point3& p)
{
    point3 q{};
    for (int j = 0; j < 3; ++j)
        q[static_cast<size_t>(j)] =
            at(m, 0, j) * p[0] + at(m, 1, j) * p[1] + at(m, 2, j) * p[2] + at(m, 3, j);
    return q;
}
} // namespace Vek::geo2
