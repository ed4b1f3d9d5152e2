/*
 * Holds the oblique and polar stereographic projections to published examples, to PROJ's grids and
 * to the numeric forms of their base class. stere_set turns a set number into a projection and is
 * also passed to the grid check, so its numbers and parameters have to stay in step with the
 * reference data. The remaining tests cover places where the formulas degenerate, such as the
 * origin and the poles, and what each polar constructor derives from its arguments.
 */
#include "geo2/projections/methods/stereographic.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> stere_set(int set)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    switch (set)
    {
    case 1:
        return std::make_unique<stereographic>(datum_ellipsoid_bessel_1841(),
                                               point2{dms(5, 23, 15.5), dms(52, 9, 22.178)},
                                               point2{155000, 463000}, 0.9999079);
    case 2:
        return std::make_unique<polar_stereographic>(wgs, point2{0, -90 * deg}, point2{2000000, 2000000},
                                                     0.994);
    case 3:
        // The two angles are the central meridian and the standard parallel, in that order; the
        // sign of the parallel picks the pole, so -71 degrees gives the south one.
        return std::make_unique<polar_stereographic>(wgs, 70 * deg, -71 * deg, point2{6000000, 6000000});
    // Set 4 lands here, and so would a number with no case of its own.
    default:
        return std::make_unique<polar_stereographic>(wgs, -45 * deg, 70 * deg, point2{0, 0});
    }
}

TEST(StereographicTest, GuidanceNoteExamples)
{
    const point3 rd = stere_set(1)->apply({6 * deg, 53 * deg, 0});
    EXPECT_NEAR(rd[0], 196105.283, 0.01);
    EXPECT_NEAR(rd[1], 557057.739, 0.01);
    const point3 a = stere_set(2)->apply({44 * deg, -73 * deg, 0});
    EXPECT_NEAR(a[0], 3320416.75, 0.01);
    // The northing of the south-pole example as PROJ's stere gives it.
    EXPECT_NEAR(a[1], 3367331.57, 0.01);
    const point3 b = stere_set(3)->apply({120 * deg, -75 * deg, 0});
    EXPECT_NEAR(b[0], 7255380.79, 0.01);
    EXPECT_NEAR(b[1], 7053389.56, 0.01);
    // The last argument, 3, selects the variant that reports 9830, where the false origin belongs
    // to the standard parallel instead of the pole.
    const polar_stereographic c(datum_ellipsoid_international_1924(), 140 * deg, -67 * deg, {300000, 200000},
                                3);
    const point3 cp = c.apply({dms(140, 4, 17.040), dms(-66, 36, 18.820), 0});
    EXPECT_NEAR(cp[0], 303169.52, 0.01);
    EXPECT_NEAR(cp[1], 244055.72, 0.01);
    EXPECT_EQ(c.method_code(), 9830);
    const point3 back = c.inverse()->apply(cp);
    EXPECT_NEAR(back[0], dms(140, 4, 17.040), 1e-11);
    EXPECT_NEAR(back[1], dms(-66, 36, 18.820), 1e-11);
}

// The poles, the equator, the far hemisphere and the antimeridian, against PROJ's sterea and stere; the
// reverse returns the point (the oblique one also across the sphere's far side, where the quotient form
// of the reverse turned the longitude by half a turn).
TEST(StereographicTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(7, stere_set), 126);
}

