/*
 * Checks the transverse Mercator projection and its south-orientated form in both directions.
 * Expected values come from two sources: reference rows loaded from a text file and filtered by
 * rows_of_kind, and PROJ's cct run during the test. tmerc_set builds the projection for a row's
 * set number, so its table, the file and the PROJ strings have to describe the same four grids.
 * Angles are degrees in the tables and radians in the calls, with deg converting between them.
 * Other tests cover the edge of the domain, the recognition of UTM zones and the pairing of
 * forward and reverse.
 */
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/projection_operation.h"
#include "geo2/projections/methods/transverse_mercator.h"
#include "geo2/projections/tests/Angles.h"
#include "testsupport/Cct.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// Names without a branch, "WGS84" among them, give WGS 84, so a misspelt name in a set would
// change the shape without an error.
datum_ellipsoid shape_named(const std::string& name)
{
    if (name == "GRS80")
        return datum_ellipsoid_grs_1980();
    if (name == "airy")
        return datum_ellipsoid_airy_1830();
    if (name == "intl")
        return datum_ellipsoid_international_1924();
    return datum_ellipsoid_wgs_84();
}

// The PROJ definitions of make_projection_reference.py.
transverse_mercator tmerc_set(int set)
{
    // Angles are in degrees and the false origin is in metres; the return statement converts the
    // angles to radians.
    struct definition
    {
        const char* ellipsoid;
        double lon0, lat0, k, fe, fn;
    };
    static const std::map<int, definition> sets = {{1, {"WGS84", 3, 0, 0.9996, 500000, 0}},
                                                   {2, {"GRS80", -177, 0, 0.9996, 500000, 10000000}},
                                                   {3, {"airy", -2, 49, 0.9996012717, 400000, -100000}},
                                                   {4, {"intl", 25, -30, 1, 0, 0}}};
    // An unknown set number makes at() throw. The reference stays valid because the map is static.
    const definition& d = sets.at(set);
    return transverse_mercator(shape_named(d.ellipsoid), {d.lon0 * deg, d.lat0 * deg}, {d.fe, d.fn}, d.k);
}

// The first column is the kind of row and the second picks the projection; longitude and latitude
// in degrees follow. Kind 1 then holds easting and northing, kind 2 adds convergence and scale
// after those, and kind 3 has the scale straight after the latitude. The result is empty if no row
// matches.
std::vector<std::vector<double>> rows_of_kind(int kind)
{
    std::vector<std::vector<double>> rows;
    for (const auto& row : Vek::testsupport::LoadRows("projection_reference.txt"))
        if (row[0] == kind)
            rows.push_back(row);
    return rows;
}

// The shortest signed difference in degrees, so that two longitudes on either side of the
// antimeridian count as close: 179.5 and -179.5 differ by 359, which becomes -1.
double longitude_difference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

TEST(TransverseMercatorTest, GuidanceNoteExampleForwardAndReverse)
{
    const transverse_mercator british(datum_ellipsoid_airy_1830(), {-2 * deg, 49 * deg}, {400000, -100000},
                                      0.9996012717);
    const point3 grid = british.apply({0.5 * deg, 50.5 * deg, 0});
    EXPECT_NEAR(grid[0], 577274.98, 0.01);
    EXPECT_NEAR(grid[1], 69740.49, 0.01);
    // The input is the published grid rounded to a centimetre, so the angles can't come back
    // closer than roughly 1e-7 degrees, about a centimetre on the ground.
    const point3 back = british.inverse()->apply({577274.98, 69740.49, 0});
    EXPECT_NEAR(back[0] / deg, 0.5, 1e-7);
    EXPECT_NEAR(back[1] / deg, 50.5, 1e-7);
}

