/*
 * Checks the ellipsoidal Mercator variants and the pseudo-Mercator against worked examples, the
 * reference table and their own closed forms. One factory turns a set number into a projection and
 * serves both the worked examples and the table check, so its numbering has to match the set
 * column of the table. The remaining tests build projections directly, to see how a scale factor
 * or a standard parallel ends up in the axis factors, and what the scale functions return near a
 * pole. Angles are in radians throughout, longitude before latitude.
 */
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/math/projection_math.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> merc_set(int set)
{
    // Set 1 takes a scale factor at the origin, set 2 a standard parallel of 42 degrees instead;
    // any other number gives the pseudo-Mercator.
    switch (set)
    {
    case 1:
        return std::make_unique<mercator>(datum_ellipsoid_bessel_1841(), point2{110 * deg, 0},
                                          point2{3900000, 900000}, 0.997);
    case 2:
        return std::make_unique<mercator>(datum_ellipsoid_krassowsky_1940(), 51 * deg, 42 * deg,
                                          point2{0, 0});
    default:
        return std::make_unique<pseudo_mercator>(datum_ellipsoid_wgs_84(), point2{0, 0}, point2{0, 0}, 1.0);
    }
}

TEST(MercatorTest, GuidanceNoteExamples)
{
    const point3 a = merc_set(1)->apply({120 * deg, -3 * deg, 0});
    EXPECT_NEAR(a[0], 5009726.58, 0.01);
    EXPECT_NEAR(a[1], 569150.82, 0.01);
    const point3 b = merc_set(2)->apply({53 * deg, 53 * deg, 0});
    EXPECT_NEAR(b[0], 165704.29, 0.01);
    EXPECT_NEAR(b[1], 5171848.07, 0.01);
    // The point is 100°20'W, 24°22'54.433"N. The divisions use 20.0 and 22.0 because 20 / 60 in
    // integers would be 0 and drop the minutes.
    const point3 web =
        merc_set(3)->apply({-(100 + 20.0 / 60) * deg, (24 + 22.0 / 60 + 54.433 / 3600) * deg, 0});
    EXPECT_NEAR(web[0], -11169055.58, 0.01);
    EXPECT_NEAR(web[1], 2800000.00, 0.01);
}

// Up to the antimeridian and to 89 degrees north and south, against PROJ's merc and webmerc; the reverse
// returns the point.
TEST(MercatorTest, GridsAgreeWithProj)
{
    // The exact row count makes the test fail if rows vanish from the table, where a loop over
    // nothing would pass.
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(5, merc_set), 144);
}

TEST(MercatorTest, ScaleSelection)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    EXPECT_EQ(mercator(wgs, {0, 0}, {0, 0}, 0.9996).axis_factors, (point3{0.9996, 0.9996, 1.0}));
    // An origin latitude with a scale of 1 acts as a standard parallel: at 30 degrees the axis
    // factor is about 0.8668. It does not move the northing, which is still 0 on the equator.
    const mercator parallel_a(wgs, {0, 30 * deg}, {0, 0}, 1.0);
    EXPECT_NEAR(parallel_a.axis_factors[0], parallel_m(30 * deg, wgs.eccentricity), 1e-15);
    EXPECT_NEAR(parallel_a.apply({0, 0, 0})[1], 0.0, 1e-9);

    // Solving cos²φ / (1 - e² sin²φ) = k² for φ gives the arc cosine below, about 8.1 degrees for
    // k = 0.99. The sign follows the origin latitude, here south.
    const mercator from_scale = mercator::variant_c_from_scale(wgs, {0, -10 * deg}, {0, 0}, 0.99);
    const double e2 = wgs.eccentricity_squared;
    EXPECT_NEAR(from_scale.further_parameters[0],
                -std::acos(std::sqrt(0.99 * 0.99 * (1 - e2) / (1 - 0.99 * 0.99 * e2))), 1e-15);
    // No parallel has a scale above 1, as the cosine would exceed 1; the equator is taken.
    EXPECT_EQ(mercator::variant_c_from_scale(wgs, {0, 0}, {0, 0}, 1.01).further_parameters[0], 0.0);

    // In this variant northings count from the origin latitude, so the origin itself lands on the
    // false origin.
    const mercator variant_c(wgs, {5 * deg, 40 * deg}, 40 * deg, {1000, 2000});
    const point3 origin = variant_c.apply({5 * deg, 40 * deg, 0});
    EXPECT_NEAR(origin[0], 1000.0, 1e-6);
    EXPECT_NEAR(origin[1], 2000.0, 1e-6);
    EXPECT_EQ(variant_c.inverse()->method_code(), -1044);
    EXPECT_EQ(variant_c.method_name(), "Mercator (Variant C)");
}

TEST(MercatorTest, ConvergenceScaleAndPoles)
{
    const auto merc = merc_set(1);
    EXPECT_EQ(merc->convergence({0.3, 0.4}), 0.0);
    // So close to the pole, where the true scale grows without bound, a pair of zeros is returned.
    EXPECT_EQ(merc->scale_factors({0, 89.9999 * deg}), std::make_pair(0.0, 0.0));
    // The closed form agrees with the numeric one of the base.
    const auto k = merc->scale_factors({112 * deg, -35 * deg});
    // A line from the point to itself has the scale of that point.
    EXPECT_NEAR(k.first, merc->line_scale_factor({112 * deg, -35 * deg}, {112 * deg, -35 * deg}), 1e-9);
    EXPECT_EQ(merc->inverse()->apply({3900000, 900000, 7})[1], 0.0);

    const pseudo_mercator web(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 1.0);
    EXPECT_DOUBLE_EQ(web.apply({std::numbers::pi, 0, 0})[0], std::numbers::pi * 6378137.0);
    const pseudo_mercator shifted(datum_ellipsoid_wgs_84(), {0, 10 * deg}, {0, 500}, 1.0);
    EXPECT_NEAR(shifted.apply({0.2, 10 * deg, 0})[1], 500.0, 1e-9);
    // Not conformal: the scales along parallel and meridian differ, and the angle distortion says by how
    // much.
    const auto pk = web.scale_factors({0, 45 * deg});
    // The first factor is along the parallel and the second along the meridian, so azimuth π/2
    // must return the first and azimuth 0 the second.
    EXPECT_GT(pk.second, pk.first);
    EXPECT_DOUBLE_EQ(web.scale_in_azimuth({0, 45 * deg}, std::numbers::pi / 2), pk.first);
    EXPECT_DOUBLE_EQ(web.scale_in_azimuth({0, 45 * deg}, 0.0), pk.second);
    EXPECT_GT(web.angular_distortion({0, 45 * deg}), 0.0);
    // The numeric scale of the base agrees with the closed form.
    const auto numeric = web.map_projection::scale_factors({0.1, 45 * deg});
    // The qualified call above runs the base class version even though the class has its own; 1e-6
    // allows for its numeric error.
    EXPECT_NEAR(numeric.first, pk.first, 1e-6);
    EXPECT_NEAR(numeric.second, pk.second, 1e-6);
    EXPECT_EQ(web.inverse()->tag(), make_tag("rweb"));
}
} // namespace
