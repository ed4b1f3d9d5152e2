// Covariances carried into local axes: the rotated diagonal matrix gives the local variances, a rotation
// about z keeps the trace, and swapping x and y reads the upper triangle.
#include "geo2/projections/math/local_matrices.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
using namespace Vek::geo2;

// Starts from an all-zero matrix, so the off-diagonal covariances are 0; the fourth diagonal
// element is 1 as in a homogeneous matrix.
matrix4 diagonal(double sx, double sy, double sz)
{
    matrix4 m{};
    at(m, 0, 0) = sx;
    at(m, 1, 1) = sy;
    at(m, 2, 2) = sz;
    at(m, 3, 3) = 1.0;
    return m;
}

TEST(LocalMatrices, ARotatedDiagonalCovarianceGivesTheLocalVariances)
{
    struct row
    {
        double longitude_degrees;
        double latitude_degrees;
    };
    // The points run from the origin, where the angles are 0, to just short of the antimeridian
    // and the north pole, and to the south pole itself.
    const row rows[] = {{0, 0}, {30, 45}, {-179.5, -60}, {180, 89.9}, {90, -90}};
    constexpr double deg = std::numbers::pi / 180.0;
    for (const row& r : rows)
    {
        const double lon = r.longitude_degrees * deg;
        const double lat = r.latitude_degrees * deg;
        // The same variances come by two routes: the diagonal of the fully rotated matrix and the
        // direct function, which is given only the three variances.
        const matrix4 local = rotate_matrix_to_local(lon, lat, diagonal(4.0, 9.0, 16.0));
        const point3 variances = local_variances(lon, lat, 4.0, 9.0, 16.0);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(at(local, axis, axis), variances[static_cast<size_t>(axis)], 1e-12)
                << r.longitude_degrees << " " << r.latitude_degrees << " axis " << axis;
        // The trace is 4 + 9 + 16 = 29 at every point.
        EXPECT_NEAR(variances[0] + variances[1] + variances[2], 29.0, 1e-12) << "a rotation keeps the trace";
        EXPECT_NEAR(at(local, 0, 1), at(local, 1, 0), 1e-12) << "and the symmetry";
    }
    // Compared exactly, so both functions must give the same elements to the last bit.
    EXPECT_EQ(local_rotation(0.3, 0.7), make_enu_rotation(0.3, 0.7));
}

TEST(LocalMatrices, RotationAboutZAndSwappedAxes)
{
    const matrix4 turned = rotate_matrix_about_z(std::numbers::pi / 2, diagonal(4.0, 9.0, 16.0));
    EXPECT_NEAR(at(turned, 0, 0), 9.0, 1e-12) << "a quarter turn exchanges the x and y variances";
    EXPECT_NEAR(at(turned, 1, 1), 4.0, 1e-12);
    EXPECT_NEAR(at(turned, 2, 2), 16.0, 1e-12);
    EXPECT_EQ(z_rotation(0.25), make_rotation_z(-0.25)) << "by the negated angle";

    // The lower triangle stays zero, so s(1, 0) = 2 can only come from the upper one. Exchanging x
    // and y exchanges xx with yy (1 and 4) and xz with yz (3 and 5), while xy = 2 and zz = 6 stay.
    matrix4 upper{};
    at(upper, 0, 0) = 1;
    at(upper, 0, 1) = 2;
    at(upper, 0, 2) = 3;
    at(upper, 1, 1) = 4;
    at(upper, 1, 2) = 5;
    at(upper, 2, 2) = 6;
    at(upper, 3, 3) = 1;
    const matrix4 s = swap_xy_matrix(upper);
    EXPECT_EQ(at(s, 0, 0), 4);
    EXPECT_EQ(at(s, 1, 1), 1);
    EXPECT_EQ(at(s, 0, 1), 2);
    EXPECT_EQ(at(s, 1, 0), 2);
    EXPECT_EQ(at(s, 0, 2), 5);
    EXPECT_EQ(at(s, 2, 0), 5);
    EXPECT_EQ(at(s, 1, 2), 3);
    EXPECT_EQ(at(s, 2, 1), 3);
    EXPECT_EQ(at(s, 2, 2), 6);
}
} // namespace