// Poles, the equator, the southern hemisphere, the antimeridian (set 2) and up to 30 degrees off the
// central meridian, against PROJ's tmerc; the reverse returns the point.
TEST(TransverseMercatorTest, GridsAgreeWithProj)
{
    const auto rows = rows_of_kind(1);
    // A missing or shortened reference file fails here; otherwise the loop would pass with little
    // or nothing compared.
    ASSERT_GT(rows.size(), 300u);
    for (const auto& row : rows)
    {
        const transverse_mercator forward = tmerc_set(static_cast<int>(row[1]));
        const std::string label =
            "set " + std::to_string(row[1]) + " at " + std::to_string(row[2]) + ", " + std::to_string(row[3]);
        const point3 grid = forward.apply({row[2] * deg, row[3] * deg, 0});
        // The n^4 series holds to a few micrometres even 30 degrees out.
        const double tolerance = 1e-5;
        EXPECT_NEAR(grid[0], row[4], tolerance) << label;
        EXPECT_NEAR(grid[1], row[5], tolerance) << label;
        const point3 back = forward.inverse()->apply(grid);
        ASSERT_TRUE(std::isfinite(back[0]) && std::isfinite(back[1])) << label;
        EXPECT_NEAR(back[1] / deg, row[3], 1e-9) << label;
        // At a pole all longitudes name the same point, so the latitude alone is compared there.
        if (std::fabs(row[3]) < 90.0)
        {
            EXPECT_NEAR(longitude_difference(back[0] / deg, row[2]), 0.0, 1e-9) << label;
        }
    }
}

// The same series as PROJ's tmerc, so the two agree to rounding: on the ground to ten nanometres both ways
// (a few units in the last place of a northing of 10,000 km), at the poles, on and next to the equator, in
// the southern hemisphere, across the antimeridian and up to 75 degrees off the central meridian, on four
// ellipsoids.
TEST(TransverseMercatorTest, AgreesWithProjToNanometresBothWays)
{
    // These repeat the parameters of tmerc_set in PROJ's notation, so a change to one has to be
    // made in the other.
    const std::map<int, std::string> definitions = {
        {1, "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84"},
        {2, "+proj=tmerc +lat_0=0 +lon_0=-177 +k=0.9996 +x_0=500000 +y_0=10000000 +ellps=GRS80"},
        {3, "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy"},
        {4, "+proj=tmerc +lat_0=-30 +lon_0=25 +k=1 +x_0=0 +y_0=0 +ellps=intl"}};
    // The radius merely scales angle differences to metres, so one value near enough for all four
    // ellipsoids will do.
    constexpr double radius = 6378137.0, nanometres = 1e-8;
    for (const auto& [set, definition] : definitions)
    {
        const transverse_mercator forward = tmerc_set(set);
        const auto reverse = forward.inverse();
        const double central = forward.origin[0] / deg;
        std::vector<Vek::TestSupport::CctPoint> points;
        // Nine offsets and ten latitudes give 90 points for each set. Wrapping keeps the
        // longitudes within 180 degrees: for set 2, -177 - 17.5 = -194.5 becomes 165.5.
        for (const double offset : {0.0, 1e-9, -0.5, 2.75, -3.0, 6.0, -17.5, 40.0, -75.0})
            for (const double latitude : {90.0, 89.99999, 71.25, 45.0, 1e-9, 0.0, -1e-7, -0.3, -52.5, -90.0})
                points.push_back({std::remainder(central + offset, 360.0), latitude, 0.0});
        const auto grids = Vek::TestSupport::RunCct(definition, points);
        ASSERT_EQ(grids.size(), points.size());
        // Fifteen decimals of a degree are about 1e-10 m on the ground, so the printed text costs
        // nothing against the 1e-8 m tolerance.
        const auto backs = Vek::TestSupport::RunCct(definition, grids, {.inverse = true, .decimals = 15});
        ASSERT_EQ(backs.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            const std::string label = "set " + std::to_string(set) + " at " + std::to_string(points[i][0]) +
                                      ", " + std::to_string(points[i][1]);
            ASSERT_TRUE(std::isfinite(grids[i][0]) && std::isfinite(backs[i][0])) << label;
            const point3 grid = forward.apply({points[i][0] * deg, points[i][1] * deg, 0});
            EXPECT_NEAR(grid[0], grids[i][0], nanometres) << label;
            EXPECT_NEAR(grid[1], grids[i][1], nanometres) << label;
            // Both reverses start from PROJ's grid, so a difference in the forward direction can't
            // hide or imitate one in the reverse.
            const point3 back = reverse->apply({grids[i][0], grids[i][1], 0});
            const double along = (back[1] / deg - backs[i][1]) * deg * radius;
            // A degree of longitude shrinks with the cosine of the latitude. At the poles the
            // factor is practically zero, so the arbitrary longitude there doesn't count.
            const double across =
                longitude_difference(back[0] / deg, backs[i][0]) * deg * radius * std::cos(back[1]);
            EXPECT_NEAR(along, 0.0, nanometres) << label;
            EXPECT_NEAR(across, 0.0, nanometres) << label;
        }
    }
}

