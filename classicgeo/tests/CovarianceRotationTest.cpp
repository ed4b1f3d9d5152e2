#include "classicgeo/core/Covariance.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;

void ExpectPacked(const std::vector<double>& actual, const std::vector<double>& expected, const char* label)
{
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << label << " element " << i;
}

TEST(CovarianceRotation, CongruenceWithIdentityKeepsTheCovariance)
{
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<double> s = {4, 0.5, 9, -0.25, 0.75, 16};
    std::vector<double> out(6);
    CDatumTrafo::CongruencePacked(3, identity, s.data(), out.data());
    ExpectPacked(out, s, "identity");
}

// At latitude 0, longitude 0 the geocentric X axis points up, Y east and Z north.
TEST(CovarianceRotation, LocalAxesAtTheOrigin)
{
    const std::vector<double> xyz = {1, 0, 2, 0, 0, 3}; // diag(1, 2, 3) of X, Y, Z
    struct Case
    {
        const char* label;
        bool swapColumns, swapRows;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"east, north, up", false, false, {2, 0, 3, 0, 0, 1}},
        {"north first", false, true, {3, 0, 2, 0, 0, 1}},
        // Inputs (Y, X, Z): the variance 1 now belongs to Y, which points east.
        {"inputs Y, X", true, false, {1, 0, 3, 0, 0, 2}},
    };
    for (const Case& c : cases)
    {
        std::vector<double> out(6);
        CDatumTrafo::CovarianceToLocalAxes(0.0, 0.0, xyz.data(), out.data(), 3, c.swapColumns, c.swapRows,
                                           false);
        ExpectPacked(out, c.expected, c.label);
    }
}

TEST(CovarianceRotation, QuarterTurnExchangesTheVariances)
{
    const std::vector<double> s = {1, 0, 4};
    std::vector<double> degrees(3), radians(3);
    CDatumTrafo::RotateCovariance2D(90.0, s.data(), degrees.data(), 2, false, false, false);
    CDatumTrafo::RotateCovariance2D(std::numbers::pi / 2, s.data(), radians.data(), 2, false, false, true);
    ExpectPacked(degrees, {4, 0, 1}, "degrees");
    ExpectPacked(radians, {4, 0, 1}, "radians");
}

// The rotation keeps the trace and agrees with the propagation the set-up uses for GNSS positions.
TEST(CovarianceRotation, LocalCovarianceAgreesWithTheGeocentricPropagation)
{
    const std::vector<double> s = {4, 0.5, 9, -0.25, 0.75, 16, 0.1, 0.2, 0.3, 2};
    CGeographicPoint point(52.3 * kDegree, 4.9 * kDegree, 10.0);
    std::vector<double> local(10), reference(10);
    CDatumTrafo::CovarianceToLocal(point, s.data(), local.data(), 4);
    const double position[2] = {point.longitude, point.latitude};
    CartesianCovarianceToLocal(position, s.data(), reference.data());
    ExpectPacked(local, reference, "north, east, up");
    EXPECT_NEAR(local[0] + local[2] + local[5], 4 + 9 + 16, 1e-12);
}

// The grid form turns north, east into grid east, grid north by the projection's convergence.
TEST(CovarianceRotation, GridCovarianceFollowsTheConvergence)
{
    auto ellipsoid = std::make_shared<CEllipsoid>("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);
    const double params[7] = {0.0, 3.0 * kDegree, 500000.0, 0.0, 0.9996, 0.0, 0.0};
    const double localGrid[12] = {};
    const auto utm = NewProjection(1, 0, 0, 0, params, localGrid, ellipsoid);
    CProjection& projection = *utm;
    CGeographicPoint point(52.0 * kDegree, 6.0 * kDegree, 0.0);
    point.datum = ellipsoid;
    const double c = projection.GetConvergence(point);
    ASSERT_GT(std::fabs(c), 0.01);

    const std::vector<double> s = {4, 0.5, 9, -0.25, 0.75, 16};
    std::vector<double> grid(6), local(6), viaAngles(6);
    CDatumTrafo::CovarianceToGrid(point, projection, s.data(), grid.data(), 3);
    CDatumTrafo::CovarianceToLocal(point, s.data(), local.data(), 3);
    // Grid east is -sin c north + cos c east.
    const double se = std::sin(c), ce = std::cos(c);
    const double vn = local[0], cne = local[1], ve = local[2];
    EXPECT_NEAR(grid[0], se * se * vn - 2 * se * ce * cne + ce * ce * ve, 1e-12);
    EXPECT_NEAR(grid[5], local[5], 1e-12);
    EXPECT_NEAR(grid[0] + grid[2], vn + ve, 1e-12);

    // The angle form with north first and inputs (Y, X) gives the same grid variances in the other order.
    CDatumTrafo::CartesianCovarianceToGrid(point.latitude, point.longitude, -c, s.data(), viaAngles.data(), 3,
                                           false, true);
    EXPECT_NEAR(viaAngles[0], grid[2], 1e-12);
    EXPECT_NEAR(viaAngles[2], grid[0], 1e-12);
}

TEST(CovarianceRotation, VectorHelpers)
{
    const double a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
    EXPECT_EQ(CDatumTrafo::DotProductN(3, a, b), 12.0);
    EXPECT_EQ(CDatumTrafo::DotProductN(0, a, b), 0.0);
    double v[2] = {1.5, -2};
    CDatumTrafo::ScaleVector(2.0, 2, v);
    EXPECT_EQ(v[0], 3.0);
    EXPECT_EQ(v[1], -4.0);
    CDatumTrafo::ScaleVector(2.0, 0, v);
    EXPECT_EQ(v[0], 3.0);
}
} // namespace
