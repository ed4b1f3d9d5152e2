/*
 * Tests the numeric helpers beneath the projections: zone and angle arithmetic, the auxiliary
 * latitudes with their inverses, the Gauss sphere, and geodesics and rhumb lines. Most checks run
 * a function and its inverse in turn and expect the starting value, which proves the pair
 * consistent; fixed values and table rows then tie the results to independent figures. Angles are
 * in radians except in the zone functions and normalize_degrees, which take degrees. Special input
 * such as NaN, infinity, coincident points and nearly antipodal ones is given a defined result,
 * not an exception.
 */
#include "geo2/projections/math/geodesics.h"
#include "geo2/projections/math/projection_math.h"
#include "geo2/projections/tests/Angles.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
constexpr double pi = std::numbers::pi;

TEST(ProjectionMathTest, UtmZonesAndCentralMeridians)
{
    struct row
    {
        double longitude;
        bool strict;
        int32_t zone;
    };
    // Strict mode accepts only a central meridian: 3.0 gives zone 31, but 3.5 gives 0, meaning no
    // zone. Loose mode wraps longitudes first, so 180 falls in zone 1 and 359, which is 1 degree
    // west, in zone 30; 360.5 is out of range.
    for (const row& r : {row{3.0, true, 31}, row{3.5, true, 0}, row{3.5, false, 31}, row{180.0, false, 1},
                         row{359.0, false, 30}, row{360.5, false, 0}, row{std::nan(""), false, 0},
                         row{std::nan(""), true, 0}, row{-INFINITY, false, 0}, row{INFINITY, false, 0}})
        EXPECT_EQ(utm_zone_of_longitude(r.longitude, r.strict), r.zone) << r.longitude;
    // UTM ends at 84 degrees north, so 85 has no zone.
    EXPECT_EQ(utm_zone(3.0, 85.0, false), 0);
    EXPECT_EQ(utm_zone(3.0, std::nan(""), false), 0);
    EXPECT_EQ(utm_central_meridian(1), -177.0);
    EXPECT_EQ(utm_central_meridian(60), 177.0);
    // Central meridians are odd multiples of 3 degrees, so 0 belongs to no zone and can mark a bad
    // number.
    EXPECT_EQ(utm_central_meridian(0), 0.0);
    EXPECT_EQ(utm_central_meridian(61), 0.0);
    // The answer stays on the input's turn: 201, not -159.
    EXPECT_EQ(utm_central_meridian_of_longitude(200.0), 201.0);
}

TEST(ProjectionMathTest, Wrapping)
{
    EXPECT_DOUBLE_EQ(wrap_longitude(4.0), 4.0 - 2 * pi);
    // This value exceeds π by about 1e-10. The strict function wraps it to the negative side,
    // while the loose one leaves such a rounding excess alone.
    EXPECT_DOUBLE_EQ(wrap_longitude(3.1415926537), 3.1415926537 - 2 * pi);
    EXPECT_EQ(wrap_longitude_loose(3.1415926537), 3.1415926537);
    EXPECT_DOUBLE_EQ(reduce_half_turn(3 * pi), -pi);
    EXPECT_DOUBLE_EQ(reduce_full_turn(-pi / 2), 1.5 * pi);
    // Five degrees past the pole is latitude 85 on the opposite meridian, 10 - 180 = -170. Both
    // variables are changed in place.
    double latitude = 95.0, longitude = 10.0;
    normalize_degrees(latitude, longitude);
    EXPECT_DOUBLE_EQ(latitude, 85.0);
    EXPECT_DOUBLE_EQ(longitude, -170.0);
}

