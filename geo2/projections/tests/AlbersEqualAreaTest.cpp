#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"
#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> aea_set(int set)
{
    switch (set)
    {
    case 1:
        return std::make_unique<albers_equal_area>(datum_ellipsoid_grs_1980(), point2{-96 * deg, 23 * deg},
                                                   point2{0, 0}, 1.0, 29.5 * deg, 45.5 * deg);
    case 2:
        return std::make_unique<albers_equal_area>(datum_ellipsoid_grs_1980(), point2{132 * deg, 0},
                                                   point2{0, 0}, 1.0, -18 * deg, -36 * deg);
    default:
        return std::make_unique<albers_equal_area>(datum_ellipsoid_international_1924(),
                                                   point2{175 * deg, -10 * deg}, point2{1000000, 2000000},
                                                   1.0, 10 * deg, -40 * deg);
    }
}

// Northern, southern and equator-crossing cones, both poles, the equator and the antimeridian behind the
// cone, against PROJ's aea; the reverse returns every point, a pole to 2e-5 degree.
TEST(AlbersEqualAreaTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(8, aea_set, 1e-9, 2e-5), 180);
}

TEST(AlbersEqualAreaTest, EqualParallelsLeaveNoCone)
{
    const albers_equal_area flat(datum_ellipsoid_wgs_84(), {0, 0.5}, {0, 0}, 1.0, 0.5, 0.5);
    EXPECT_EQ(flat.n, 0.0);
    EXPECT_THROW(flat.apply({0.1, 0.5, 0}), undefined_result);
    EXPECT_THROW(flat.inverse()->apply({100, 100, 0}), undefined_result);
}

// Every parallel, the poles' too, lies on a circle around the apex: the apex is no grid point of any
// place, and neither is a point a millimetre from it.
TEST(AlbersEqualAreaTest, ApexIsRefused)
{
    const auto cone = aea_set(1);
    const auto& albers = static_cast<const albers_equal_area&>(*cone);
    EXPECT_THROW(cone->inverse()->apply({0, albers.rho0, 5}), undefined_result);
    EXPECT_THROW(cone->inverse()->apply({1e-3, albers.rho0, 5}), undefined_result);
}

// A radius that is not real, and a grid point beyond the arc of the pole, are refused rather than given
// as NaN coordinates.
TEST(AlbersEqualAreaTest, PointsWithoutARealRadiusAreRefused)
{
    albers_equal_area cone(datum_ellipsoid_grs_1980(), {-96 * deg, 23 * deg}, {0, 0}, 1.0, 29.5 * deg,
                           45.5 * deg);
    EXPECT_THROW(cone.inverse()->apply({0, cone.rho0 - 3 * cone.a_over_n, 0}), undefined_result);
    cone.c = cone.n * cone.q_pole / 2;
    EXPECT_THROW(cone.apply({-90 * deg, 80 * deg, 0}), undefined_result);
    EXPECT_NO_THROW(cone.apply({-90 * deg, -80 * deg, 0}));
}

// The forward takes q from a polynomial up to an eccentricity of 0.1 and from the closed form beyond: the
// radius it gives holds q = (c - (rho n / a)^2) / n of the closed form on either side of the hand-over,
// from pole to pole, and refuses the same points.
TEST(AlbersEqualAreaTest, TheAuthalicSeriesAgreesWithTheClosedFormOnEitherSideOfItsEccentricity)
{
    const double inverse_flattenings[] = {298.257222101, 199.9, 199.0, 49.5};
    const double latitudes[] = {-90, -89.9999, -60, -12.5, -1e-7, 0, 1e-7, 33, 75, 89.9999, 90};
    for (const double inverse_flattening : inverse_flattenings)
    {
        const datum_ellipsoid shape("test", 6378137.0, inverse_flattening);
        const albers_equal_area cone(shape, {20 * deg, 0}, {0, 0}, 1.0, 60 * deg, 10 * deg);
        for (const double latitude : latitudes)
        {
            const double phi = latitude * deg;
            const double radicand = cone.c - cone.n * authalic_q(phi, shape.eccentricity);
            if (radicand < 0)
            {
                EXPECT_THROW(cone.apply({50 * deg, phi, 0}), undefined_result) << latitude;
                continue;
            }
            const point3 p = cone.apply({50 * deg, phi, 0});
            const double rho = std::hypot(p[0], cone.rho0 - p[1]) / cone.a_over_n;
            EXPECT_NEAR((cone.c - rho * rho) / cone.n, authalic_q(phi, shape.eccentricity), 2e-13)
                << "1/f " << inverse_flattening << " latitude " << latitude;
        }
    }
}

TEST(AlbersEqualAreaTest, LongitudeIsWrappedOnceBeforeTheCone)
{
    const auto cone = aea_set(1);
    const point3 over = cone->apply({(-96 + 190) * deg, 40 * deg, 0});
    const point3 under = cone->apply({(-96 - 170) * deg, 40 * deg, 0});
    EXPECT_NEAR(over[0], under[0], 1e-6);
    EXPECT_NEAR(over[1], under[1], 1e-6);
    EXPECT_EQ(cone->inverse()->tag(), make_tag("raea"));
    EXPECT_EQ(cone->inverse()->method_code(), -9822);
    EXPECT_FALSE(cone->is_conformal());
}
} // namespace
