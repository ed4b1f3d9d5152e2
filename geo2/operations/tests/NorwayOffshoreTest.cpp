// The Norway offshore transformations: the branches by latitude and variant, the blend's continuity at 62°
// and 65°, heights through the polynomial, the way back, and the definition with its two operations.
#include "TransformationFixtures.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using fixtures::distance;
using fixtures::radians_per_degree;

const ellipsoid international_1924(6378388.0, 297.0);

point3 ed50_point(double longitude_degrees, double latitude_degrees, double height)
{
    return geographic_to_geocentric(international_1924)
        .apply({longitude_degrees * radians_per_degree, latitude_degrees * radians_per_degree, height});
}

TEST(NorwayOffshore, TheBlendIsContinuousAt62And65Degrees)
{
    const norway_offshore_1991 to_wgs84(norway_variant::interpolation);
    for (double edge : {62.0, 65.0})
    {
        const double step = 1e-7; // about a centimetre of latitude
        const point3 below = to_wgs84.apply(ed50_point(4.0, edge - step, 20.0));
        const point3 above = to_wgs84.apply(ed50_point(4.0, edge + step, 20.0));
        EXPECT_LT(distance(below, above), 0.05) << "at " << edge;
    }
    const auto& steps = norway_offshore_steps_of_program();
    EXPECT_EQ(to_wgs84.apply(ed50_point(4.0, 65.0, 20.0)),
              steps.ed87_to_wgs84.apply(steps.north_1991.apply(ed50_point(4.0, 65.0, 20.0))))
        << "at 65° the north step alone";
}

TEST(NorwayOffshore, BranchesByLatitudeAndVariant)
{
    const auto& steps = norway_offshore_steps_of_program();
    const norway_offshore_1991 interpolation(norway_variant::interpolation);
    const norway_offshore_1991 polynomial_only(norway_variant::north_sea_polynomial);
    const point3 far_north = ed50_point(20.0, 70.0, 0.0);
    EXPECT_EQ(interpolation.apply(far_north), steps.ed87_to_wgs84.apply(steps.north_1991.apply(far_north)));
    EXPECT_GT(distance(polynomial_only.apply(far_north), interpolation.apply(far_north)), 0.01)
        << "variant 1 keeps the polynomial north of 65°";
    const point3 at_62 = ed50_point(3.0, 62.0, 0.0);
    EXPECT_EQ(polynomial_only.apply(at_62), interpolation.apply(at_62)) << "exactly 62° is the polynomial's";

    const norway_offshore_2001 recommendation(norway_variant::recommendation);
    const norway_offshore_2001 approximation(norway_variant::approximation);
    const point3 south = ed50_point(3.0, 58.0, 0.0);
    EXPECT_EQ(approximation.apply(south), steps.south_2001.apply(south));
    EXPECT_EQ(recommendation.apply(far_north), steps.north_2001.apply(far_north));
    EXPECT_EQ(recommendation.apply(south), interpolation.apply(south)) << "south of 62° the polynomial road";
}

TEST(NorwayOffshore, HeightsPassThePolynomialAndTheWayBackReturns)
{
    const norway_offshore_1991 to_wgs84(norway_variant::interpolation);
    const reverse_norway_offshore_1991 to_ed50(norway_variant::interpolation);
    const geocentric_to_geographic geographic(international_1924);
    for (double latitude : {56.0, 62.0, 63.5, 66.0})
    {
        const point3 start = ed50_point(4.0, latitude, 35.0);
        const point3 there = to_wgs84.apply(start);
        const point3 ed87 = geographic.apply(norway_offshore_steps_of_program().wgs84_to_ed87.apply(there));
        if (latitude <= 62.0)
        {
            EXPECT_NEAR(ed87[2], 35.0, 1e-6) << "the polynomial keeps the height at " << latitude;
        }
        // The reverse evaluates the polynomial at the ED87 position: back within millimetres.
        EXPECT_LT(distance(to_ed50.apply(there), start), 0.005) << "at " << latitude;
    }
    const norway_offshore_2001 direct(norway_variant::recommendation);
    const point3 p = ed50_point(4.0, 57.0, 0.0);
    EXPECT_LT(distance(direct.inverse()->apply(direct.apply(p)), p), 0.005);
}

TEST(NorwayOffshore, DefinitionAndOperations)
{
    struct row
    {
        int32_t variant;
        const char* name;
    };
    const row rows[] = {
        {-1, "unknown transformation"},       {0, "Norway Offshore Interpolation"},
        {1, "Norway North Sea Polynomial"},   {2, "Norway Offshore Recommendation"},
        {3, "Norway Offshore Approximation"}, {5, "unknown transformation"},
    };
    const point3 wgs84 = norway_offshore_1991(0).apply(ed50_point(5.0, 60.0, 0.0));
    for (const row& r : rows)
    {
        const norway_offshore_transformation definition(r.variant);
        EXPECT_EQ(definition.own_method_name(), r.name);
        EXPECT_EQ(definition.method_code(), -1);
        EXPECT_EQ(definition.create_transform(), nullptr);
        EXPECT_FALSE(definition.is_identity());
        const auto op = definition.create_operation();
        EXPECT_EQ(op->kind, operation_kind::norway_offshore);
        const position_item input({}, coordinate_type::geocentric_metres, wgs84);
        const point3 ed50 = op->forward(input).coordinate;
        const point3 expected =
            r.variant > 1 ? reverse_norway_offshore_2001(r.variant == 5 ? 2 : r.variant).apply(wgs84)
                          : reverse_norway_offshore_1991(r.variant == -1 ? 0 : r.variant).apply(wgs84);
        EXPECT_EQ(ed50, expected) << r.name;
        op->forward(input);
        EXPECT_EQ(op->reused_results, 1u);
    }
    EXPECT_EQ(norway_offshore_1991(0).method_code(), 9620);
    EXPECT_EQ(reverse_norway_offshore_2001(2).method_code(), -9920);
    EXPECT_EQ(reverse_norway_offshore_2001(2).inverse()->tag(), make_tag("fno1"));
}
} // namespace
