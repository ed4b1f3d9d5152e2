/*
 * Follows codes to other codes: from a system along its links to the geocentric or 3D one, from a
 * datum, unit and direction to a vertical system, and from a name to its code. A code of 0 is the
 * answer for nothing found. The static helpers for names, numbers and axis directions are tested
 * without a dataset.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

using EpsgCodeLookups = Vek::geo2::fixtures::EdgeCaseDatasetTest;

TEST_F(EpsgCodeLookups, GeocentricAndGeographic3dSystemsAlongTheSourceLinks)
{
    struct Row
    {
        epsg_code code;
        const char* kind;
        epsg_code geocentric;
        EpsgDatabase::CodePairs pairs;
    };
    // The pair records the geographic 2D system that led to the result, not the code asked for:
    // 32631 goes through 4326 and leaves {4326, 4978}. Systems that are geocentric or 3D already
    // leave no pair. A compound system may also end in 0, as 9705 does.
    const Row rows[] = {{4978, "geocentric", 4978, {}},
                        {4979, "geographic 3D", 4978, {}},
                        {4326, "geographic 2D", 4978, {{4326, 4978}}},
                        {32631, "projected", 4978, {{4326, 4978}}},
                        {9706, "compound", 4978, {{4326, 4978}}},
                        {9705, "compound", 0, {}},
                        {5714, "vertical", 0, {}}};
    for (const Row& row : rows)
    {
        EpsgDatabase::CodePairs pairs;
        EXPECT_EQ(db.GetGeocentricCrsCode(row.code, row.kind, pairs), row.geocentric) << row.code;
        EXPECT_EQ(pairs, row.pairs) << row.code;
    }
    // One map serves the four calls below, so its final content shows that only the 2D system
    // added a pair.
    EpsgDatabase::CodePairs pairs;
    EXPECT_EQ(db.GetGeographic3dCrsCode(4978, "geocentric", pairs), 4979);
    EXPECT_EQ(db.GetGeographic3dCrsCode(4979, "geographic 3D", pairs), 4979);
    EXPECT_EQ(db.GetGeographic3dCrsCode(4326, "geographic 2D", pairs), 4979);
    // Unlike the geocentric search, this one does not go on from a projected system to its base.
    EXPECT_EQ(db.GetGeographic3dCrsCode(32631, "projected", pairs), 0);
    EXPECT_EQ(pairs, (EpsgDatabase::CodePairs{{4326, 4979}}));
}

TEST_F(EpsgCodeLookups, VerticalSystemsByUnitAndDirection)
{
    EXPECT_EQ(db.FindVerticalCrsForDatum(5100, "UP", 9001), 5714);
    EXPECT_EQ(db.FindVerticalCrsForDatum(5100, "DOWN", 9001), 5715);
    // An empty direction is not a wildcard; it finds nothing.
    EXPECT_EQ(db.FindVerticalCrsForDatum(5100, "", 9001), 0);
    EXPECT_EQ(db.FindVerticalCrsForDatum(5100, "UP", 9002), 0);
    // The flag stands for up, so false gives the same system as "DOWN" above.
    EXPECT_EQ(db.FindVerticalCrsCode(5100, 9001, false), 5715);
    EXPECT_EQ(EpsgDatabase("").FindVerticalCrsCode(5100, 9001, true), 0);
    // A datum with one system, a height in metres: the datum's search takes it for any other unit, the
    // search for a unit and direction does not.
    EXPECT_EQ(db.FindVerticalCrsForDatum(5199, "DOWN", 9036), 5716);
    EXPECT_EQ(db.FindVerticalCrsCode(5199, 9001, true), 5716);
    EXPECT_EQ(db.FindVerticalCrsCode(5199, 9036, false), 0);
    EXPECT_EQ(db.FindVerticalCrsCode(5199, 9036, true), 0);
}

TEST_F(EpsgCodeLookups, NamesWithAndWithoutPrefixes)
{
    EXPECT_EQ(db.FindPrimeMeridianCode("Paris RGS"), 8914);
    EXPECT_EQ(db.FindEllipsoidCode("wgs-84"), 7030);
    // The "D_" prefix is not stripped from ellipsoid names, while the datum search below strips
    // even two prefixes in a row.
    EXPECT_EQ(db.FindEllipsoidCode("D_WGS_84"), 0);
    const auto& datums = db.GeodeticDatumCodesByName();
    EXPECT_EQ(db.FindCodeByName(datums, "WD_D_World Geodetic System 1984"), 6326);
    // Once the prefix is gone no name is left, and that must not match anything.
    EXPECT_EQ(db.FindCodeByName(datums, "D_"), 0);
    EXPECT_EQ(db.FindCodeByName(datums, ""), 0);
}

TEST(EpsgCodeLookupsStatic, SpacelessNamesAndGridMethods)
{
    // "a b" without its space would be "ab", which already belongs to 2 and keeps it. "c d e"
    // gains the free name "cde", and the spaced names stay.
    EpsgDatabase::NameCodeMap map{{"a b", 1}, {"ab", 2}, {"c d e", 3}};
    EpsgDatabase::AddSpacelessNames(map);
    EXPECT_EQ(map, (EpsgDatabase::NameCodeMap{{"a b", 1}, {"ab", 2}, {"c d e", 3}, {"cde", 3}}));
    // The question is a negative one: false means that the method does use a grid file.
    EXPECT_FALSE(EpsgDatabase::IsNotGridFileMethod(9615));
    EXPECT_TRUE(EpsgDatabase::IsNotGridFileMethod(9603));
}

TEST(EpsgCodeLookupsStatic, FormatNumberWritesShortestGeneralForm)
{
    // Six significant digits are kept, so 123456789 becomes 1.23457e+08 and cannot be read back
    // exactly. 100000 still fits without an exponent.
    const std::pair<double, const char*> rows[] = {
        {1.5, "1.5"},        {0.0, "0"}, {-12.25, "-12.25"}, {1e-7, "1e-07"}, {123456789.0, "1.23457e+08"},
        {100000.0, "100000"}};
    for (const auto& [x, text] : rows)
        EXPECT_EQ(EpsgDatabase::FormatNumber(x), text) << x;
}

TEST(EpsgCodeLookupsStatic, AxisDirectionOfTheFirstAxisDepthFirst)
{
    // The search goes down into nested elements before it moves on: in the PROJCS the axis inside
    // GEOGCS comes first and gives SOUTH, not the EAST of the outer axis. Directions come back in
    // upper case.
    const std::pair<const char*, const char*> rows[] = {
        {"GEOGCS[\"WGS 84\",DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563]],AXIS[\"Lat\",north],"
         "AXIS[\"Lon\",east]]",
         "NORTH"},
        {"PROJCS[\"P\",GEOGCS[\"G\",AXIS[\"Lat\",South]],PROJECTION[\"Transverse_Mercator\"],"
         "AXIS[\"E\",EAST]]",
         "SOUTH"},
        {"VERT_CS[\"depth\",VERT_DATUM[\"MSL\",2005],AXIS[\"Depth\",down]]", "DOWN"},
        {"AXIS[\"Up\",up]", "UP"},
        {"AXIS[\"No direction\"]", ""},
        {"GEOGCS[\"no axes\",UNIT[\"degree\",0.0174532925199433]]", ""}};
    for (const auto& [text, direction] : rows)
    {
        const Vek::geo2::wkt::wkt_object tree(text);
        EXPECT_EQ(EpsgDatabase::GetAxisDirection(&tree), direction) << text;
        // Parsing hangs the text's element below a root node. The search has to work from either,
        // so for a text that is just an AXIS it must also look at the node it starts from.
        ASSERT_EQ(tree.child_count(), 1u) << text;
        EXPECT_EQ(EpsgDatabase::GetAxisDirection(tree.first_child()), direction) << text;
    }
    EXPECT_EQ(EpsgDatabase::GetAxisDirection(nullptr), "");
}
} // namespace
