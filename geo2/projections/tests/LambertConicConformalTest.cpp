/*
 * Exercises the conic conformal projections with one and two standard parallels, and the
 * west-oriented, Belgian and Michigan variants built on them. lcc_set turns a set number into a
 * projection, which the reference grid check and several tests share. Geographic input is
 * longitude then latitude in radians and grid output is in metres, so the tests convert with deg,
 * dms and us_foot at the edges. Where no published figure is used, one projection is checked
 * against another or against the numeric form of the base class.
 */
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// Metres in one US survey foot, about 0.3048006. The false easting of 2000000 feet in set 2
// becomes about 609601.22 m.
constexpr double us_foot = 1200.0 / 3937.0;

// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> lcc_set(int set)
{
    switch (set)
    {
    case 1:
        return std::make_unique<lambert_conic_conformal_1sp>(
            datum_ellipsoid_clarke_1866(), point2{-77 * deg, 18 * deg}, point2{250000, 150000}, 1.0);
    case 2:
        return std::make_unique<lambert_conic_conformal_2sp>(
            datum_ellipsoid_clarke_1866(), point2{-99 * deg, dms(27, 50, 0)}, point2{2000000 * us_foot, 0},
            1.0, dms(28, 23, 0), dms(30, 17, 0));
    // A southern cone: both parallels lie south of the equator, and the latitude of origin lies
    // between them without being either.
    default:
        return std::make_unique<lambert_conic_conformal_2sp>(
            datum_ellipsoid_grs_1980(), point2{145 * deg, -40 * deg}, point2{2500000, 2500000}, 1.0,
            -30 * deg, -45 * deg);
    }
}

TEST(LambertConicConformalTest, GuidanceNoteExamples)
{
    // The minus sign on the degrees covers the minutes and seconds too. The point lies 3' 22.74"
    // east of the -77 degree origin, which gives the 5966.58 m above the false easting of 250000.
    const point3 jamaica = lcc_set(1)->apply({dms(-76, 56, 37.26), dms(17, 55, 55.80), 0});
    EXPECT_NEAR(jamaica[0], 255966.58, 0.01);
    EXPECT_NEAR(jamaica[1], 142493.51, 0.01);
    const point3 texas = lcc_set(2)->apply({-96 * deg, dms(28, 30, 0), 0});
    // The projection answers in metres, so dividing by us_foot makes both the comparison and its
    // 0.01 tolerance feet.
    EXPECT_NEAR(texas[0] / us_foot, 2963503.91, 0.01);
    EXPECT_NEAR(texas[1] / us_foot, 254759.80, 0.01);
    const point3 back = lcc_set(2)->inverse()->apply({2963503.91 * us_foot, 254759.80 * us_foot, 0});
    // The input is rounded to 0.01 foot, so the angle cannot come back exactly; 1e-9 radian is
    // about 6 mm on the ground.
    EXPECT_NEAR(back[0], -96 * deg, 1e-9);
    EXPECT_NEAR(back[1], dms(28, 30, 0), 1e-9);
}

// Northern and southern cones, the apex pole, the equator and the antimeridian behind the cone, against
// PROJ's lcc; the reverse returns every point but the apex.
TEST(LambertConicConformalTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(6, lcc_set), 85);
}

TEST(LambertConicConformalTest, TwoEqualParallelsAreTheOneParallelProjection)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    // The usual cone constant for two parallels is a quotient of two logarithm differences, and
    // both are zero when the parallels coincide. This definition fails if that quotient is
    // evaluated as it stands.
    const lambert_conic_conformal_2sp two(wgs, {10 * deg, 45 * deg}, {100, 200}, 1.0, 45 * deg, 45 * deg);
    const lambert_conic_conformal_1sp one(wgs, {10 * deg, 45 * deg}, {100, 200}, 1.0);
    const point3 a = two.apply({14 * deg, 51 * deg, 0}), b = one.apply({14 * deg, 51 * deg, 0});
    EXPECT_NEAR(a[0], b[0], 1e-8);
    EXPECT_NEAR(a[1], b[1], 1e-8);
}

