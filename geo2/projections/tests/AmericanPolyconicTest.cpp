#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Vek::geo2;

namespace
{
std::unique_ptr<map_projection> poly(const datum_ellipsoid& shape, double lon0, double lat0, double fe,
                                     double fn)
{
    return std::make_unique<american_polyconic>(shape, point2{lon0 * deg, lat0 * deg}, point2{fe, fn}, 1.0);
}

// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> poly_set(int set)
{
    switch (set)
    {
    case 1:
        return poly(datum_ellipsoid_international_1924(), -54, 0, 5000000, 10000000);
    case 2:
        return poly(datum_ellipsoid_clarke_1866(), -96, 30, 0, 0);
    default:
        return poly(datum_ellipsoid_wgs_84(), 175, -20, 100000, 200000);
    }
}

// Both hemispheres, the equator, both poles and the antimeridian, up to 80 degrees from the central
// meridian, against PROJ's poly; the reverse iteration returns every point to 1e-8 degree (a millimetre),
// a pole to 2e-5 degree.
TEST(AmericanPolyconicTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(21, poly_set, 1e-8, 2e-5), 120);
}

TEST(AmericanPolyconicTest, EquatorAndOriginArc)
{
    const auto projection = poly(datum_ellipsoid_clarke_1866(), -96, 30, 0, 0);
    const auto& polyconic = static_cast<const american_polyconic&>(*projection);
    const double a = polyconic.shape.semi_major_axis;
    const point3 on_equator = projection->apply({-86 * deg, 0, 7});
    EXPECT_NEAR(on_equator[0], a * 10 * deg, 1e-6);
    EXPECT_NEAR(on_equator[1], -polyconic.origin_arc, 1e-6);
    EXPECT_EQ(on_equator[2], 7);
    const point3 back = projection->inverse()->apply({12345, -polyconic.origin_arc, 0});
    EXPECT_EQ(back[1], 0);
    EXPECT_NEAR(back[0], -96 * deg + 12345 / a, 1e-15);
    EXPECT_EQ(projection->inverse()->tag(), make_tag("rapc"));
    EXPECT_EQ(projection->inverse()->method_code(), -9818);
}

// Meridians a quarter turn and more from the central one are drawn as any other, on their own side of
// it; the reverse's iteration runs off there (as PROJ's does), and the search of the latitudes brings their
// grid points back to them, never to another point.
TEST(AmericanPolyconicTest, FarMeridiansStayOnTheirSide)
{
    const auto projection = poly(datum_ellipsoid_wgs_84(), 0, 0, 0, 0);
    for (const point2& g : {point2{90, 40}, point2{-90, 40}, point2{120, 20}, point2{-150, -15},
                            point2{179.5, 5}, point2{60, 40}, point2{170, 88}, point2{85, 89.999999}})
    {
        const point3 grid = projection->apply({g[0] * deg, g[1] * deg, 0});
        EXPECT_EQ(grid[0] > 0, g[0] > 0) << g[0];
        const point3 back = projection->inverse()->apply(grid);
        EXPECT_NEAR(back[0] / deg, g[0], 1e-6) << g[0] << " " << g[1];
        EXPECT_NEAR(back[1] / deg, g[1], 1e-9) << g[0] << " " << g[1];
    }
}

// A grid point that no latitude reaches (past the poles' northing) is refused, never given as a latitude
// past 90 degrees; the grid origin of the Brazilian polyconic, 104 degrees west of its meridian, has its
// one point.
TEST(AmericanPolyconicTest, GridPointsWithoutALatitudeAreRefused)
{
    const auto projection = poly(datum_ellipsoid_international_1924(), -54, 0, 5000000, 10000000);
    const point3 origin = projection->inverse()->apply({0, 0, 0});
    const point3 again = projection->apply(origin);
    EXPECT_LT(std::hypot(again[0], again[1]), 1e-3);
    EXPECT_THROW(projection->inverse()->apply({5000000, 3e7, 0}), undefined_result);
}

// A grid point a hair off the equator's own branch, where the iteration's latitude is too small to divide
// by, is brought back by the search; one farther east than any meridian reaches is refused rather than
// given as NaN.
TEST(AmericanPolyconicTest, GridPointsWithoutALongitudeAreRefused)
{
    const auto projection = poly(datum_ellipsoid_wgs_84(), 0, 0, 0, 0);
    for (const point3& grid : {point3{1000, 1.0005e-4, 0}, point3{1000, 1.5e-4, 0}})
    {
        const point3 again = projection->apply(projection->inverse()->apply(grid));
        EXPECT_LT(std::hypot(again[0] - grid[0], again[1] - grid[1]), 1e-3) << grid[1];
    }
    EXPECT_THROW(projection->inverse()->apply({1e9, 1e6, 0}), undefined_result);
}
} // namespace