TEST(ProjectionMathTest, AuxiliaryLatitudesInvertThemselves)
{
    const ellipsoid wgs;
    const double e = wgs.eccentricity;
    // The pole is t = 0 and must come out exactly; in the reverse a t of 0 gives the pole whatever
    // the starting latitude, here 0.3.
    EXPECT_EQ(conformal_t(pi / 2, e), 0.0);
    EXPECT_EQ(latitude_from_t_step(0.3, e, 0.0), pi / 2);
    for (double phi : {-1.4, -0.8, 0.3, 0.8, 1.5})
    {
        EXPECT_NEAR(latitude_from_isometric(isometric_latitude(phi, e), e), phi, angle_tolerance) << phi;
        EXPECT_NEAR(latitude_from_conformal(conformal_latitude(phi, e), e), phi, angle_tolerance) << phi;
        EXPECT_NEAR(latitude_from_authalic(authalic_latitude(phi, e), e), phi, angle_tolerance) << phi;
        EXPECT_NEAR(latitude_from_spherical_isometric(spherical_isometric_latitude(phi)), phi, 1e-14) << phi;
        EXPECT_NEAR(latitude_from_meridian_arc(wgs, meridian_arc(wgs, phi, 10), 10), phi, angle_tolerance);
        // The footpoint series and the n-series arc agree with the e-series to well below a millimetre.
        EXPECT_NEAR(footpoint_latitude(wgs, meridian_arc(wgs, phi, 10), 10), phi, 1e-11) << phi;
        EXPECT_NEAR(footpoint_latitude_n(wgs, meridian_arc_n(wgs, phi, 10), 10), phi, 1e-11) << phi;
        EXPECT_NEAR(meridian_arc_n(wgs, phi, 10), meridian_arc(wgs, phi, 10), 1e-4) << phi;
    }
    // On the sphere the authalic latitude is the latitude itself.
    EXPECT_EQ(authalic_q_pole(0.0), 2.0);
    EXPECT_EQ(authalic_q(0.5, 0.0), 2 * std::sin(0.5));
    EXPECT_EQ(latitude_from_authalic(0.5, 0.0), 0.5);
    // The equator-to-pole arc of WGS 84.
    EXPECT_NEAR(meridian_arc(wgs, pi / 2, 10), 10001965.7293, 1e-3);
    // Mercator's scale on the parallel of the latitude found.
    const double phi = latitude_from_scale(0.99, e);
    // The latitude found is the one where parallel_m equals the given scale. The signed form takes
    // only the hemisphere from its last argument.
    EXPECT_NEAR(1.0 / parallel_m(phi, e), 1.0 / 0.99, 1e-12);
    EXPECT_EQ(signed_latitude_from_scale(0.99, e, -1.0), -phi);
}

TEST(ProjectionMathTest, GaussSphereAtTheEquatorKeepsTheEquator)
{
    // With the origin on the equator the constant c vanishes, so latitude 0 maps to exactly 0.
    const gauss_sphere sphere(ellipsoid(), 0.0, 0.0);
    EXPECT_EQ(sphere.c, 0.0);
    EXPECT_EQ(sphere.to_sphere({0.2, 0.0, 5.0})[1], 0.0);
    const gauss_sphere tilted(ellipsoid(), 52 * deg, 5 * deg);
    const point3 back = tilted.from_sphere(tilted.to_sphere({0.1, 0.9, 0.0}));
    EXPECT_NEAR(back[0], 0.1, 1e-15);
    EXPECT_NEAR(back[1], 0.9, angle_tolerance);
}

// Distances to 0.1 mm and azimuths against GeodSolve, the direct problem back to the second point, the
// antimeridian, the southern hemisphere and near the poles included.
TEST(GeodesicsTest, InverseAndDirectAgreeWithGeodSolve)
{
    const ellipsoid wgs;
    int checked = 0;
    for (const auto& row : Vek::testsupport::LoadRows("projection_reference.txt"))
    {
        // The table is shared by several checks. Rows of kind 4 hold longitude and latitude of
        // both points in degrees, then the distance in metres and the azimuth in degrees.
        if (row[0] != 4)
            continue;
        ++checked;
        const geo_point p1{row[2] * deg, row[3] * deg}, p2{row[4] * deg, row[5] * deg};
        const std::string label = std::to_string(row[2]) + "," + std::to_string(row[3]) + " to " +
                                  std::to_string(row[4]) + "," + std::to_string(row[5]);
        const geodesic_line line = geodesic_inverse(wgs, p1, p2);
        EXPECT_TRUE(line.converged) << label;
        EXPECT_NEAR(line.distance, row[6], 1e-4) << label;
        // The remainder makes azimuths that differ by a full turn equal, such as -180 and 180.
        EXPECT_NEAR(std::remainder(line.azimuth / deg - row[7], 360.0), 0.0, 1e-8) << label;
        // Fed with the distance and azimuth of the table, not with the line just computed, so an
        // error in the inverse cannot cancel one in the direct problem.
        const geo_point end = geodesic_direct(wgs, p1, row[6], row[7] * deg);
        EXPECT_NEAR(std::remainder(end[0] - p2[0], 2 * pi), 0.0, 1e-11) << label;
        EXPECT_NEAR(end[1], p2[1], 1e-11) << label;
    }
    // Guards against a table without such rows, which would otherwise pass unchecked.
    EXPECT_GT(checked, 8);
}

