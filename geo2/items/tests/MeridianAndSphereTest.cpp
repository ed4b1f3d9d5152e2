// Prime meridians and spheres: the predefined tables, their look-ups, comparison and parameter texts, and
// the packed definitions of the meridians converted back exactly.
#include "geo2/items/angles/packed_angles.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/items/spheres/datum_sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace
{
using namespace Vek::geo2;

// The exact comparisons below depend on this very value, since a constant differing in its last
// digit could change the last bit of a quotient.
constexpr double degrees_per_radian = 57.29577951308232;

TEST(DatumMeridian, PackedDefinitionsRoundTripExactly)
{
    struct row
    {
        const char* name;
        double packed;
        // Decimals of the seconds, not of the packed number: 08.4 seconds needs 1, and Lisbon's
        // 54.862 seconds needs 3.
        int decimals;
        double degrees;
    };
    const row rows[] = {
        {"Lisbon", -9.0754862, 3, -9.13190611111111},  {"Bogota", -74.04513, 1, -74.08091666666667},
        {"Madrid", -3.411455, 2, -3.687375},           {"Rome", 12.27084, 1, 12.452333333333334},
        {"Bern", 7.26225, 1, 7.439583333333333},       {"Jakarta", 106.482779, 2, 106.80771944444444},
        {"Ferro", -17.4, 0, -17.666666666666668},      {"Brussels", 4.220471, 2, 4.367975},
        {"Stockholm", 18.03298, 1, 18.05827777777778}, {"Athens", 23.4258815, 3, 23.7163375},
        {"Oslo", 10.43225, 1, 10.722916666666666},     {"Paris RGS", 2.201395, 2, 2.3372083333333333},
        {"Amsterdam", 4.530195, 2, 4.883875},
    };
    // Kept in a variable because the iterator found below must point into the same table as end().
    const auto all = well_known_meridians();
    for (const auto& r : rows)
    {
        const auto m =
            std::find_if(all.begin(), all.end(), [&](const datum_meridian& x) { return x.name == r.name; });
        // Asserted, because the checks that follow dereference the iterator.
        ASSERT_NE(m, all.end()) << r.name;
        // The written degrees are rounded, hence a tolerance here. The next check has none, so the
        // table has to be computed by the same conversion and division.
        EXPECT_NEAR(packed_dms_to_degrees(r.packed), r.degrees, 1e-13) << r.name;
        EXPECT_EQ(m->longitude, packed_dms_to_degrees(r.packed) / degrees_per_radian) << r.name;
        EXPECT_EQ(m->unit.name, "sexagesimal dms") << r.name;
        // Rounding the seconds to the given decimals removes the noise of the trip through
        // radians, so the packed number must come back identical.
        EXPECT_EQ(degrees_to_packed_dms(m->longitude * degrees_per_radian, r.decimals), r.packed) << r.name;
    }
}

TEST(DatumMeridian, Table)
{
    const auto all = well_known_meridians();
    // Asserted, because the checks below index up to entry 14.
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all[0].name, "Greenwich");
    EXPECT_EQ(all[0].unit.name, "degree");
    EXPECT_EQ(all[2].name, "Paris");
    EXPECT_EQ(all[2].unit.name, "grad");
    EXPECT_EQ(all[2].unit.alias, "gon");
    // Paris is defined in grads, 200 to half a turn. Near 0.04 neighbouring doubles lie about
    // 7e-18 apart, so this tolerance admits a difference of one step.
    EXPECT_NEAR(all[2].longitude, 2.5969213 * std::numbers::pi / 200, 1e-17);
    EXPECT_EQ(all[14].authority.name, "VEK");
    // Default construction gives Greenwich and not a blank meridian.
    const datum_meridian greenwich;
    EXPECT_EQ(greenwich.name, "Greenwich");
    EXPECT_EQ(greenwich.authority.code, 8901);
}

TEST(DatumMeridian, ByCode)
{
    EXPECT_EQ(datum_meridian_by_code(8909).name, "Ferro");
    EXPECT_EQ(datum_meridian_by_code(8909).longitude * degrees_per_radian, -17.666666666666668);
    EXPECT_EQ(datum_meridian_by_code(8920).name, "Amsterdam");
    EXPECT_EQ(datum_meridian_by_code(8914).name, "Paris RGS");
    // An unknown code gives a nameless meridian at a full turn, 2 pi. Zero would not do as the
    // mark, because it is the longitude of Greenwich.
    for (int32_t code : {8915, 8900, 8921, 0})
    {
        const datum_meridian m = datum_meridian_by_code(code);
        EXPECT_TRUE(m.name.empty()) << code;
        EXPECT_EQ(m.longitude, 2 * std::numbers::pi) << code;
        EXPECT_EQ(m.unit.name, "degree") << code;
        EXPECT_EQ(m.authority.code, -1) << code;
    }
}

