/*
 * Tests how a projection object stores, prints, compares and names its parameters, with a
 * transverse Mercator as the specimen. Each setter writes a stored value, and its last argument
 * says whether the change is announced; the ellipsoid test shows that derived values follow only
 * an announced change. Most tests alter an object in steps, so later expectations rest on the
 * state that earlier lines left behind. The final test covers the name and the authority code,
 * which are found even when none was set by hand.
 */
#include "geo2/projections/methods/transverse_mercator.h"

#include <gtest/gtest.h>

using namespace Vek::geo2;

namespace
{
using id_t = projection_parameter_id_t;

TEST(ProjectionItemTest, ConstructorStoresTheDefinitionAndScalesTheAxes)
{
    // Points are given longitude first, so 0.1 is the longitude of origin and 0.2 the latitude.
    const transverse_mercator tm(datum_ellipsoid_airy_1830(), {0.1, 0.2}, {300, 400}, 0.9996);
    EXPECT_EQ(tm.value(id_t::longitude_of_origin), 0.1);
    EXPECT_EQ(tm.value(id_t::latitude_of_origin), 0.2);
    EXPECT_EQ(tm.value(id_t::false_easting), 300.0);
    EXPECT_EQ(tm.value(id_t::false_northing), 400.0);
    EXPECT_EQ(tm.axis_factors, (point3{0.9996, 0.9996, 1.0}));
    EXPECT_DOUBLE_EQ(tm.reciprocal_axis_factors[0], 1.0 / 0.9996);
    // The constructor marks the five parameters it was given as present; one it was not given
    // stays unmarked.
    for (id_t id : {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting,
                    id_t::false_northing, id_t::scale_factor})
        EXPECT_TRUE(tm.has_value(id)) << static_cast<int>(id);
    EXPECT_FALSE(tm.has_value(id_t::standard_parallel_1));
    // A zero scale factor keeps its parameter but scales nothing.
    const transverse_mercator unscaled(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 0.0);
    EXPECT_EQ(unscaled.scale_factor, 0.0);
    EXPECT_EQ(unscaled.axis_factors, (point3{1.0, 1.0, 1.0}));
    transverse_mercator factors = unscaled;
    // A zero second factor takes over the first and a zero third becomes 1, so (2, 0, 0) gives (2,
    // 2, 1).
    factors.set_axis_factors(2.0, 0.0, 0.0);
    EXPECT_EQ(factors.axis_factors, (point3{2.0, 2.0, 1.0}));
    // A zero scale factor is refused; a repeated variant neither marks nor announces.
    factors.set_value(id_t::scale_factor, 0.0, true);
    EXPECT_EQ(factors.scale_factor, 0.0);
    // The factors from the call before must survive the refused value.
    EXPECT_EQ(factors.axis_factors, (point3{2.0, 2.0, 1.0}));
    factors.set_variant(factors.variant, false);
    EXPECT_FALSE(factors.has_value(id_t::variant));
}

TEST(ProjectionItemTest, TextsOfTheParameters)
{
    transverse_mercator tm(datum_ellipsoid_airy_1830(), {0.1, 0.2}, {300, 400}, 0.9996);
    struct row
    {
        id_t id;
        const char* text;
    };
    // Variant 2 prints as B and orientation 3 as W N in the rows below. The id count is not a
    // parameter and tests the fallback text.
    tm.set_variant(2, false);
    tm.set_axis_orientation(3, false);
    const row rows[] = {{id_t::ellipsoid, "Airy 1830"},    {id_t::latitude_of_origin, "0.2000000000000000"},
                        {id_t::false_easting, "300.0000"}, {id_t::scale_factor, "0.999600000000000"},
                        {id_t::length_unit_name, "meter"}, {id_t::variant, "B"},
                        {id_t::axis_orientation, "W N"},   {id_t::count, "unknown parameter"}};
    for (const row& r : rows)
        EXPECT_EQ(tm.text(r.id), r.text) << static_cast<int>(r.id);
    // No letter belongs to variant 7, so the text is the default, yet the number itself is kept,
    // as the check further down shows.
    tm.set_variant(7, false);
    EXPECT_EQ(tm.text(id_t::variant), "default");
    // Text that cannot be read as a number replaces the old value with a neutral one: 0 for the
    // false northing, which was 400, and 1 for the scale factor.
    tm.set_text(id_t::false_northing, "not a number", false);
    EXPECT_EQ(tm.false_origin[1], 0.0);
    tm.set_text(id_t::scale_factor, "not a number", false);
    EXPECT_EQ(tm.scale_factor, 1.0);
    // Ellipsoid, variant and orientation do not come from texts.
    tm.set_text(id_t::variant, "3", false);
    tm.set_text(id_t::ellipsoid, "WGS 84", false);
    EXPECT_EQ(tm.variant, 7);
    EXPECT_EQ(tm.shape.name, "Airy 1830");
    EXPECT_EQ(tm.kind(id_t::radius_of_auxiliary_sphere), 1);
    EXPECT_EQ(tm.kind(id_t::azimuth), 2);
}

TEST(ProjectionItemTest, AnnouncedEllipsoidChangeRederivesTheSeries)
{
    transverse_mercator tm(datum_ellipsoid_wgs_84(), {0, 0.5}, {0, 0}, 1.0);
    const double radius = tm.series_radius;
    // Unannounced, the new ellipsoid leaves the series radius of the old one in place. The second
    // call passes the same ellipsoid and still rederives, so announcing does not depend on the
    // value having changed.
    tm.set_ellipsoid(datum_ellipsoid_airy_1830(), false);
    EXPECT_EQ(tm.series_radius, radius);
    tm.set_ellipsoid(datum_ellipsoid_airy_1830(), true);
    EXPECT_NE(tm.series_radius, radius);
    // Tells which parameters the derived values depend on: the latitude of origin does count, the
    // false easting does not.
    EXPECT_TRUE(tm.affects(id_t::latitude_of_origin));
    EXPECT_FALSE(tm.affects(id_t::false_easting));
}

TEST(ProjectionItemTest, EqualityComparesEveryParameter)
{
    const transverse_mercator tm(datum_ellipsoid_wgs_84(), {0.1, 0.2}, {300, 400}, 0.9996);
    transverse_mercator other = tm;
    EXPECT_TRUE(tm == other);
    // The comparison has no tolerance and includes parameters this method was never given: 1e-12
    // in a second standard parallel is enough.
    other.set_value(id_t::standard_parallel_2, 1e-12, false);
    EXPECT_FALSE(tm == other);
    // Starting again from a fresh copy leaves one difference at a time, so each inequality has a
    // single cause.
    other = tm;
    other.set_axis_factors(0.9996, 0.9996, 2.0);
    EXPECT_FALSE(tm == other);
    other = tm;
    other.set_ellipsoid(datum_ellipsoid_airy_1830(), false);
    EXPECT_FALSE(tm == other);
}

TEST(ProjectionItemTest, MethodNameAndAuthorityFallBackToTheProjection)
{
    const transverse_mercator tm(datum_ellipsoid_wgs_84(), {0, 0}, {0, 0}, 1.0);
    EXPECT_EQ(tm.stored_method_name(), "Transverse Mercator");
    auto reverse = tm.inverse();
    // The reference points into the object owned by reverse, which must outlive it. The cast
    // throws if the inverse is not a map_projection.
    const auto& item = dynamic_cast<const map_projection&>(*reverse);
    EXPECT_EQ(item.method_authority().name, "EPSG");
    // A reverse method carries the negated code of its forward method.
    EXPECT_EQ(item.method_authority().code, -9807);
    transverse_mercator named = tm;
    // A name set by hand changes the stored name only; method_name() still gives that of the
    // projection.
    named.method.name = "Gauss-Kruger";
    EXPECT_EQ(named.stored_method_name(), "Gauss-Kruger");
    EXPECT_EQ(named.method_name(), "Transverse Mercator");
}
} // namespace
