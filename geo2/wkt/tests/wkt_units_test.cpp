// WKT "UNIT" and "AUTHORITY" elements read into units of measure and authorities.
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/wkt_units.h"

#include <gtest/gtest.h>

using namespace Vek::geo2;
using namespace Vek::geo2::wkt;

namespace
{
// The caller's usual preparation: an empty unit of the expected kind.
unit_of_measure prepared_length()
{
    // The factor 0.5 and the alias "caller" serve as markers: a test that still finds them knows
    // that the reader left the field alone.
    unit_of_measure unit(0.5, unit_kind::length);
    unit.alias = "caller";
    return unit;
}

TEST(WktUnits, KnownCodesAndNamesGiveTheSystemsOwnUnit)
{
    struct row
    {
        const char* text;
        const char* name;
        const char* alias;
        int32_t code;
        double factor;
    };
    // A known code decides before name and factor: "x" with factor 5 and code 1033 becomes 0.01.
    // The authority's name is not compared, as OTHER with 9002 gives the foot, and code 9122 is
    // mapped to 9102. Without an authority the name is matched regardless of case, and the factor
    // in the text is ignored, so "RADIANS",2 still gives 1.0.
    const row rows[] = {
        {R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])", "meter", "m", 9001, 1.0},
        {R"(UNIT["Degree",0.0174532925199433,AUTHORITY["EPSG","9122"]])", "degree", "\u00B0", 9102,
         0.017453292519943295},
        {R"(UNIT["Foot",1,AUTHORITY["OTHER","9002"]])", "foot", "ft", 9002, 0.3048},
        {R"(UNIT["ppm",1,AUTHORITY["EPSG",9202]])", "part per million", "ppm", 9202, 1e-6},
        {R"(UNIT["x",5,AUTHORITY["EPSG","1033"]])", "unknown", "??", 1033, 0.01},
        {R"(UNIT["METERS",1])", "meter", "m", 9001, 1.0},
        {R"(UNIT["metres",1])", "meter", "m", 9001, 1.0},
        {R"(UNIT["US survey feet",0.3048006096012192])", "US survey foot", "ftUS", 9003, 0.304800609601219},
        {R"(UNIT["International Feet",0.3048])", "foot", "ft", 9002, 0.3048},
        {R"(UNIT["Degrees",1])", "degree", "\u00B0", 9102, 0.017453292519943295},
        {R"(UNIT["seconds",1])", "arcsecond", "\"", 9104, 4.84813681109536e-06},
        {R"(UNIT["RADIANS",2])", "radian", "rad", 9101, 1.0},
    };
    for (const row& r : rows)
    {
        // Prepared anew for each row, so that no field left by the row before can hide a missing
        // write.
        unit_of_measure unit = prepared_length();
        ASSERT_TRUE(read_wkt_unit(const_wkt_object(r.text), unit)) << r.text;
        EXPECT_EQ(unit.name, r.name) << r.text;
        EXPECT_EQ(unit.alias, r.alias) << r.text;
        EXPECT_EQ(unit.authority.name, "EPSG") << r.text;
        EXPECT_EQ(unit.authority.code, r.code) << r.text;
        // Compared exactly: the factor must be the system's own constant, not the rounded one in
        // the text.
        EXPECT_EQ(unit.factor, r.factor) << r.text;
    }
    // The constant is a decimal cut after 15 places and not the exact quotient, so code that
    // computes 1200 / 3937 gets a different double.
    EXPECT_NE(unit_of_measure_us_survey_foot().factor, 1200.0 / 3937.0);
}

TEST(WktUnits, OtherUnitsKeepTheirTextAndTheCallersKind)
{
    struct row
    {
        const char* text;
        bool read;
        const char* name;
        double factor;
        int32_t code;
    };
    // Singular "meter" is not among the known names, so it keeps the caller's alias and gets no
    // code. A zero factor isn't taken over, which leaves the chain at 0.5. An element with no
    // factor or another keyword fails and changes nothing, while an incomplete authority just
    // leaves the code at -1.
    const row rows[] = {
        {R"(UNIT["meter",1])", true, "meter", 1.0, -1},
        {R"(UNIT["chain",0])", true, "chain", 0.5, -1},
        {R"(UNIT["kilometre",1000,AUTHORITY["EPSG","9036"]])", true, "kilometre", 1000.0, 9036},
        {R"(UNIT["x"])", false, "", 0.5, -1},
        {R"(SPHEROID["WGS 84",6378137,298.257223563])", false, "", 0.5, -1},
        {R"(UNIT["y",2,AUTHORITY["EPSG"]])", true, "y", 2.0, -1},
    };
    for (const row& r : rows)
    {
        unit_of_measure unit = prepared_length();
        EXPECT_EQ(read_wkt_unit(const_wkt_object(r.text), unit), r.read) << r.text;
        EXPECT_EQ(unit.name, r.name) << r.text;
        EXPECT_EQ(unit.factor, r.factor) << r.text;
        EXPECT_EQ(unit.authority.code, r.code) << r.text;
        EXPECT_EQ(unit.kind, unit_kind::length) << r.text;
        EXPECT_EQ(unit.alias, "caller") << r.text;
    }
}

TEST(WktUnits, AuthorityNeedsExactlyANameAndACode)
{
    // Filled beforehand to show that the refused elements below leave both fields untouched.
    authority value("kept", 1);
    // The parsed root is a container, so its first child is passed. The temporary tree lives until
    // the end of the full expression, which keeps that pointer valid during the call.
    EXPECT_FALSE(read_wkt_authority(*const_wkt_object(R"(AUTHORITY["EPSG"])").first_child(), value));
    EXPECT_FALSE(read_wkt_authority(*const_wkt_object(R"(AUTHORITY["EPSG","1","2"])").first_child(), value));
    EXPECT_FALSE(read_wkt_authority(*const_wkt_object(R"(UNIT["EPSG","1"])").first_child(), value));
    EXPECT_EQ(value.name, "kept");
    EXPECT_EQ(value.code, 1);
    ASSERT_TRUE(read_wkt_authority(*const_wkt_object(R"(AUTHORITY["EPSG","4326"])").first_child(), value));
    EXPECT_EQ(value.name, "EPSG");
    EXPECT_EQ(value.code, 4326);
}
} // namespace
