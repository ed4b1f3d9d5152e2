// Geographic offsets and the Molodensky methods: against PROJ's molodensky and geogoffset
// (data/transformation_reference.txt), the definition's methods, identity and reversal, the poles, and the
// operation's protocol.
#include "TransformationFixtures.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/geographic_offset.h"
#include "geo2/operations/transformations/molodensky.h"
#include "geo2/operations/transformations/transformation_geographic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using namespace Vek::geo2;
using fixtures::ground_distance;
using fixtures::radians_of;
using fixtures::reference_rows;

// One arc second in radians, about 4.848e-6. The latitude or longitude offset of -5.43 seconds
// used below becomes about -2.63e-5.
constexpr double offset_arc_second = std::numbers::pi / 180.0 / 3600.0;
// Geocentric shift in metres from International 1924 to WGS 84. Its length is about 178 m, which
// the pole test relies on for its 200 m bound.
const point3 molodensky_shift{-87.0, -98.0, -121.0};

// Returns a definition, not a transform: the tests call create_transform or create_operation on
// it, so each result is built from fresh parameters.
transformation_geographic intl_to_wgs84(bool abridged, bool averaged)
{
    return transformation_geographic(datum_ellipsoid_international_1924(), datum_ellipsoid_wgs_84(),
                                     molodensky_shift, abridged, averaged);
}

TEST(MolodenskyTransformation, BothFormsAgreeWithProj)
{
    const auto rows = reference_rows(4);
    // The count is asserted so that an absent or shortened reference table fails here and does not
    // leave a loop with nothing to check.
    ASSERT_EQ(rows.size(), 20u);
    for (const auto& r : rows)
    {
        // Column 1 selects the form, 1 meaning abridged. The input position starts at column 2 and
        // the expected one at column 5. Averaging stays off for this comparison.
        const bool abridged = r[1] == 1;
        const auto shift = intl_to_wgs84(abridged, false).create_transform();
        const point3 result = shift->apply(radians_of(r, 2));
        EXPECT_LT(ground_distance(result, radians_of(r, 5)), 0.001)
            << (abridged ? "abridged" : "full") << " at " << r[2] << " " << r[3];
    }
}

TEST(GeographicOffsets, AgreeWithProj)
{
    const auto rows = reference_rows(5);
    ASSERT_EQ(rows.size(), 10u);
    // The definition takes its angular offsets in radians, hence the factor; the height offset is
    // in metres.
    const transformation_geographic offsets(-5.43 * offset_arc_second, 3.5 * offset_arc_second, 12.25);
    const auto op = offsets.create_operation();
    for (const auto& r : rows)
    {
        const point3 result =
            op->forward(position_item({}, coordinate_type::geographic_radians, radians_of(r, 2))).coordinate;
        EXPECT_LT(ground_distance(result, radians_of(r, 5)), 0.001) << "at " << r[2] << " " << r[3];
        // The reverse is fed the target the forward call has just stored, so it has to follow that
        // call directly.
        EXPECT_LT(ground_distance(op->reverse(op->target).coordinate, radians_of(r, 2)), 1e-9) << "and back";
    }
}

TEST(GeographicTransformation, MethodsAndIdentity)
{
    struct row
    {
        transformation_geographic definition;
        int32_t code;
        const char* name;
        uint32_t tag;
    };
    // The first two rows differ only in the height offset: 0 gives the 2D method and 1 the 3D one,
    // under the same tag. The last two differ only in averaging, which changes neither code, name
    // nor tag.
    const row rows[] = {
        {transformation_geographic(1e-5, 0, 0), 9619, "Geographic2D Offsets", make_tag("goff")},
        {transformation_geographic(1e-5, 0, 1), 9660, "Geographic3D Offsets", make_tag("goff")},
        {intl_to_wgs84(false, true), 9604, "Molodensky", make_tag("fsmo")},
        {intl_to_wgs84(true, false), 9605, "Abridged Molodensky", make_tag("famo")},
        {intl_to_wgs84(true, true), 9605, "Abridged Molodensky", make_tag("famo")},
    };
    for (const row& r : rows)
    {
        EXPECT_EQ(r.definition.method_code(), r.code) << r.name;
        EXPECT_EQ(r.definition.method_name(), r.name);
        EXPECT_EQ(r.definition.create_transform()->tag(), r.tag) << r.name;
        EXPECT_EQ(r.definition.create_operation()->kind, operation_kind::transformation_geo);
    }
    EXPECT_EQ(intl_to_wgs84(false, true).variant(), geographic_variant::molodensky)
        << "averaged counts only for the abridged form";

    // The definition treats a height offset of 1e-17 as zero and reports the 2D method, while a
    // transform built from the same numbers reports the 3D one. The two codes need not agree for
    // tiny offsets.
    const transformation_geographic tiny_height(0, 0, 1e-17);
    EXPECT_EQ(tiny_height.method_code(), 9619);
    const geographic_offset built(0, 0, 1e-17);
    EXPECT_EQ(built.method_code(), 9660) << "the transform compares exactly";
    EXPECT_EQ(built.method_name(), "Geographic3D Offsets");

    // Equal ellipsoids and a zero shift collapse to the identity transform, whichever form was
    // asked for.
    const transformation_geographic nothing(datum_ellipsoid_wgs_84(), datum_ellipsoid_wgs_84(), {0, 0, 0},
                                            false, false);
    EXPECT_NE(dynamic_cast<identity*>(nothing.create_transform().get()), nullptr);
    // A zero shift alone is not the identity: between different ellipsoids the same point in space
    // has another latitude and height.
    const transformation_geographic ellipsoids_only(datum_ellipsoid_international_1924(),
                                                    datum_ellipsoid_wgs_84(), {0, 0, 0}, false, false);
    EXPECT_NE(dynamic_cast<molodensky*>(ellipsoids_only.create_transform().get()), nullptr);
}