TEST(TransverseMercatorTest, NearTheCentralMeridianAgreesWithExactTransverseMercator)
{
    const auto rows = rows_of_kind(2);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
    {
        // The second column is a choice between two projections here, not a set number of
        // tmerc_set. Neither has a false origin, so the rows hold distances from the central
        // meridian and the equator.
        const bool zone = row[1] == 1;
        const transverse_mercator forward(datum_ellipsoid_wgs_84(), {(zone ? 3.0 : -177.0) * deg, 0}, {0, 0},
                                          zone ? 0.9996 : 1.0);
        const std::string label = std::to_string(row[2]) + ", " + std::to_string(row[3]);
        const point3 grid = forward.apply({row[2] * deg, row[3] * deg, 0});
        EXPECT_NEAR(grid[0], row[4], 1e-4) << label;
        EXPECT_NEAR(grid[1], row[5], 1e-4) << label;
        EXPECT_NEAR(forward.convergence({row[2] * deg, row[3] * deg}) / deg, row[6], 1e-6) << label;
        EXPECT_NEAR(forward.scale_factors({row[2] * deg, row[3] * deg}).first, row[7], 1e-7) << label;
    }
}

TEST(TransverseMercatorTest, ScaleAgreesWithProjFactors)
{
    for (const auto& row : rows_of_kind(3))
    {
        const transverse_mercator forward = tmerc_set(static_cast<int>(row[1]));
        // Rows more than six degrees off the meridian are left out. The wrapped difference keeps
        // near ones across the antimeridian: 179 against -177 is 356, which becomes -4.
        if (std::fabs(longitude_difference(row[2], forward.origin[0] / deg)) > 6.0)
            continue;
        const auto k = forward.scale_factors({row[2] * deg, row[3] * deg});
        EXPECT_NEAR(k.first, row[4], 2e-5) << row[2] << ", " << row[3];
    }
}

TEST(TransverseMercatorTest, UtmRecognition)
{
    struct row
    {
        const char* label;
        double lon0, k, fn;
        bool north, south;
    };
    // The meridian may be off by 0.0005 degrees but not by 0.002, while a scale off by 1e-8
    // already rules a zone out. The false northing decides between north and south.
    const row rows[] = {{"zone 31 north", 3.0, 0.9996, 0, true, false},
                        {"zone 31 south", 3.0, 0.9996, 10000000, false, true},
                        {"meridian within 0.001", 3.0005, 0.9996, 0, true, false},
                        {"meridian off", 3.002, 0.9996, 0, false, false},
                        {"scale off", 3.0, 0.99960001, 0, false, false}};
    for (const row& r : rows)
    {
        const transverse_mercator tm(datum_ellipsoid_wgs_84(), {r.lon0 * deg, 0}, {500000, r.fn}, r.k);
        EXPECT_EQ(tm.is_utm_north(), r.north) << r.label;
        EXPECT_EQ(tm.is_utm_south(), r.south) << r.label;
        EXPECT_EQ(tm.is_utm(), r.north || r.south) << r.label;
        // Recognition also sets the variant to 4, so these parameters alone make the projection a
        // UTM zone.
        EXPECT_EQ(tm.variant == 4, r.north || r.south) << r.label;
        // The flag is false for southern zones and true for the rest, including grids that are no
        // UTM zone, so it doesn't prove that a zone was recognised.
        EXPECT_EQ(tm.north, !r.south) << r.label;
        EXPECT_EQ(tm.method_code(), 9807) << r.label;
    }
    EXPECT_EQ(utm_default_parameter(projection_parameter_id_t::false_northing, false), 10000000.0);
    EXPECT_EQ(utm_default_parameter(projection_parameter_id_t::latitude_of_origin, true), 0.0);
}

