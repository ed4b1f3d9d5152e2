// 4x4 affine matrices acting on row vectors: (x, y, z, 1) M, row 3 the translation, column 3 (0, 0, 0, 1);
// the builders of translations, scales and rotations, the product and the inverse.
#pragma once

#include "geo2/operations/positions/coordinate_types.h"

#include <array>

namespace Vek::geo2
{
// Row by row: M[row][column] is element 4 row + column.
using matrix4 = std::array<double, 16>;

constexpr double& at(matrix4& m, int row, int column)
{
    return m[static_cast<size_t>(4 * row + column)];
}
constexpr double at(const matrix4& m, int row, int column)
{
    return m[static_cast<size_t>(4 * row + column)];
}

matrix4 identity_matrix();
matrix4 make_translation(double tx, double ty, double tz);
matrix4 make_translation(const point3& t);
matrix4 make_scale(double s);
matrix4 make_axis_scale(double sx, double sy, double sz);
matrix4 make_axis_scale(const point3& s);
matrix4 make_rotation_x(double t);
matrix4 make_rotation_y(double t);
matrix4 make_rotation_z(double t);
// Rx(a) Ry(b) Rz(c).
matrix4 make_rotation_xyz(double a, double b, double c);
matrix4 make_rotation_xyz(const point3& angles);
// Rz(c) Ry(b) Rx(a).
matrix4 make_rotation_zyx(double a, double b, double c);
// Rz(a) Rx(b) Rz(c).
matrix4 make_rotation_zxz(double a, double b, double c);
// Ry(b) Rx(a) Rz(c).
matrix4 make_rotation_yxz(double a, double b, double c);
// Ry(-c) Rx(-b) Rz(a).
matrix4 make_rotation_yxz_negated(double a, double b, double c);
// The small-angle rotation of the coordinate frame convention; the position vector convention negates
// the angles.
matrix4 make_small_rotation(double rx, double ry, double rz);
matrix4 make_small_rotation(const point3& r);
// The same with s on the diagonal.
matrix4 make_small_rotation_scaled(double rx, double ry, double rz, double s);
// Columns: the east, north and up unit vectors at a longitude and latitude.
matrix4 make_enu_rotation(double longitude, double latitude);

// a b, the 4x4 product.
matrix4 multiply(const matrix4& a, const matrix4& b);
// Throws geo_error when the 3x3 part has a zero determinant.
matrix4 inverse_matrix(const matrix4& m);
point3 apply_matrix(const matrix4& m, const point3& p);
} // namespace Vek::geo2
