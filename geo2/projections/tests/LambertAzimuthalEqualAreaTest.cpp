#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace Vek::geo2;

namespace
{
using aspect_t = lambert_azimuthal_equal_area::aspect_t;

std::unique_ptr<lambert_azimuthal_equal_area> laea(const datum_ellipsoid& shape, double lon0, double lat0,
                                                   double fe, double fn)
{
    return std::make_unique<lambert_azimuthal_equal_area>(shape, point2{lon0 * deg, lat0 * deg},
                                                          point2{fe, fn}, 1.0);
}

// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> laea_set(int set)
{
    switch (set)
    {
    case 1:
        return laea(datum_ellipsoid_grs_1980(), 10, 52, 4321000, 3210000);
    case 2:
        return laea(datum_ellipsoid_wgs_84(), -40, 90, 0, 0);
    case 3:
        return laea(datum_ellipsoid_wgs_84(), 0, -90, 0, 0);
    case 4:
        return laea(datum_ellipsoid_international_1924(), 170, -20, 100000, 200000);
    default:
        return laea(datum_ellipsoid("sphere", 6370997, 0), -100, 45, 0, 0);
    }
}

TEST(LambertAzimuthalEqualAreaTest, GuidanceNoteExample)
{
    Vek::geo2::fixtures::check_example(*laea_set(1), 5, 50, 3962799.45, 2999718.85);
}

// The oblique aspect on both hemispheres and across the antimeridian, both polar aspects out to the far
// pole, and a sphere, against PROJ's laea; the reverse returns every point, a pole to 2e-6 degree.
TEST(LambertAzimuthalEqualAreaTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(9, laea_set, 1e-10, 2e-6), 168);
}

// PROJ's reverse at each of those grid points takes EPSG's series for the latitude, which misses the point by
// up to 1.6e-8 degree; its longitude is ours.
TEST(LambertAzimuthalEqualAreaTest, ProjsReverseDiffersByItsSeriesAlone)
{
    int checked = 0;
    double widest = 0.0;
    for (const auto& row : Vek::testsupport::LoadRows("projection_reference.txt"))
    {
        if (row[0] != 25)
            continue;
        ++checked;
        const point3 back = laea_set(static_cast<int>(row[1]))->inverse()->apply({row[2], row[3], 0});
        const std::string label =
            "set " + std::to_string(row[1]) + " at " + std::to_string(row[2]) + ", " + std::to_string(row[3]);
        EXPECT_NEAR(back[1] / deg, row[5], 1.6e-8) << label;
        widest = std::max(widest, std::fabs(back[1] / deg - row[5]));
        if (std::fabs(row[5]) < 90.0)
        {
            EXPECT_NEAR(std::remainder(back[0] / deg - row[4], 360.0), 0.0, 1e-11) << label;
        }
    }
    EXPECT_EQ(checked, 168);
    EXPECT_GT(widest, 1e-8);
}

// The north polar map of EPSG 6931 at 22.5 degrees north, where the series leaves PROJ 1.6 mm south of the
// point.
TEST(LambertAzimuthalEqualAreaTest, ReverseReturnsThePoint)
{
    const auto forward = laea(datum_ellipsoid_wgs_84(), 0, 90, 0, 0);
    const point3 back = forward->inverse()->apply(forward->apply({90 * deg, 22.5 * deg, 0}));
    EXPECT_NEAR(back[0] / deg, 90.0, 1e-12);
    EXPECT_NEAR(back[1] / deg, 22.5, 1e-12);
}

TEST(LambertAzimuthalEqualAreaTest, AspectFollowsTheLatitudeOfOrigin)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    EXPECT_EQ(laea(wgs, 0, 89.998, 0, 0)->aspect, aspect_t::oblique);
    EXPECT_EQ(laea(wgs, 0, 89.999, 0, 0)->aspect, aspect_t::north_polar);
    EXPECT_EQ(laea(wgs, 0, -89.999, 0, 0)->aspect, aspect_t::south_polar);
    // The aspect is the projection's own: the definition's axis orientation is left as it was.
    const auto polar = laea(wgs, 0, -90, 0, 0);
    EXPECT_EQ(polar->axis_orientation, 0);
    polar->set_value(projection_parameter_id_t::latitude_of_origin, 30 * deg, true);
    EXPECT_EQ(polar->aspect, aspect_t::oblique);
}

TEST(LambertAzimuthalEqualAreaTest, OriginAndFarPole)
{
    for (double lat0 : {52.0, 90.0, -90.0})
    {
        const auto projection = laea(datum_ellipsoid_grs_1980(), 10, lat0, 1000, 2000);
        const point3 grid = projection->apply({10 * deg, lat0 * deg, 7});
        EXPECT_NEAR(grid[0], 1000, 1e-6) << lat0;
        EXPECT_NEAR(grid[1], 2000, 1e-6) << lat0;
        const point3 back = projection->inverse()->apply({1000.00005, 1999.99995, 7});
        EXPECT_EQ(back[0], 10 * deg) << lat0;
        EXPECT_EQ(back[1], lat0 * deg) << lat0;
        EXPECT_EQ(back[2], 7) << lat0;
    }
    // The south pole of a north polar projection lies 2 Rq away, in the direction of its longitude.
    const auto north = laea(datum_ellipsoid_grs_1980(), 0, 90, 0, 0);
    const point3 south = north->apply({90 * deg, -90 * deg, 0});
    EXPECT_NEAR(south[0], 2 * north->rq, 1e-6);
    EXPECT_NEAR(south[1], 0, 1e-6);
}

TEST(LambertAzimuthalEqualAreaTest, ScaleOnlyThroughTheAxisFactors)
{
    const auto plain = laea_set(1);
    EXPECT_FALSE(plain->has_value(projection_parameter_id_t::scale_factor));
    const lambert_azimuthal_equal_area scaled(datum_ellipsoid_grs_1980(), {10 * deg, 52 * deg}, {0, 0}, 0.5);
    EXPECT_TRUE(scaled.has_value(projection_parameter_id_t::scale_factor));
    const point3 a = laea(datum_ellipsoid_grs_1980(), 10, 52, 0, 0)->apply({5 * deg, 50 * deg, 0});
    const point3 b = scaled.apply({5 * deg, 50 * deg, 0});
    EXPECT_NEAR(b[0], a[0] / 2, 1e-6);
    EXPECT_NEAR(b[1], a[1] / 2, 1e-6);
    EXPECT_EQ(scaled.inverse()->tag(), make_tag("rlea"));
    EXPECT_EQ(scaled.inverse()->method_code(), -9820);
}
} // namespace