TEST(TransverseMercatorTest, NinetyDegreesOffTheMeridianHasNoResult)
{
    const transverse_mercator tm(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 1.0);
    EXPECT_THROW(tm.apply({std::numbers::pi / 2 + 5e-9, 0.1, 0}), undefined_result);
    // Lying more than 90 degrees off the meridian is no reason for refusal in itself: 100 degrees
    // off converts at latitude 30, while the point above, just past 90 degrees, is at latitude 0.1
    // radians, about 5.7 degrees.
    EXPECT_NO_THROW(tm.apply({100 * deg, 30 * deg, 0}));
    // Comparisons with NaN are false, so a range test that looks for values outside the bounds
    // would let it through; this pins that it is refused.
    EXPECT_THROW(tm.apply({std::nan(""), 0.1, 0}), undefined_result);
    // Past a pole, where the series would answer for the point on the other side of it.
    EXPECT_THROW(tm.apply({0.1, std::numbers::pi / 2 + 1e-9, 0}), undefined_result);
    EXPECT_THROW(tm.apply({0.1, -100 * deg, 0}), undefined_result);
    // The pole itself belongs to the domain, so the latitude limit includes its bound.
    EXPECT_NO_THROW(tm.apply({0.1, -std::numbers::pi / 2, 0}));
    EXPECT_THROW(tm.inverse()->apply({0.0, std::nan(""), 0}), undefined_result);
    EXPECT_THROW(tm.inverse()->apply({HUGE_VAL, 0.0, 0}), undefined_result);
}

