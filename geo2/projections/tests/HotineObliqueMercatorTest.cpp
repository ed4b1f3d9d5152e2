#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Vek::geo2;

namespace
{
datum_ellipsoid everest_1967()
{
    return datum_ellipsoid("Everest 1830 (1967 Definition)", 6377298.556, 300.8017);
}

// The Borneo grid of the worked example of method 9815.
std::unique_ptr<map_projection> borneo()
{
    return std::make_unique<hotine_oblique_mercator>(everest_1967(), point2{115 * deg, 4 * deg}, 590476.87,
                                                     442857.65, 0.99984, 53.31582047222222 * deg,
                                                     53.13010236111111 * deg);
}

// The PROJ definitions of make_projection_reference.py.
std::unique_ptr<map_projection> omerc_set(int set)
{
    switch (set)
    {
    case 1:
        return borneo();
    case 2:
        return std::make_unique<hotine_oblique_mercator>(
            datum_ellipsoid_grs_1980(), point2{-133.66666666666667 * deg, 57 * deg},
            point2{5000000, -5000000}, 0.9999, 323.1301023611111 * deg, 323.1301023611111 * deg);
    default:
        return std::make_unique<hotine_oblique_mercator>(
            datum_ellipsoid_wgs_84(), point2{178 * deg, -40 * deg}, 100000, 200000, 1.0, 30 * deg, 20 * deg);
    }
}

std::unique_ptr<map_projection> somerc_set(int set)
{
    if (set == 1)
        return std::make_unique<hotine_oblique_mercator>(
            datum_ellipsoid_bessel_1841(), point2{7.439583333333333 * deg, 46.95240555555556 * deg}, 600000,
            200000, 1.0, 90 * deg, 90 * deg);
    return std::make_unique<hotine_oblique_mercator>(
        datum_ellipsoid_grs_1980(), point2{-178 * deg, -30 * deg}, 0, 0, 0.9996, 90 * deg, 90 * deg);
}

// The Borneo grid in both variants: variant A from the natural origin with no false origin reaches the
// same grid values as variant B from the centre.
TEST(HotineObliqueMercatorTest, GuidanceNoteExamplesOfBothVariants)
{
    const double lon = 115 + 48 / 60.0 + 19.8196 / 3600, lat = 5 + 23 / 60.0 + 14.1129 / 3600;
    const auto variant_b = borneo();
    const hotine_oblique_mercator variant_a(everest_1967(), point2{115 * deg, 4 * deg}, point2{0, 0}, 0.99984,
                                            53.31582047222222 * deg, 53.13010236111111 * deg);
    for (const map_projection* grid : {static_cast<const map_projection*>(variant_b.get()),
                                       static_cast<const map_projection*>(&variant_a)})
    {
        SCOPED_TRACE(grid->method_code());
        Vek::geo2::fixtures::check_example(*grid, lon, lat, 679245.73, 596562.78);
    }
    EXPECT_EQ(variant_b->method_code(), 9815);
    EXPECT_EQ(variant_b->method_name(), "Oblique Mercator");
    EXPECT_EQ(variant_b->inverse()->method_code(), -9815);
    EXPECT_EQ(variant_b->inverse()->tag(), make_tag("rhom"));
    EXPECT_EQ(variant_a.method_code(), 9812);
}

// Variants A and B, a southern centre across the antimeridian and both poles, against PROJ's omerc; the
// reverse returns every point, a pole to 1e-6 degree.
TEST(HotineObliqueMercatorTest, GridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(23, omerc_set, 1e-9, 1e-6), 21);
}

// The Swiss grid and a southern one across the antimeridian, against PROJ's somerc.
TEST(HotineObliqueMercatorTest, SwissGridsAgreeWithProj)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(24, somerc_set, 1e-9), 10);
    const auto swiss = somerc_set(1);
    EXPECT_EQ(swiss->method_code(), 9814);
    EXPECT_EQ(swiss->method_name(), "Swiss Oblique Cylindrical");
}

TEST(HotineObliqueMercatorTest, VariantsAndConstants)
{
    const hotine_oblique_mercator nearly_east(datum_ellipsoid_wgs_84(), {10 * deg, 45 * deg}, 0, 0, 1.0,
                                              89.9 * deg, 89.9 * deg);
    EXPECT_EQ(nearly_east.method_code(), 9815);
    const auto variant_a = omerc_set(2);
    EXPECT_EQ(variant_a->method_code(), 9812);
    EXPECT_EQ(variant_a->method_name(), "Hotine Oblique Mercator");
    const auto& oblique = static_cast<const hotine_oblique_mercator&>(*variant_a);
    EXPECT_EQ(oblique.centre_offset, 0.0);
    EXPECT_LT(static_cast<const hotine_oblique_mercator&>(*omerc_set(3)).centre_offset, 0.0);
    const auto [k, h] = oblique.scale_factors({-133.66666666666667 * deg, 57 * deg});
    EXPECT_EQ(k, h);
    EXPECT_NEAR(k, 0.9999, 1e-6);
}
} // namespace