TEST(GeographicTransformation, ReversedDefinitionBuildsTheInverseTransform)
{
    const point3 p{0.1, 0.9, 50};
    for (bool abridged : {false, true})
    {
        transformation_geographic definition = intl_to_wgs84(abridged, true);
        // The inverse is taken before reverse is called, because reverse changes the definition in
        // place. Both routes to the inverse have to give exactly the same numbers.
        const point3 inverse_result = definition.create_transform()->inverse()->apply(p);
        definition.reverse();
        // Reversing swaps the ellipsoids and negates the shift, so -87 becomes 87.
        EXPECT_EQ(definition.source_ellipsoid(), datum_ellipsoid_wgs_84());
        EXPECT_EQ(definition.offsets()[0], 87.0);
        EXPECT_EQ(definition.create_transform()->apply(p), inverse_result)
            << (abridged ? "abridged" : "full");
        // The inverse is the method's approximate reverse: back within a few centimetres.
        const auto forward = intl_to_wgs84(abridged, true).create_transform();
        // The forward transform comes from a new definition, since the one above is reversed by
        // now.
        EXPECT_LT(ground_distance(forward->inverse()->apply(forward->apply(p)), p), 0.05);
    }
    transformation_geographic offsets(1e-5, 0, 0);
    offsets.reverse();
    EXPECT_EQ(offsets.offsets()[0], -1e-5);
    // The sign is read with signbit because -0.0 compares equal to 0.0 and an ordinary comparison
    // would not show it.
    EXPECT_TRUE(std::signbit(offsets.offsets()[1])) << "a zero offset becomes -0";
}

TEST(GeographicTransformation, AbridgedHeightOnlyAddsTheInputHeight)
{
    // The two points differ only in height. The abridged formulas do not use the height for the
    // angles, so longitude and latitude have to agree exactly; the height gets a tolerance for the
    // rounding of the addition.
    const auto abridged = intl_to_wgs84(true, false).create_transform();
    const point3 low = abridged->apply({0.1, 0.9, 0});
    const point3 high = abridged->apply({0.1, 0.9, 1000});
    EXPECT_EQ(high[0], low[0]);
    EXPECT_EQ(high[1], low[1]);
    EXPECT_NEAR(high[2] - low[2], 1000.0, 1e-9);

    // Without averaging the target ellipsoid enters only through the differences of the axes and flattenings.
    const molodensky_abridged a(datum_ellipsoid_international_1924(), datum_ellipsoid_wgs_84(),
                                molodensky_shift);
    ellipsoid same_differences = datum_ellipsoid_wgs_84();
    const molodensky_abridged b(datum_ellipsoid_international_1924(), same_differences, molodensky_shift);
    EXPECT_EQ(a.apply({0.2, -0.4, 5}), b.apply({0.2, -0.4, 5}));
}

TEST(MolodenskyTransformation, PolesGiveNumbersAndImpossibleHeightsNoResult)
{
    // At a pole the cosine of the latitude is next to zero, and the Molodensky longitude shift
    // divides by it, so finite results there need checking in both forms and both hemispheres.
    for (bool abridged : {false, true})
        for (double latitude : {std::numbers::pi / 2, -std::numbers::pi / 2})
        {
            const auto shift = intl_to_wgs84(abridged, true).create_transform();
            const point3 result = shift->apply({0.3, latitude, 0});
            for (double v : result)
                EXPECT_TRUE(std::isfinite(v)) << (abridged ? "abridged" : "full") << " at " << latitude;
            EXPECT_LE(std::fabs(result[1]), std::numbers::pi / 2) << "never beyond the pole";
            // The bound is an angle: 200 m over 6.3e6 m is about 3.2e-5 radians.
            EXPECT_LT(std::fabs(std::fabs(result[1]) - std::numbers::pi / 2), 200.0 / 6.3e6)
                << "a shift of under 200 m stays within 200 m of the pole";
        }
    // At latitude 0 the radius of curvature across the meridian equals the semi-major axis,
    // 6378388 m here. Adding a height of -6378388 m gives 0, which the longitude formula divides
    // by, so an exception is expected in place of an infinite value.
    const auto full = intl_to_wgs84(false, false).create_transform();
    EXPECT_THROW(full->apply({0.3, 0.0, -6378388.0}), undefined_result)
        << "a height at the centre of the Earth";
}

TEST(TransformationGeoOperation, ProtocolAndMissingTransform)
{
    const auto op = intl_to_wgs84(false, false).create_operation();
    const position_item input({}, coordinate_type::geographic_radians, {0.1, 0.9, 10});
    const point3 first = op->forward(input).coordinate;
    EXPECT_EQ(op->forward(input).coordinate, first);
    EXPECT_EQ(op->reused_results, 1u) << "a repeated input runs the transform once";
    // Input of the wrong type is reported through the validity flag and does not throw, unlike the
    // absent transform below.
    EXPECT_TRUE(op->forward(position_item({}, coordinate_type::geocentric_metres, {1, 2, 3})).validity &
                validity::rejected);

    // An operation can be constructed without a transform; the exception comes on use, in either
    // direction.
    transformation_geo_operation empty(operation_kind::transformation_geo, "a", "b");
    EXPECT_THROW(empty.forward(input), invalid_transformation);
    EXPECT_THROW(empty.reverse(input), invalid_transformation);
}
} // namespace
