// The Norway offshore transformations: the branches by latitude and variant, the blend's continuity at 62°
// and 65°, heights through the polynomial, the way back, and the definition with its two operations.
#include "TransformationFixtures.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using namespace Vek::geo2;
using fixtures::distance;
using fixtures::radians_per_degree;

// Semi-major axis in metres and inverse flattening. ED50 positions are built on this ellipsoid and
// WGS84 ones on 6378137 and 298.257223563, so the same degrees give different geocentric points in
// the two systems.
const ellipsoid international_1924(6378388.0, 297.0);

// Longitude comes first, then latitude, both in degrees, and the height in metres. The result is
// geocentric, which is the form the transformations take and return.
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
        // The two points lie 2e-7 degrees apart, about 2.2 cm on the ground. The 0.05 m bound
        // therefore leaves less than 3 cm for a jump between the branches.
        const double step = 1e-7; // about a centimetre of latitude
        const point3 below = to_wgs84.apply(ed50_point(4.0, edge - step, 20.0));
        const point3 above = to_wgs84.apply(ed50_point(4.0, edge + step, 20.0));
        EXPECT_LT(distance(below, above), 0.05) << "at " << edge;
    }
    // Exact equality, not a tolerance: at 65° itself no blending arithmetic may run, since even a
    // weight of one could change the last bits. The north step leads to ED87, and the second step
    // takes that to WGS84.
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
    // Longitude 3 rather than 20, because the polynomial-only variant has no result at 70° north,
    // 20° east. The two variants can be compared only where the polynomial still answers.
    const point3 far_north_sea = ed50_point(3.0, 70.0, 0.0);
    EXPECT_GT(distance(polynomial_only.apply(far_north_sea), interpolation.apply(far_north_sea)), 0.01)
        << "variant 1 keeps the polynomial north of 65°";
    // Together with the check at exactly 65°, this fixes the blend as an open interval: 62°
    // belongs to the polynomial, 65° to the north step.
    const point3 at_62 = ed50_point(3.0, 62.0, 0.0);
    EXPECT_EQ(polynomial_only.apply(at_62), interpolation.apply(at_62)) << "exactly 62° is the polynomial's";

    const norway_offshore_2001 recommendation(norway_variant::recommendation);
    const norway_offshore_2001 approximation(norway_variant::approximation);
    // The two 2001 variants part in the south: the approximation is a single step straight to
    // WGS84, while the recommendation gives the same result as the 1991 interpolation. In the
    // north the recommendation also needs one step only, with no ED87 in between.
    const point3 south = ed50_point(3.0, 58.0, 0.0);
    EXPECT_EQ(approximation.apply(south), steps.south_2001.apply(south));
    EXPECT_EQ(recommendation.apply(far_north), steps.north_2001.apply(far_north));
    EXPECT_EQ(recommendation.apply(south), interpolation.apply(south)) << "south of 62° the polynomial road";
}