TEST(LambertConicConformalTest, WestOrientationHoldsItsFalseEastingOnce)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    const lambert_conic_conformal_1sp plain(wgs, {10 * deg, 45 * deg}, {0, 0}, 1.0);
    const double x = plain.apply({12 * deg, 47 * deg, 0})[0];
    // The constructor that takes the false origin as a point gives axis orientation 3, where
    // easting is counted westward: 5000 - x instead of 5000 + x.
    lambert_conic_conformal_1sp_west west(wgs, {10 * deg, 45 * deg}, {5000, 0}, 1.0);
    EXPECT_EQ(west.axis_orientation, 3);
    // Updates and announced changes of other parameters leave the held false easting alone.
    west.update();
    // Two announced changes to the value already held run the recalculation again. If each pass
    // added the false easting anew, the result below would move by 5000 m.
    west.set_value(projection_parameter_id_t::latitude_of_origin, 45 * deg, true);
    west.set_value(projection_parameter_id_t::latitude_of_origin, 45 * deg, true);
    EXPECT_NEAR(west.apply({12 * deg, 47 * deg, 0})[0], 5000 - x, 1e-6);
    const point3 back = west.inverse()->apply(west.apply({12 * deg, 47 * deg, 0}));
    EXPECT_NEAR(back[0], 12 * deg, 1e-12);
    // With the false origin as two separate numbers the same class keeps its eastward axis, so the
    // choice of constructor decides the sign of x.
    const lambert_conic_conformal_1sp_west east(wgs, {10 * deg, 45 * deg}, 5000.0, 0.0, 1.0);
    EXPECT_NEAR(east.apply({12 * deg, 47 * deg, 0})[0], 5000 + x, 1e-6);
    // Turning the axis back changes the sign of x alone; the false easting stays +5000.
    west.set_axis_orientation(1, true);
    EXPECT_NEAR(west.apply({12 * deg, 47 * deg, 0})[0], 5000 + x, 1e-6);
}

TEST(LambertConicConformalTest, BelgiumAndMichiganVariants)
{
    const datum_ellipsoid intl = datum_ellipsoid_international_1924();
    // The latitude of origin is the pole, the apex of the cone, which is why the false northing is
    // as large as 5400088.44.
    const lambert_conic_conformal_2sp plain(intl, {dms(4, 21, 24.983), 90 * deg}, {150000.01, 5400088.44},
                                            1.0, dms(49, 50, 0), dms(51, 10, 0));
    const lambert_conic_conformal_2sp_belgium belgium(plain);
    // GN 7-2's Belgian example.
    const point3 be = belgium.apply({dms(5, 48, 26.533), dms(50, 40, 46.461), 0});
    EXPECT_NEAR(be[0], 251763.20, 0.01);
    EXPECT_NEAR(be[1], 153034.13, 0.01);
    // The Belgian method turns the grid by a small fixed angle, but convergence must equal that of
    // the plain projection exactly, so the angle does not enter it.
    EXPECT_EQ(belgium.convergence({0.1, 0.9}), plain.convergence({0.1, 0.9}));

    lambert_conic_conformal_2sp_michigan michigan(datum_ellipsoid_clarke_1866(), {-84.3 * deg, 43.3 * deg},
                                                  {0, 0}, 1.0, 44.2 * deg, 45.7 * deg);
    // The scale passed in is 1.0, yet the axis factor holds the method's own ellipsoid scaling.
    EXPECT_DOUBLE_EQ(michigan.axis_factors[0], 1.0000382);
    // The factor must not be applied on top of itself: 1.0000382 squared would be about 1.0000764.
    michigan.set_value(projection_parameter_id_t::scale_factor, 1.0000382, true);
    EXPECT_DOUBLE_EQ(michigan.axis_factors[0], 1.0000382);
}

TEST(LambertConicConformalTest, ConvergenceOfTheCone)
{
    auto cone = lambert_conic_conformal_1sp(datum_ellipsoid_wgs_84(), {0, 30 * deg}, {0, 0}, 1.0);
    EXPECT_EQ(cone.convergence({0, 50 * deg}), 0.0);
    // Writes the cone constant directly, without an update, so that the expected angle can be
    // worked out by hand. For a longitude difference past a quarter turn the result is pi - n *
    // (pi - difference), here about 2.4062, where n * difference would give 0.8354.
    cone.n = 0.5;
    const double far = std::numbers::pi / 2 + 0.1;
    EXPECT_NEAR(cone.convergence({far, 0.5}), std::numbers::pi - 0.5 * (std::numbers::pi / 2 - 0.1), 1e-15);
    // The closed form agrees with the numeric form of the base.
    const auto numeric = lcc_set(3);
    // The qualified call bypasses the override and runs the numeric form of map_projection on the
    // same object.
    EXPECT_NEAR(numeric->convergence({150 * deg, -35 * deg}),
                numeric->map_projection::convergence({150 * deg, -35 * deg}), 1e-6);
    EXPECT_EQ(lcc_set(2)->inverse()->tag(), make_tag("rl2p"));
    EXPECT_EQ(lcc_set(2)->inverse()->method_code(), -9802);
}
} // namespace