TEST(GeodesicsTest, SpecialLines)
{
    const ellipsoid wgs;
    const geodesic_line same = geodesic_inverse(wgs, {0.3, 0.4}, {0.3, 0.4});
    // Coincident points have no direction; the azimuth is defined as 0.
    EXPECT_EQ(same.distance, 0.0);
    EXPECT_EQ(same.azimuth, 0.0);
    // Along one meridian the geodesic is the meridian itself, so its length is the difference of
    // two arcs, here across the equator.
    const geodesic_line south = geodesic_inverse(wgs, {0.3, 0.4}, {0.3, -0.2});
    EXPECT_EQ(south.azimuth, pi);
    EXPECT_NEAR(south.distance, meridian_arc(wgs, 0.4, 10) - meridian_arc(wgs, -0.2, 10), 1e-4);
    const geodesic_line equator = geodesic_inverse(wgs, {0.0, 0.0}, {0.5, 0.0});
    EXPECT_NEAR(equator.distance, wgs.semi_major_axis * 0.5, 1e-6);
    // A sphere goes to the spherical functions.
    const ellipsoid ball(6371000.0, 0.0);
    // One radian of arc on a sphere is as long as its radius.
    EXPECT_NEAR(geodesic_inverse(ball, {0, 0}, {0, 1}).distance, 6371000.0, 1e-6);
    // Distances here are arcs in radians. This one overshoots the pole by only a millionth, and
    // the result is the pole itself with the longitude kept.
    const geo_point pole = great_circle_direct({0.4, 1.5}, pi / 2 - 1.5 + 1e-6, 0.0);
    EXPECT_EQ(pole[0], 0.4);
    EXPECT_EQ(pole[1], pi / 2);
    // Beyond the pole the line comes down the opposite meridian, not stopping at the pole.
    const geo_point over = great_circle_direct({0.4, 1.5}, 0.2, 0.0);
    // From latitude 1.5 an arc of 0.2 reaches 1.7, which is π - 1.7, about 1.44, on the far side,
    // with the longitude turned by π.
    EXPECT_NEAR(over[0], 0.4 - pi, 1e-12);
    EXPECT_NEAR(over[1], pi - 1.7, 1e-12);
    // Along a parallel the latitude difference is zero and the usual rhumb ratio becomes 0 / 0, so
    // this case needs the cosine of the latitude: 1000 · 0.2 · cos 0.5, about 175.5.
    const geodesic_line east = rhumb_inverse(sphere(1000.0), {0.0, 0.5}, {0.2, 0.5});
    EXPECT_DOUBLE_EQ(east.azimuth, pi / 2);
    EXPECT_NEAR(east.distance, 1000.0 * 0.2 * std::cos(0.5), 1e-9);
    const geo_point along = rhumb_direct(sphere(1000.0), {0.1, 0.2}, 300.0, 0.7);
    const geodesic_line again = rhumb_inverse(sphere(1000.0), {0.1, 0.2}, along);
    EXPECT_NEAR(again.distance, 300.0, 1e-9);
    EXPECT_NEAR(again.azimuth, 0.7, 1e-12);
}

TEST(GeodesicsTest, NearAntipodalLineThatDoesNotConvergeIsMarked)
{
    // The iteration fails for points this close to opposite each other. The line is still
    // returned, so callers must look at converged before they use its distance or azimuth.
    const geodesic_line line = geodesic_inverse(ellipsoid(), {0.0, 0.0}, {179.7 * deg, 0.3 * deg});
    EXPECT_FALSE(line.converged);
}
} // namespace