// The polynomial was fitted on the North Sea: a position that needs it south or east or west of there, or
// that is no number, has no result in either direction; the seven-parameter steps still answer north of it.
TEST(NorwayOffshore, RefusesThePolynomialOutsideItsArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const geographic_to_geocentric wgs84(ellipsoid(6378137.0, 298.257223563));
    // Each row tells which variants have a result at a position, with the variant number as index
    // into the flags. At 63.5, 20 the interpolation refuses because the blend needs the
    // polynomial, but at 70, 20 it converts by the north step alone. At 45, 3 just the
    // approximation answers, as it does without the polynomial in the south. A latitude or
    // longitude that is no number is refused by all four.
    const struct
    {
        // Latitude stands first here, the reverse of the argument order of ed50_point, so rows
        // must not be passed on in their written order.
        double latitude, longitude;
        // By variant: interpolation, polynomial only, recommendation, approximation.
        bool converts[4];
    } cases[] = {
        {56, 3, {true, true, true, true}},      {51.5, -4.5, {true, true, true, true}},
        {61.5, 10.5, {true, true, true, true}}, {70, 3, {true, true, true, true}},
        {70, 20, {true, false, true, true}},    {63.5, 20, {false, false, true, true}},
        {45, 3, {false, false, false, true}},   {56, 20, {false, false, false, true}},
        {56, -10, {false, false, false, true}}, {56, nan, {false, false, false, false}},
        {nan, 3, {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (int32_t variant = 0; variant < 4; ++variant)
        {
            // The checks sit in a double loop, so a failure would not show which row and variant
            // it came from without this trace.
            SCOPED_TRACE(testing::Message()
                         << "variant " << variant << " at " << c.latitude << ", " << c.longitude);
            std::unique_ptr<transform> to_wgs84, to_ed50;
            // Variants 0 and 1 belong to the 1991 class and 2 and 3 to the 2001 class. The
            // comparison depends on that numbering.
            if (variant > norway_variant::north_sea_polynomial)
                to_wgs84 = std::make_unique<norway_offshore_2001>(variant);
            else
                to_wgs84 = std::make_unique<norway_offshore_1991>(variant);
            // Taken from the transform itself rather than built by name, so the test also shows
            // that inverse() carries the variant over.
            to_ed50 = to_wgs84->inverse();
            // Both points have the same degrees and height, each on its own system's ellipsoid.
            // The way back thus gets an input of its own and does not depend on the forward
            // result, which does not exist for refused rows.
            const point3 ed50 = ed50_point(c.longitude, c.latitude, 40.0);
            const point3 wgs =
                wgs84.apply({c.longitude * radians_per_degree, c.latitude * radians_per_degree, 40.0});
            if (c.converts[variant])
            {
                EXPECT_LT(distance(to_ed50->apply(to_wgs84->apply(ed50)), ed50), 0.01);
                EXPECT_NO_THROW(to_ed50->apply(wgs));
            }
            else
            {
                EXPECT_THROW(to_wgs84->apply(ed50), undefined_result);
                EXPECT_THROW(to_ed50->apply(wgs), undefined_result);
            }
        }
}

// An operation holds the last position it converted: a refused one that comes again is refused again, not
// answered with the result of the position before it.
TEST(NorwayOffshore, ARefusedPositionIsRefusedEveryTime)
{
    const geographic_to_geocentric wgs84(ellipsoid(6378137.0, 298.257223563));
    // Takes longitude before latitude, like ed50_point, at height zero.
    const auto wgs84_point = [&wgs84](double longitude, double latitude) {
        return wgs84.apply({longitude * radians_per_degree, latitude * radians_per_degree, 0.0});
    };
    // The operation runs opposite to the transforms: forward takes WGS84 to ED50, and reverse
    // takes ED50 to WGS84. That is why the forward calls below get WGS84 positions.
    const auto op = norway_offshore_transformation(norway_variant::interpolation).create_operation();
    const position_item wgs84_inside({}, coordinate_type::geocentric_metres, wgs84_point(3.0, 56.0));
    const position_item wgs84_outside({}, coordinate_type::geocentric_metres, wgs84_point(20.0, 56.0));
    const position_item ed50_inside({}, coordinate_type::geocentric_metres, ed50_point(3.0, 56.0, 0.0));
    const position_item ed50_outside({}, coordinate_type::geocentric_metres, ed50_point(20.0, 56.0, 0.0));
    // A successful conversion first, so that the operation holds a result that could wrongly be
    // handed out. The first refusal must not leave the refused input stored beside that older
    // result, or the second call would match it and return instead of throwing.
    op->forward(wgs84_inside);
    EXPECT_THROW(op->forward(wgs84_outside), undefined_result);
    EXPECT_THROW(op->forward(wgs84_outside), undefined_result);
    op->reverse(ed50_inside);
    EXPECT_THROW(op->reverse(ed50_outside), undefined_result);
    EXPECT_THROW(op->reverse(ed50_outside), undefined_result);
}

TEST(NorwayOffshore, HeightsPassThePolynomialAndTheWayBackReturns)
{
    const norway_offshore_1991 to_wgs84(norway_variant::interpolation);
    const reverse_norway_offshore_1991 to_ed50(norway_variant::interpolation);
    const geocentric_to_geographic geographic(international_1924);
    // The latitudes cover each branch: 56 and 62 take the polynomial, 63.5 the blend and 66 the
    // north step alone.
    for (double latitude : {56.0, 62.0, 63.5, 66.0})
    {
        const point3 start = ed50_point(4.0, latitude, 35.0);
        const point3 there = to_wgs84.apply(start);
        // Undoing the last step brings the point back to ED87, where the polynomial left it. Only
        // there, on the International ellipsoid, can its height be compared with the 35 m at the
        // start.
        const point3 ed87 = geographic.apply(norway_offshore_steps_of_program().wgs84_to_ed87.apply(there));
        if (latitude <= 62.0)
        {
            EXPECT_NEAR(ed87[2], 35.0, 1e-6) << "the polynomial keeps the height at " << latitude;
        }
        // The reverse evaluates the polynomial at the ED87 position: back within millimetres.
        EXPECT_LT(distance(to_ed50.apply(there), start), 0.005) << "at " << latitude;
    }
    // The recommendation at 57° takes the polynomial road too, so this covers the polynomial's way
    // back through the 2001 class.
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
    // The codes -1 and 5 lie outside the four variants. They must still give a usable definition,
    // with a fallback name and a working operation.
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
        // The definition offers no single transform, so callers have to go through
        // create_operation and cannot count on a non-null pointer here.
        EXPECT_EQ(definition.create_transform(), nullptr);
        EXPECT_FALSE(definition.is_identity());
        const auto op = definition.create_operation();
        EXPECT_EQ(op->kind, operation_kind::norway_offshore);
        const position_item input({}, coordinate_type::geocentric_metres, wgs84);
        const point3 ed50 = op->forward(input).coordinate;
        // Unknown codes fall back by side: -1 behaves as variant 0 and 5 as variant 2. The reverse
        // classes appear because the operation's forward direction leads from WGS84 to ED50.
        const point3 expected =
            r.variant > 1 ? reverse_norway_offshore_2001(r.variant == 5 ? 2 : r.variant).apply(wgs84)
                          : reverse_norway_offshore_1991(r.variant == -1 ? 0 : r.variant).apply(wgs84);
        EXPECT_EQ(ed50, expected) << r.name;
        // The same input a second time must be answered from the stored result, which raises the
        // counter from zero to one.
        op->forward(input);
        EXPECT_EQ(op->reused_results, 1u);
    }
    // The sign of the method code tells the direction: positive for the transform towards WGS84,
    // negative for its reverse.
    EXPECT_EQ(norway_offshore_1991(0).method_code(), 9620);
    EXPECT_EQ(reverse_norway_offshore_2001(2).method_code(), -9920);
    EXPECT_EQ(reverse_norway_offshore_2001(2).inverse()->tag(), make_tag("fno1"));
}
} // namespace