// A known name is found inside a longer text and regardless of case. "Paris RGS" therefore yields
// Paris, whose name it contains, so Paris RGS itself has to be fetched by its code 8914.
TEST(DatumMeridian, ByName)
{
    EXPECT_EQ(datum_meridian_by_name("Greenwich").name, "Greenwich");
    EXPECT_EQ(datum_meridian_by_name("OSGB 1936 (gREENWICH)").name, "Greenwich");
    EXPECT_EQ(datum_meridian_by_name("Paris RGS").name, "Paris");
    // The text asked for is kept as the name, so callers must recognise a failed look-up by the
    // longitude and not by an empty name.
    const datum_meridian unknown = datum_meridian_by_name("Unknown");
    EXPECT_EQ(unknown.name, "Unknown");
    EXPECT_EQ(unknown.longitude, 2 * std::numbers::pi);
    EXPECT_TRUE(datum_meridian_by_name("").name.empty());
}

// Only the longitude is compared, with a tolerance: a difference of 1e-11 radians is equal and
// 2e-11 is not, whatever the names.
TEST(DatumMeridian, ComparisonAndTexts)
{
    const datum_meridian a("a", 0.1);
    EXPECT_TRUE(a == datum_meridian("b", 0.1 + 1e-11));
    EXPECT_FALSE(a == datum_meridian("a", 0.1 + 2e-11));
    const datum_meridian greenwich = datum_meridian_greenwich();
    // The ids differ from those of the spheres: 12 is the name here and unknown there, while 4 is
    // the reverse.
    EXPECT_EQ(greenwich.parameter_text(13), "0.0000000000");
    EXPECT_EQ(greenwich.parameter_text(12), "Greenwich");
    EXPECT_EQ(greenwich.parameter_text(4), "unknown parameter");
    EXPECT_EQ(greenwich.parameter_text(15), "0.017453292519943");
}

TEST(DatumSphere, LookUps)
{
    EXPECT_EQ(datum_sphere_by_code(7035).name, "Earth");
    const datum_sphere nautical = datum_sphere_by_code(9999);
    EXPECT_EQ(nautical.name, "Nautical");
    EXPECT_EQ(nautical.unit.name, "nautical mile");
    EXPECT_EQ(nautical.radius, 6366707.0);
    // A radius of -1 marks a sphere that was not found. The unit is still the metre.
    for (int32_t code : {0, -1})
    {
        EXPECT_TRUE(datum_sphere_by_code(code).name.empty()) << code;
        EXPECT_EQ(datum_sphere_by_code(code).radius, -1.0) << code;
        EXPECT_EQ(datum_sphere_by_code(code).unit.name, "meter") << code;
    }
    // Different spellings lead to the same sphere, with a blank or an underscore alike, and
    // ITRF2008 leads to GRS 1980.
    EXPECT_EQ(datum_sphere_by_name("WGS 84").name, "WGS 1984");
    EXPECT_EQ(datum_sphere_by_name("WGS_84").name, "WGS 1984");
    EXPECT_EQ(datum_sphere_by_name("GRS80").name, "GRS 1980");
    EXPECT_EQ(datum_sphere_by_name("ITRF2008").name, "GRS 1980");
    EXPECT_EQ(datum_sphere_by_name("the earth").name, "Earth");
    // ETRS89 has no such link, so the name is kept and the radius of -1 tells that nothing was
    // found.
    const datum_sphere etrs = datum_sphere_by_name("ETRS89");
    EXPECT_EQ(etrs.name, "ETRS89");
    EXPECT_EQ(etrs.radius, -1.0);
    ASSERT_EQ(well_known_spheres().size(), 4u);
}

// The radius alone decides, within a tolerance near 0.0001: a difference of 0.00009 is equal and
// 0.00011 is not.
TEST(DatumSphere, ComparisonAndTexts)
{
    EXPECT_TRUE(datum_sphere("a", 6371000.0) == datum_sphere("b", 6371000.00009));
    EXPECT_FALSE(datum_sphere("a", 6371000.0) == datum_sphere("a", 6371000.00011));
    const datum_sphere earth = datum_sphere_earth();
    EXPECT_EQ(earth.parameter_text(9), "0.0");
    // Ids 6 and 7 both show the radius, with four decimals.
    EXPECT_EQ(earth.parameter_text(6), "6371000.0000");
    EXPECT_EQ(earth.parameter_text(7), "6371000.0000");
    EXPECT_EQ(earth.parameter_text(4), "Earth");
    EXPECT_EQ(earth.parameter_text(3), "7035");
    EXPECT_EQ(earth.parameter_text(12), "unknown parameter");
}
} // namespace