// Far off the central meridian, where the series of the guidance note drifts by millimetres to kilometres,
// the grid agrees with PROJ's to a millimetre both ways, and a point outside the domain (about 82 degrees
// off on the equator) is refused instead of coming out as some huge easting. Where PROJ's domain ends is
// its release's choice (9.1 refuses the same points as ours): a point only one of them refuses is held to
// our own domain, and ours is compared with PROJ wherever both convert.
TEST(TransverseMercatorTest, FarOffTheMeridianAgreesWithProjOrIsRefused)
{
    // Zone 31 has the same parameters as set 1, the projection it is compared with below: meridian
    // 3, scale 0.9996 and false easting 500,000.
    const std::string utm = "+proj=utm +zone=31 +ellps=WGS84";
    std::vector<Vek::TestSupport::CctPoint> points;
    for (const double offset : {50.0, 65.0, 75.0, 80.0, 81.5, 81.8, 83.0, 89.0})
        for (const double latitude : {0.0, 1.0, 10.0, -30.0})
            points.push_back({3.0 + offset, latitude, 0.0});
    const auto grids = Vek::TestSupport::RunCct(utm, points, {.decimals = 6});
    ASSERT_EQ(grids.size(), points.size());
    // The two series are no exact inverses this far out: the reverse is held to PROJ's reverse.
    const auto backs = Vek::TestSupport::RunCct(utm, grids, {.inverse = true});
    ASSERT_EQ(backs.size(), points.size());
    const transverse_mercator tm = tmerc_set(1);
    const auto reverse = tm.inverse();
    for (size_t i = 0; i < points.size(); ++i)
    {
        const std::string label = std::to_string(points[i][0]) + ", " + std::to_string(points[i][1]);
        const point3 geographic{points[i][0] * deg, points[i][1] * deg, 0};
        // Outside the domain: on and next to the equator from 81.5 degrees off the meridian.
        if (points[i][0] - 3.0 >= 81.5 && std::abs(points[i][1]) <= 1.0)
        {
            EXPECT_THROW(tm.apply(geographic), undefined_result) << label;
            continue;
        }
        const point3 grid = tm.apply(geographic);
        ASSERT_TRUE(std::isfinite(grid[0]) && std::isfinite(grid[1])) << label;
        // East of the meridian, on the side of the equator the point is on.
        EXPECT_GT(grid[0], 500000.0) << label;
        // On the equator the northing may round to a tiny value of either sign, so its size is
        // checked there and its sign elsewhere.
        if (points[i][1] == 0.0)
            EXPECT_NEAR(grid[1], 0.0, 1e-3) << label;
        else
            EXPECT_EQ(grid[1] > 0.0, points[i][1] > 0.0) << label;
        if (!std::isfinite(grids[i][0]) || !std::isfinite(backs[i][0]))
            continue;
        EXPECT_NEAR(grid[0], grids[i][0], 1e-3) << label;
        EXPECT_NEAR(grid[1], grids[i][1], 1e-3) << label;
        const point3 back = reverse->apply({grids[i][0], grids[i][1], 0});
        EXPECT_NEAR(longitude_difference(back[0] / deg, backs[i][0]), 0.0, 1e-8) << label;
        EXPECT_NEAR(back[1] / deg, backs[i][1], 1e-8) << label;
    }
    // Eastings past the domain's edge are no grid of any point.
    EXPECT_THROW(reverse->apply({500000.0 + 1.7e7, 0.0, 0}), undefined_result);
    // With the false easting taken off, 16,000 km still converts and 17,000 km does not, so the
    // reverse's limit lies between the two.
    EXPECT_NO_THROW(reverse->apply({500000.0 + 1.6e7, 0.0, 0}));
}

TEST(TransverseMercatorTest, FarSideFoldsOverTheNorthPoleAndComesBack)
{
    const transverse_mercator tm(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 1.0);
    // Longitudes more than 90 degrees off continue over the north pole, even for a southern point.
    // On a sphere, atan2(tan -60, cos 120) is -106.1 degrees, which counted the other way round is
    // 253.9; that share of a 40,008 km meridian is about 28,216 km, close to the value tested
    // below.
    const point3 grid = tm.apply({120 * deg, -60 * deg, 0});
    EXPECT_NEAR(grid[1] / 1000.0, 28209.0, 1.0);
    const point3 back = tm.inverse()->apply(grid);
    EXPECT_NEAR(back[0] / deg, 120.0, 1e-9);
    EXPECT_NEAR(back[1] / deg, -60.0, 1e-9);
}

TEST(TransverseMercatorTest, OriginArcNearTheEquatorIsTheStraightProduct)
{
    const transverse_mercator tm(datum_ellipsoid_wgs_84(), {0, 1e-5}, {0, 0}, 1.0);
    // The origin is about 64 m north of the equator. The exact comparison holds because the arc is
    // a single product here; even a small series term could change the last digits.
    EXPECT_EQ(tm.origin_arc, tm.series_radius * 1e-5);
}

TEST(TransverseMercatorTest, CentralMeridianHasNoConvergenceAndTheScaleFactor)
{
    const transverse_mercator tm = tmerc_set(1);
    // The point's longitude and the central meridian come from the same product 3 * deg, so their
    // difference is exactly zero and so is the convergence.
    EXPECT_EQ(tm.convergence({3 * deg, 40 * deg}), 0.0);
    EXPECT_DOUBLE_EQ(tm.scale_factors({3 * deg, 40 * deg}).first, 0.9996);
    const auto reverse = tm.inverse();
    // The reverse takes the same geographic point as the forward here, not a grid point. Being a
    // cast to a reference, it throws std::bad_cast if the object is no map_projection.
    EXPECT_EQ(dynamic_cast<const map_projection&>(*reverse).convergence({5 * deg, -40 * deg}),
              tm.convergence({5 * deg, -40 * deg}));
}

