/*
 * Checks the Cassini-Soldner forward and reverse against a worked example in links, PROJ's grids,
 * points on the far side of the pole and the meridian arc series. The projections are built by one
 * helper that takes the origin in degrees and the false origin in metres. Where a test needs the
 * arc functions or the origin's arc, it casts the base reference back to the class that helper
 * made.
 */
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Vek::geo2;

namespace
{
// The Clarke link of the Trinidad grid.
constexpr double link = 0.201166195164;

std::unique_ptr<map_projection> cass(const datum_ellipsoid& shape, double lon0, double lat0, double fe,
                                     double fn)
{
    return std::make_unique<cassini_soldner>(shape, point2{lon0 * deg, lat0 * deg}, point2{fe, fn}, 1.0);
}

// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> cass_set(int set)
{
    switch (set)
    {
    case 1:
        return cass(datum_ellipsoid_bessel_1841(), 13.5, 52, 40000, 10000);
    case 2:
        return cass(datum_ellipsoid_grs_1980(), 150, -35, 200000, 500000);
    // With the central meridian at 179 degrees, a point more than one degree east of it already
    // lies across the antimeridian.
    default:
        return cass(datum_ellipsoid_wgs_84(), 179, 0, 0, 0);
    }
}

TEST(CassiniSoldnerTest, GuidanceNoteExample)
{
    // The axis and the false origin are turned from links into metres, 430000 links being 86501.46
    // m, while the expected grid values stay in links and the factor goes along with them. The
    // minus stands outside the sum so that the minutes count westwards too, giving -61.3333
    // degrees.
    const auto trinidad = cass(datum_ellipsoid("Clarke 1858", 31706587.88 * link, 294.2606764),
                               -(61 + 20.0 / 60), 10 + 26.5 / 60, 430000.00 * link, 325000.00 * link);
    Vek::geo2::fixtures::check_example(*trinidad, -62, 10, 66644.94, 82536.22, link);
}

// Within 5 degrees of the central meridian, on both hemispheres, across the antimeridian and up to half a
// degree from the poles, against PROJ's cass; the fifth-order expansions return the point to 2e-6 degree.
TEST(CassiniSoldnerTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(12, cass_set, 2e-6), 120);
}

TEST(CassiniSoldnerTest, PointsBeyondAQuarterTurnGoOverThePole)
{
    const auto projection = cass(datum_ellipsoid_wgs_84(), 0, 10, 0, 0);
    const auto& cassini = static_cast<const cassini_soldner&>(*projection);
    const point3 grid = projection->apply({170 * deg, 89 * deg, 0});
    // The false northing is 0, so the right side is the pole's own northing: the arc from latitude
    // 10 to 90. A point at latitude 89 on meridian 170 is reached by going over the pole and must
    // lie beyond it.
    EXPECT_GT(grid[1], cassini.arc_of_latitude(90 * deg) - cassini.origin_arc);
    const point3 back = projection->inverse()->apply(grid);
    // Longitude gets ten times the tolerance of latitude, because at 89 degrees a degree of
    // longitude is only about a sixtieth as long.
    EXPECT_NEAR(back[0] / deg, 170, 1e-4);
    EXPECT_NEAR(back[1] / deg, 89, 1e-5);
    // Exactly a quarter turn away is refused, and a thousandth of a degree farther is accepted
    // again.
    EXPECT_THROW(projection->apply({-90 * deg, 45 * deg, 0}), undefined_result);
    EXPECT_NO_THROW(projection->apply({-90.001 * deg, 45 * deg, 0}));
}

TEST(CassiniSoldnerTest, OriginAndSeries)
{
    const auto projection = cass(datum_ellipsoid_wgs_84(), 0, 10, 500, 700);
    const point3 origin = projection->apply({0, 10 * deg, 3});
    EXPECT_NEAR(origin[0], 500, 1e-9);
    EXPECT_NEAR(origin[1], 700, 1e-9);
    EXPECT_EQ(origin[2], 3);
    const auto& cassini = static_cast<const cassini_soldner&>(*projection);
    // The latitudes are in radians, from about -80 to 86 degrees, and test the two arc functions
    // as each other's inverse without the projection around them.
    for (double phi : {-1.4, -0.3, 0.0, 0.7, 1.5})
        EXPECT_NEAR(cassini.latitude_of_arc(cassini.arc_of_latitude(phi)), phi, 1e-11) << phi;
    const point3 back = projection->inverse()->apply(projection->apply({3 * deg, 45 * deg, 0}));
    EXPECT_NEAR(back[0] / deg, 3, 1e-6);
    EXPECT_NEAR(back[1] / deg, 45, 1e-6);
    EXPECT_EQ(projection->inverse()->tag(), make_tag("rcas"));
    EXPECT_EQ(projection->inverse()->method_code(), -9806);
}
} // namespace
