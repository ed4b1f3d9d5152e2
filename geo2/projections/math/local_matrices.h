// The rotations that carry a 3x3 covariance (held in a 4x4 matrix) from geocentric axes into the local
// east-north-up axes of a point or about the vertical, and the local variances of a diagonal covariance.
#pragma once

#include "geo2/operations/affine/affine_matrix.h"
#include "geo2/operations/positions/coordinate_types.h"

namespace Vek::geo2
{
// The east-north-up rotation of the point, without translation and with 1 in the last diagonal place.
matrix4 local_rotation(double longitude, double latitude);
// The rotation about z by the negated angle, in the same form.
matrix4 z_rotation(double angle);
// The transpose of S^T M S with S the local rotation of the point (S^T M S itself for a symmetric M).
matrix4 rotate_matrix_to_local(double longitude, double latitude, const matrix4& m);
// The same with the rotation about z.
matrix4 rotate_matrix_about_z(double angle, const matrix4& m);
// A symmetric matrix with the first two axes exchanged, built from the upper triangle of m.
matrix4 swap_xy_matrix(const matrix4& m);
// East, north and up variances at the point of geocentric variances sx, sy, sz without correlation.
point3 local_variances(double longitude, double latitude, double sx, double sy, double sz);
} // namespace Vek::geo2