TEST(TransverseMercatorTest, SouthOrientatedNegatesTheGrid)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    const transverse_mercator plain(wgs, {29 * deg, 0}, {0, 0}, 1.0);
    const transverse_mercator_south south(wgs, {29 * deg, 0}, {0, 0}, 1.0);
    // The constructor decides the sign: a false origin passed as two separate numbers keeps the
    // plain grid, whereas one passed as a point2 negates it.
    const transverse_mercator_south kept(wgs, {29 * deg, 0}, 0.0, 0.0, 1.0);
    const point3 point{31 * deg, -25 * deg, 0};
    const point3 p = plain.apply(point), s = south.apply(point), k = kept.apply(point);
    EXPECT_DOUBLE_EQ(s[0], -p[0]);
    EXPECT_DOUBLE_EQ(s[1], -p[1]);
    EXPECT_DOUBLE_EQ(k[0], p[0]);
    EXPECT_DOUBLE_EQ(k[1], p[1]);

    // With a false origin, westing = FE - x: the held false origin is negated once, not on every update.
    transverse_mercator_south offset(wgs, {29 * deg, 0}, {1000, 2000}, 1.0);
    // Two extra updates would show a sign flipped in place, because the result has to be the same
    // however often the derived values are computed.
    offset.update();
    offset.update();
    const point3 o = offset.apply(point);
    EXPECT_NEAR(o[0], 1000 - p[0], 1e-6);
    EXPECT_NEAR(o[1], 2000 - p[1], 1e-6);
    const point3 back = offset.inverse()->apply(o);
    EXPECT_NEAR(back[0], point[0], 1e-12);
    EXPECT_NEAR(back[1], point[1], 1e-12);
    offset.set_axis_orientation(1, true);
    // Orientation 1 ends the negation and the false easting still counts as +1000, so the held
    // value needs no change of sign when the orientation is switched.
    EXPECT_NEAR(offset.apply(point)[0], 1000 + p[0], 1e-6);
}

TEST(TransverseMercatorTest, PairingOfForwardAndReverse)
{
    transverse_mercator tm = tmerc_set(3);
    tm.set_variant(5, false);
    // Taken after set_variant, so the reverse carries variant 5 and reports the negated code.
    const auto reverse = tm.inverse();
    EXPECT_EQ(tm.method_code(), 9824);
    EXPECT_EQ(reverse->method_code(), -9824);
    EXPECT_EQ(reverse->method_name(), "Transverse Mercator");
    // The tag names the direction and stays the same for variant 5, so the variant has to be read
    // from the method code.
    EXPECT_EQ(reverse->tag(), make_tag("rutm"));
    EXPECT_EQ(reverse->inverse()->tag(), make_tag("futm"));
    EXPECT_EQ(reverse->source_type(), coordinate_type::projected_metres);
    const transverse_mercator_south south(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 1.0);
    EXPECT_EQ(south.method_name(), "Transverse Mercator South Orientated");
    // The reverse's name lacks the last word of the forward's, so a pair can't be matched by name.
    EXPECT_EQ(south.inverse()->method_name(), "Transverse Mercator South");
    EXPECT_EQ(south.inverse()->method_code(), -9808);
}

TEST(TransverseMercatorTest, ProjectionOperationHoldsAMapProjection)
{
    const transverse_mercator tm = tmerc_set(1);
    projection_operation operation(&tm);
    // An assertion that ends the test, since the next line dereferences the pointer.
    ASSERT_NE(operation.projection(), nullptr);
    EXPECT_EQ(operation.projection()->tag(), make_tag("futm"));
}
} // namespace