TEST(StereographicTest, OriginAndScale)
{
    const auto oblique = stere_set(1);
    const point3 origin = oblique->apply({dms(5, 23, 15.5), dms(52, 9, 22.178), 0});
    EXPECT_NEAR(origin[0], 155000, 1e-6);
    EXPECT_NEAR(origin[1], 463000, 1e-6);
    // The point is 0.05 mm east of the false origin, about 8e-12 radians, which a double could
    // still tell apart. The exact comparisons below hold because the reverse gives the origin
    // itself this close to it.
    const point3 near = oblique->inverse()->apply({155000.00005, 463000, 0});
    EXPECT_EQ(near[0], dms(5, 23, 15.5));
    EXPECT_EQ(near[1], dms(52, 9, 22.178));
    // The closed forms agree with the numeric forms of the base.
    for (int set : {1, 2, 3})
    {
        const auto p = stere_set(set);
        const geo_point g{(set == 1 ? 8 : 100) * deg, (set == 1 ? 50 : -70) * deg};
        // The qualified call bypasses the override, so the base's numeric form runs on the same
        // object and serves as the expected value.
        EXPECT_NEAR(p->scale_factors(g).first, p->map_projection::scale_factors(g).first, 1e-8) << set;
        EXPECT_NEAR(p->convergence(g), p->map_projection::convergence(g), 1e-6) << set;
    }
}

TEST(StereographicTest, ThePoleReversesToTheCentralMeridian)
{
    // UPS south, variant B south of the equator and variant B north: PROJ's cct -I gives each pole's grid
    // point the central meridian.
    const struct
    {
        int set;
        double easting;
        double northing;
        double longitude;
        double latitude;
    } rows[] = {{2, 2000000, 2000000, 0, -90}, {3, 6000000, 6000000, 70, -90}, {4, 0, 0, -45, 90}};
    for (const auto& row : rows)
    {
        // Each row's grid point equals the false origin, so the offset from the pole is zero and
        // holds no direction from which to compute a longitude.
        const point3 pole = stere_set(row.set)->inverse()->apply({row.easting, row.northing, 0});
        EXPECT_NEAR(pole[0] / deg, row.longitude, 1e-12) << row.set;
        EXPECT_NEAR(pole[1] / deg, row.latitude, 1e-12) << row.set;
    }
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    const polar_stereographic ups_north(wgs, {0, 90 * deg}, {2000000, 2000000}, 0.994);
    EXPECT_EQ(ups_north.inverse()->apply({2000000, 2000000, 0})[0], 0.0);
}

TEST(StereographicTest, PolarVariantsAndUps)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    const polar_stereographic ups_north(wgs, {0, 90 * deg}, {2000000, 2000000}, 0.994);
    EXPECT_TRUE(ups_north.is_ups_north());
    EXPECT_TRUE(ups_north.is_ups());
    EXPECT_TRUE(polar_stereographic(wgs, {0, -90 * deg}, {2000000, 2000000}, 0.994).is_ups_south());
    // A standard parallel of -71 degrees moves the origin to the south pole. The scale it implies
    // shows in axis_factors, while scale_factor stays 1.
    const polar_stereographic b(wgs, 0.0, -71 * deg, {0, 0});
    EXPECT_EQ(b.pole_sign, -1.0);
    EXPECT_EQ(b.origin[1], -90 * deg);
    EXPECT_EQ(b.axis_orientation, 2);
    EXPECT_EQ(b.scale_factor, 1.0);
    EXPECT_NE(b.axis_factors[0], 1.0);
    // With the parallel exactly on the equator the origin is the south pole but pole_sign is 1, so
    // neither value can be derived from the other.
    const polar_stereographic equator(wgs, 0.0, 0.0, {0, 0});
    EXPECT_EQ(equator.origin[1], -90 * deg);
    EXPECT_EQ(equator.pole_sign, 1.0);
    const polar_stereographic c(wgs, 0.0, 67 * deg, {100, 200}, 3);
    // The false northing of 200 belongs to the parallel at 67 degrees, so the pole lies farther
    // north by that parallel's radius, about 2,499 km. The longitude of 0.3 has no effect at the
    // pole itself.
    const point3 pole = c.apply({0.3, 90 * deg, 0});
    EXPECT_NEAR(pole[1], 200 + wgs.semi_major_axis * parallel_m(67 * deg, wgs.eccentricity), 1e-6);
    polar_stereographic plain;
    EXPECT_EQ(plain.method_code(), 9810);
    EXPECT_EQ(plain.method_name(), "Polar Stereographic (Variant A)");
    EXPECT_EQ(plain.inverse()->tag(), make_tag("rpst"));
}
} // namespace
